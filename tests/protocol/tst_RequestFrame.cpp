/*
 * Tests buildRequestFrame, which turns the poll state and a pending write into one outgoing frame
 * for the right meter. The polled meter address passed in, the selected TargetMeter and the
 * write's own Meter each serve different request codes. Besides the frame it reports the meter,
 * the reply threshold, the longest reply and whether a write value was out of range. A rejected
 * request gives an empty frame. The range write depends on an earlier type write, so the two must
 * be built in that order.
 */
#include "protocol/FrameCodec.h"
#include "protocol/RequestFrame.h"

#include <QTest>

namespace {

/// The frame without STX and CR LF.
QString body(const QByteArray& frame)
{
    // Drops STX at the front and CR LF at the end; checksum digits, when present, stay in the
    // body.
    return QString::fromLatin1(frame.mid(1, frame.size() - 3));
}

} // namespace

/// Which meter a request goes to, what it carries and which requests are not built at all.
class tst_RequestFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesGoToTheirMeter_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("checksumLength");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("longestReply");
        // Polled meter 7, selected meter 3, meter 12 handed with the write.
        QTest::newRow("identify the polled") << RequestCode::kIdentify << 0 << "07WHO" << 1 << 22;
        // The sum adds two characters to the longest identify reply too: 22 becomes 24.
        QTest::newRow("identify, SUM") << RequestCode::kIdentify << 2 << "07WHO55" << 1 << 24;
        QTest::newRow("monitor the polled") << RequestCode::kMonitor << 0
                                            << "07DRR,19,0610,0611,0614,0001,0002,0003,0004,0005,0008,0009,0017,0018,"
                                               "0300,0501,0502,0503,0504,0505,0506"
                                            << 1 << 11 + 5 * 19;
        QTest::newRow("parameter block of the selected") << RequestCode::kParamBlock4 << 0
                                                         << "03DRR,19,0600,0601,0602,0603,0604,0605,0606,0607,0608,"
                                                            "0610,0611,0612,0613,0614,0615,0616,0617,0618,0619"
                                                         << 1 << 11 + 5 * 19;
        // Set values always use registers 0300..0303, not w.Addresses; 1500 becomes 05DC and -1
        // FFFF.
        QTest::newRow("set values to the selected")
            << RequestCode::kWriteSetValues << 0 << "03DWR,04,0300,0001,0301,05DC,0302,FFFF,0303,0000" << 11 << 11;
        QTest::newRow("printer key to the selected")
            << RequestCode::kWritePrinterKey << 2 << "03DWR,01,0502,0001BD" << 13 << 13;
        // Only this code sends to w.Meter, 12, rather than the polled or selected meter.
        QTest::newRow("to the handed meter") << RequestCode::kWriteOtherMeter << 0 << "12DWR,01,0502,0001" << 11 << 11;
    }
    void framesGoToTheirMeter()
    {
        QFETCH(int, code);
        QFETCH(int, checksumLength);
        QFETCH(QString, frame);
        QFETCH(int, threshold);
        QFETCH(int, longestReply);
        PollState poll;
        poll.CurrentCode = code;
        poll.TargetMeter = 3;
        WriteRequest w;
        w.Meter = 12;
        w.Addresses = {502};
        // The set-values write needs exactly four values; every other code here takes one.
        w.Values = code == RequestCode::kWriteSetValues ? QList<int>{1, 1500, -1, 0} : QList<int>{1};
        const OutgoingRequest r = buildRequestFrame(poll, w, checksumLength, 7);
        QCOMPARE(body(r.frame), frame);
        QVERIFY(mdlVZ3::VerifyChecksum(r.frame, checksumLength));
        // The reported meter must be the address the frame starts with.
        QCOMPARE(r.meter, frame.left(2).toInt());
        QCOMPARE(r.replyThreshold, threshold);
        QCOMPARE(r.longestReply, longestReply);
        QVERIFY(!r.valueOutOfRange);
    }

    void nothingIsBuiltForABadRequest_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("polled");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("code outside the table") << 99 << 7 << QList<int>{} << false;
        QTest::newRow("no meter polled") << RequestCode::kMonitor << 0 << QList<int>{} << false;
        // 100 does not fit the frame's two address digits, so no identify is built.
        QTest::newRow("address 100") << RequestCode::kIdentify << 100 << QList<int>{} << false;
        // Three values for a four-value write build nothing, but are not flagged as out of range.
        QTest::newRow("a value short") << RequestCode::kWriteSetValues << 7 << QList<int>{1, 2, 3} << false;
        // Only a value beyond 16 bits sets valueOutOfRange, so the caller can tell it apart from
        // the other rejections.
        QTest::newRow("a value too large") << RequestCode::kWriteSetValues << 7 << QList<int>{1, 2, 65536, 4} << true;
        QTest::newRow("a value too small") << RequestCode::kWriteSetValues << 7 << QList<int>{1, -32769, 3, 4} << true;
    }
    void nothingIsBuiltForABadRequest()
    {
        QFETCH(int, code);
        QFETCH(int, polled);
        QFETCH(QList<int>, values);
        QFETCH(bool, outOfRange);
        PollState poll;
        poll.CurrentCode = code;
        poll.TargetMeter = 3;
        WriteRequest w;
        w.Values = values;
        const OutgoingRequest r = buildRequestFrame(poll, w, 0, polled);
        QVERIFY(r.frame.isEmpty());
        QCOMPARE(r.valueOutOfRange, outOfRange);
    }

    /// The range write follows its type write to the same meter with the values placed with it, even
    /// when another meter is selected and other values are placed meanwhile.
    void rangeWriteFollowsItsTypeWrite()
    {
        PollState poll;
        poll.CurrentCode = RequestCode::kWriteInputType;
        poll.TargetMeter = 3;
        WriteRequest w;
        w.Values = {3, 0};
        w.FollowUpValues = {9999, -1999, 1, 9999, -1999, 0, 0, 1};
        QCOMPARE(body(buildRequestFrame(poll, w, 0, 7).frame), QStringLiteral("03DWR,02,0610,0003,0611,0000"));
        // The successful type write records its meter as the one the range write must go to.
        QCOMPARE(w.RangeMeter, 3);

        w.FollowUpValues.removeLast(); // a type write whose range cannot follow is not sent
        // The failing build works on a copy, so w keeps what the successful type write left in it.
        WriteRequest shortOne = w;
        QVERIFY(buildRequestFrame(poll, shortOne, 0, 7).frame.isEmpty());

        poll.TargetMeter = 5;
        w.Values = {1, 2};
        w.FollowUpValues.clear();
        poll.CurrentCode = RequestCode::kWriteInputRange;
        // The frame still goes to meter 3 with the eight values held at the type write, including
        // the one removed since, though TargetMeter is now 5 and FollowUpValues is empty; 9999 is
        // 270F and -1999 is F831.
        QCOMPARE(body(buildRequestFrame(poll, w, 0, 7).frame),
                 QStringLiteral("03DWR,08,0612,270F,0613,F831,0614,0001,0615,270F,0616,F831,0617,0000,0618,0000,"
                                "0619,0001"));
    }
};

QTEST_GUILESS_MAIN(tst_RequestFrame)
#include "tst_RequestFrame.moc"
