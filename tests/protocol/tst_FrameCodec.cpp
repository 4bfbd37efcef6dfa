/*
 * Tests the meter frame codec: building read, write and identify request frames, checking a
 * received frame's optional checksum, and turning register values to and from four hexadecimal
 * digits. Each request frame is STX, a two-digit meter address, a command, fields and, when asked
 * for, a two-digit sum, then CR LF. The encode and decode tests are tied together by
 * readsBackAsItself, which names exactly the values that survive a round trip. The reply helpers
 * pick value fields and the model name out of an answer and give the reply length thresholds.
 */
#include "protocol/FrameCodec.h"
#include "protocol/RequestCode.h"

#include <QTest>

using namespace mdlVZ3;

namespace {
// Wraps a body in STX and CR LF as every built frame is; when a checksum is used, its two digits
// are part of the body passed here.
QByteArray frame(const char* body)
{
    return QByteArray(1, STX) + body + "\r\n";
}
} // namespace

class tst_FrameCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builders_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        // Addresses are written as four decimal digits (610 gives 0610, 9999 stays 9999), while
        // values are four hexadecimal digits.
        QTest::newRow("read two") << BuildReadFrame(1, {1, 2}, 2, 0) << frame("01DRR,02,0001,0002");
        QTest::newRow("write one") << BuildWriteFrame(12, {610}, {5}, 1, 0) << frame("12DWR,01,0610,0005");
        // Negative values are 16-bit two's complement: -1 gives FFFF and -32768 gives 8000.
        QTest::newRow("write negative") << BuildWriteFrame(99, {9999, 0}, {-1, -32768}, 2, 0)
                                        << frame("99DWR,02,9999,FFFF,0000,8000");
        QTest::newRow("identify") << BuildIdentifyFrame(3, 0) << frame("03WHO");
        // The last argument is the checksum length; 2 appends the body's byte sum modulo 256 as
        // two upper-case hexadecimal digits before CR LF.
        QTest::newRow("identify sum") << BuildIdentifyFrame(1, 2) << frame("01WHO4F");
        // The bytes of "01DRR,01,0001" add up to 0xC3 modulo 256.
        QTest::newRow("read sum") << BuildReadFrame(1, {1}, 1, 2) << frame("01DRR,01,0001C3");
        // Only the first count addresses are used, so the two extra addresses are dropped, not
        // sent.
        QTest::newRow("only count registers") << BuildReadFrame(5, {7, 8, 9}, 1, 0) << frame("05DRR,01,0007");
        // A value four hexadecimal digits cannot hold is never cut to the four that fit (70000 is 11170
        // in hexadecimal): no frame at all.
        QTest::newRow("write 70000") << BuildWriteFrame(1, {301, 302}, {1500, 70000}, 2, 0) << QByteArray();
        // 65536 is the first value above the 16-bit range and -32769 the first below; a checksum
        // does not change the empty result.
        QTest::newRow("write 65536") << BuildWriteFrame(1, {302}, {65536}, 1, 0) << QByteArray();
        QTest::newRow("write -32769") << BuildWriteFrame(1, {302}, {-32769}, 1, 2) << QByteArray();
        // 65535 is the top of the range and shares its digits with -1.
        QTest::newRow("write 65535") << BuildWriteFrame(1, {302}, {65535}, 1, 0) << frame("01DWR,01,0302,FFFF");
    }
    void builders()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    void lengths()
    {
        const QList<int>& monitor = RequestCode::monitoringRegisters();
        // STX (1) + "01DRR,19" (8) + 19 times ",AAAA" (95) + CR LF (2) = 106; a checksum adds its
        // 2 digits.
        QCOMPARE(BuildReadFrame(1, monitor, int(monitor.size()), 0).size(), 106);
        QCOMPARE(BuildReadFrame(1, monitor, int(monitor.size()), 2).size(), 108);
        const QList<int>& block2 = RequestCode::parameterBlock(2);
        QCOMPARE(block2.size(), 32);
        // STX, "01DWR,32" and CR LF make 11; each address and value pair ",AAAA,VVVV" adds 10; the
        // checksum adds 2, 333 in all.
        QCOMPARE(BuildWriteFrame(1, block2, QList<int>(32, 0), 32, 2).size(), 11 + 10 * 32 + 2);
        // STX + "01WHO" + two sum digits + CR LF = 10.
        QCOMPARE(BuildIdentifyFrame(1, 2).size(), 10);
    }

    void checksumOfEveryBuiltFrameVerifies()
    {
        for (int meter : {1, 42, 99}) {
            // Each builder's sum must be the one VerifyChecksum expects, for several meter
            // addresses.
            QVERIFY(VerifyChecksum(BuildIdentifyFrame(meter, 2), 2));
            QVERIFY(VerifyChecksum(BuildReadFrame(meter, RequestCode::parameterBlock(3), 31, 2), 2));
            QVERIFY(VerifyChecksum(BuildWriteFrame(meter, {612, 613}, {-5, 1300}, 2, 2), 2));
        }
    }

    void verifyChecksum_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("checksumLength");
        QTest::addColumn<bool>("valid");
        QTest::newRow("good") << frame("01WHO4F") << 2 << true;
        QTest::newRow("wrong") << frame("01WHO4E") << 2 << false;
        // The received digits are read with the codec's own rule, so a lower-case f counts as 0
        // and the sum no longer matches.
        QTest::newRow("lower case digit counts 0") << frame("01WHO4f") << 2 << false;
        // A checksum length of 0 turns checking off: any input passes, even one that is not a
        // frame.
        QTest::newRow("std ignores wrong sum") << frame("01WHO00") << 0 << true;
        QTest::newRow("std accepts anything") << QByteArray("x") << 0 << true;
        // With a checksum expected, a frame holding only STX and CR LF has no room for the two
        // digits and fails, as does empty input.
        QTest::newRow("too short") << QByteArray("\x02\r\n") << 2 << false;
        QTest::newRow("empty") << QByteArray() << 2 << false;
        // Sum of "01DRR,OK,04D2" wraps past 256 several times.
        QTest::newRow("read reply") << frame("01DRR,OK,04D215") << 2 << true;
    }
    void verifyChecksum()
    {
        QFETCH(QByteArray, received);
        QFETCH(int, checksumLength);
        QFETCH(bool, valid);
        QCOMPARE(VerifyChecksum(received, checksumLength), valid);
    }

    void encodeValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("hex");
        QTest::newRow("-1") << -1 << "FFFF";
        QTest::newRow("0") << 0 << "0000";
        QTest::newRow("255") << 255 << "00FF";
        QTest::newRow("-32768") << -32768 << "8000";
        QTest::newRow("65535") << 65535 << "FFFF";
        QTest::newRow("1234") << 1234 << "04D2";
        QTest::newRow("-1999") << -1999 << "F831";
    }
    void encodeValue()
    {
        QFETCH(int, value);
        QFETCH(QString, hex);
        // RegisterValue::of yields a value for every row here, so value() is taken without a
        // check.
        QCOMPARE(EncodeValue(RegisterValue::of(value).value()), hex);
    }

    void registerValuesAndWhatReadsBack_data()
    {
        // A value is encodable when it fits 16 bits (-32768..65535) and reads back as itself only
        // from -4096 to 61439.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("encodable");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("-32769") << qint64(-32769) << false << false;
        // -32768 encodes as 8000, which decodes to 32768, not to itself.
        QTest::newRow("-32768") << qint64(-32768) << true << false;
        // -4097 encodes as EFFF, which decodes to 61439.
        QTest::newRow("-4097") << qint64(-4097) << true << false;
        QTest::newRow("-4096") << qint64(-4096) << true << true;
        QTest::newRow("-1") << qint64(-1) << true << true;
        QTest::newRow("0") << qint64(0) << true << true;
        QTest::newRow("61439") << qint64(61439) << true << true;
        // 61440 encodes as F000, which decodes to -4096; from here to 65535 every value comes back
        // 65536 lower.
        QTest::newRow("61440") << qint64(61440) << true << false;
        QTest::newRow("65535") << qint64(65535) << true << false;
        QTest::newRow("65536") << qint64(65536) << false << false;
        QTest::newRow("70000") << qint64(70000) << false << false;
    }
    void registerValuesAndWhatReadsBack()
    {
        QFETCH(qint64, value);
        QFETCH(bool, encodable);
        QFETCH(bool, readsBack);
        const std::optional<RegisterValue> v = RegisterValue::of(value);
        QCOMPARE(v.has_value(), encodable);
        QCOMPARE(readsBackAsItself(value), readsBack);
        // The rule and the codec agree: exactly these values come back as themselves.
        if (v)
            QCOMPARE(DecodeValue(EncodeValue(*v)) == QString::number(value), readsBack);
    }

    void decodeValue_data()
    {
        // Decoding reads the digits as an unsigned number and takes 65536 off when the first
        // character is F, so F000..FFFF come out negative and 8000..EFFF stay positive.
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("0000") << "0000"
                              << "0";
        QTest::newRow("04D2") << "04D2"
                              << "1234";
        QTest::newRow("F831") << "F831"
                              << "-1999";
        QTest::newRow("FFFF") << "FFFF"
                              << "-1";
        QTest::newRow("F000") << "F000"
                              << "-4096";
        QTest::newRow("8000 stays positive") << "8000"
                                             << "32768";
        QTest::newRow("EFFF stays positive") << "EFFF"
                                             << "61439";
        QTest::newRow("lower case counts 0") << "00ff"
                                             << "0";
        // A character that is not an upper-case hex digit still takes a place but adds 0: 0, x, 1,
        // ! gives 0x0010 = 16.
        QTest::newRow("junk counts 0") << "0x1!"
                                       << "16";
        QTest::newRow("empty") << ""
                               << "0";
        // A single F is 15, and the leading F still takes 65536 off: 15 - 65536 = -65521.
        QTest::newRow("short F") << "F"
                                 << "-65521";
        // A long text wraps the digit sum; taking 65536 off it must wrap too, not overflow.
        QTest::newRow("long text wrapped to the lowest value") << "F8000000000000000"
                                                               << "9223372036854710272";
        // Forty F digits wrap to all 64 bits set, -1, and the leading F takes 65536 off to give
        // -65537.
        QTest::newRow("long text of F") << QString(40, u'F') << "-65537";
    }
    void decodeValue()
    {
        QFETCH(QString, hex);
        QFETCH(QString, decimal);
        QCOMPARE(DecodeValue(hex), decimal);
        // The QString and QByteArray overloads must give the same text.
        QCOMPARE(DecodeValue(hex.toLatin1()), decimal);
    }

    void hexDigitsValueTakesAnyCharacters()
    {
        QCOMPARE(HexDigitsValue(QStringLiteral("FF")), 255);
        QCOMPARE(HexDigitsValue(QStringLiteral("1G")), 16);
        // Bytes outside ASCII, including 0x00, count as digit 0 but still take a place.
        QCOMPARE(HexDigitsValue(QByteArray("\xff\x00\x80", 3)), 0);
        // Overlong texts wrap instead of overflowing (UBSan would stop here otherwise).
        HexDigitsValue(QString(5000, u'F'));
    }

    void replyValueFields()
    {
        // Value fields are counted from 0 after OK; asking past the last one gives an empty
        // result.
        const QByteArray reply = frame("01DRR,OK,0001,FFFF,04D2");
        QCOMPARE(replyValueField(reply, 0, 0), QByteArray("0001"));
        QCOMPARE(replyValueField(reply, 2, 0), QByteArray("04D2"));
        QVERIFY(replyValueField(reply, 3, 0).isEmpty());
        // With a checksum the last value must stand before it.
        const QByteArray summed = frame("01DRR,OK,0001,FFFFAB");
        QCOMPARE(replyValueField(summed, 1, 2), QByteArray("FFFF"));
        QVERIFY(replyValueField(summed, 2, 2).isEmpty());
        // A frame too short to hold any field gives empty rather than reading past its end.
        QVERIFY(replyValueField(QByteArray("\x02"), 0, 0).isEmpty());
    }

    void modelText()
    {
        QCOMPARE(mdlVZ3::modelText(frame("01WHO,OK,VZ31050033")), QStringLiteral("VZ3-105"));
        QCOMPARE(mdlVZ3::modelText(frame("01WHO,OK,VZ31050034")), QStringLiteral("VZ3-???"));
        QCOMPARE(mdlVZ3::modelText(frame("01WHO,OK")), QStringLiteral("VZ3-???"));
    }

    void thresholds()
    {
        QCOMPARE(readReplyThreshold(), 1);
        // A write reply's threshold is 11 plus the checksum length: 0 gives 11, 2 gives 13.
        QCOMPARE(writeReplyThreshold(0), 11);
        QCOMPARE(writeReplyThreshold(2), 13);
    }
};

QTEST_GUILESS_MAIN(tst_FrameCodec)
#include "tst_FrameCodec.moc"
