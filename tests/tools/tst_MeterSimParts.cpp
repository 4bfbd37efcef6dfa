/*
 * Unit tests for the meter simulator's parts, each taken alone with no process or port. The parts
 * are the command-line parser, the assembler that cuts incoming bytes into frames, the fault
 * shaper that turns one reply into timed chunks, and the log spelling of bytes. SimOptions built
 * here are fed straight into ReplyFaults, and FrameCodec's checksum check judges the replies that
 * come out.
 */
#include "FrameAssembler.h"
#include "FrameLog.h"
#include "ReplyFaults.h"
#include "SimOptions.h"
#include "protocol/FrameCodec.h"

#include <QTest>

class tst_MeterSimParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("meters");
        QTest::addColumn<int>("checksumLength");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QList<int>>("silent");
        QTest::addColumn<QList<int>>("refusing");

        // In invalid rows the later columns are never read, because options() returns right after
        // checking the error.
        const QList<int> none;
        QTest::newRow("defaults") << QStringList{} << true << QList<int>{1, 2, 3} << 0 << 9600 << none << none;
        // The "sum" protocol gives a two-character checksum; without it the checksum length is 0.
        // Baud defaults to 9600.
        QTest::newRow("meters and SUM") << QStringList{"--meters", "1,5,7", "--protocol", "sum"} << true
                                        << QList<int>{1, 5, 7} << 2 << 9600 << none << none;
        QTest::newRow("equals form, no pacing")
            << QStringList{"--meters=99", "--baud=0"} << true << QList<int>{99} << 0 << 0 << none << none;
        // A repeated address is kept only once, and first-seen order is preserved.
        QTest::newRow("repeated address once")
            << QStringList{"--meters", "2,2,3"} << true << QList<int>{2, 3} << 0 << 9600 << none << none;
        // --silent adds to a set across repeats and comma lists, --ng fills the refusing set, and
        // the default meters 1, 2 and 3 stay as they are.
        QTest::newRow("silent repeatable and listed")
            << QStringList{"--silent", "2", "--silent", "3,4", "--ng", "5"} << true << QList<int>{1, 2, 3} << 0 << 9600
            << QList<int>{2, 3, 4} << QList<int>{5};
        // Address 0 and address 100 are rejected in both --meters and --silent, while 99 is
        // accepted above.
        QTest::newRow("address 0") << QStringList{"--meters", "0"} << false << none << 0 << 0 << none << none;
        QTest::newRow("address 100") << QStringList{"--silent", "100"} << false << none << 0 << 0 << none << none;
        QTest::newRow("unknown protocol")
            << QStringList{"--protocol", "CRC"} << false << none << 0 << 0 << none << none;
        QTest::newRow("baud not a number") << QStringList{"--baud", "fast"} << false << none << 0 << 0 << none << none;
        QTest::newRow("value missing") << QStringList{"--log"} << false << none << 0 << 0 << none << none;
        QTest::newRow("unknown option") << QStringList{"--colour"} << false << none << 0 << 0 << none << none;
        // Naming both a link and a device is an error.
        QTest::newRow("link and device") << QStringList{"--link", "/tmp/a", "--device", "/dev/ttyS0"} << false << none
                                         << 0 << 0 << none << none;
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        const SimOptionsResult r = parseSimOptions(arguments);
        // A row counts as valid only when no error text came back.
        QCOMPARE(r.error.isEmpty(), valid);
        if (!valid)
            return;
        QFETCH(QList<int>, meters);
        QFETCH(int, checksumLength);
        QFETCH(int, baud);
        QFETCH(QList<int>, silent);
        QFETCH(QList<int>, refusing);
        QCOMPARE(r.options.meters, meters);
        QCOMPARE(r.options.checksumLength, checksumLength);
        QCOMPARE(r.options.baud, baud);
        // Silent and refusing are sets, so the expected lists are turned into sets before
        // comparing.
        QCOMPARE(r.options.silent, QSet<int>(silent.begin(), silent.end()));
        QCOMPARE(r.options.refusing, QSet<int>(refusing.begin(), refusing.end()));
    }

    void faultAndHelpOptions()
    {
        const SimOptionsResult r = parseSimOptions({"--split", "--delay-ms", "30", "--bad-sum-every", "3",
                                                    "--garbage-every", "4", "--log", "x.log", "--link", "/tmp/p",
                                                    "--twice-every", "5", "--twice-gap-ms", "300"});
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.options.split);
        QCOMPARE(r.options.delayMs, 30);
        QCOMPARE(r.options.badSumEvery, 3);
        QCOMPARE(r.options.garbageEvery, 4);
        QCOMPARE(r.options.twiceEvery, 5);
        QCOMPARE(r.options.twiceGapMs, 300);
        QCOMPARE(r.options.logPath, QStringLiteral("x.log"));
        QCOMPARE(r.options.linkPath, QStringLiteral("/tmp/p"));
        // A --help after other options is still reported, and the usage text lists the fault
        // options.
        QVERIFY(parseSimOptions({"--meters", "4", "--help"}).helpRequested);
        QVERIFY(simUsage().contains(u"--garbage-every"));
    }

    void frames_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArrayList>("frames");
        // A frame runs from STX to CR LF. Each feed() returns every frame completed so far and
        // keeps any partial bytes for the next call.
        QTest::newRow("whole") << QByteArrayList{"\x02"
                                                 "01WHO\r\n"}
                               << QByteArrayList{"\x02"
                                                 "01WHO\r\n"};
        QTest::newRow("byte by byte") << QByteArrayList{"\x02", "0", "1WHO\r", "\n"}
                                      << QByteArrayList{"\x02"
                                                        "01WHO\r\n"};
        QTest::newRow("two in one chunk") << QByteArrayList{"\x02"
                                                            "01WHO\r\n\x02"
                                                            "02WHO\r\n"}
                                          << QByteArrayList{"\x02"
                                                            "01WHO\r\n",
                                                            "\x02"
                                                            "02WHO\r\n"};
        // Bytes before an STX are dropped, including a CR and LF.
        QTest::newRow("noise before STX dropped") << QByteArrayList{"xy\n\r",
                                                                    "\x02"
                                                                    "01WHO\r\n"}
                                                  << QByteArrayList{"\x02"
                                                                    "01WHO\r\n"};
        // A new STX discards the unfinished frame before it.
        QTest::newRow("STX restarts a frame") << QByteArrayList{"\x02"
                                                                "01DR",
                                                                "\x02"
                                                                "03WHO\r\n"}
                                              << QByteArrayList{"\x02"
                                                                "03WHO\r\n"};
        // A frame without its LF is held back and not returned.
        QTest::newRow("unfinished") << QByteArrayList{"\x02"
                                                      "01WHO\r"}
                                    << QByteArrayList{};
    }

    void frames()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArrayList, frames);
        FrameAssembler assembler;
        QByteArrayList got;
        for (const QByteArray& c : chunks)
            got += assembler.feed(c);
        QCOMPARE(got, frames);
    }

    void endlessNoiseIsDropped()
    {
        FrameAssembler assembler;
        // An STX followed by 5000 bytes with no end makes the assembler give up on that frame, and
        // a later STX starts a fresh one.
        QVERIFY(assembler.feed("\x02" + QByteArray(5000, 'A')).isEmpty());
        // The frame was given up on, so its LF ends nothing.
        QVERIFY(assembler.feed("\r\n").isEmpty());
        QCOMPARE(assembler
                     .feed("\x02"
                           "01WHO\r\n")
                     .size(),
                 1);
    }

    void badChecksumEveryNth()
    {
        SimOptions o;
        o.checksumLength = 2;
        // With badSumEvery at 2, every second reply gets a wrong checksum, giving good, bad, good,
        // bad.
        o.badSumEvery = 2;
        ReplyFaults faults(o);
        const QByteArray reply = "\x02"
                                 "01WHO,OK,VZ3105003380\r\n";
        QList<bool> valid;
        for (int i = 0; i < 4; ++i) {
            const QList<ReplyChunk> chunks = faults.shape(reply);
            QCOMPARE(chunks.size(), 1);
            // Only the checksum is spoiled: the size stays the same, and everything before the
            // last four bytes (two checksum characters plus CR LF) is unchanged.
            QCOMPARE(chunks[0].bytes.size(), reply.size());
            QCOMPARE(chunks[0].bytes.left(reply.size() - 4), reply.left(reply.size() - 4));
            valid << mdlVZ3::VerifyChecksum(chunks[0].bytes, 2);
        }
        QCOMPARE(valid, (QList<bool>{true, false, true, false}));
    }

    void badChecksumNeedsChecksums()
    {
        SimOptions o;
        o.badSumEvery = 1;
        ReplyFaults faults(o);
        // With checksumLength 0 there is no checksum to spoil, so the reply passes unchanged.
        QCOMPARE(faults
                     .shape("\x02"
                            "01DWR,OK\r\n")
                     .value(0)
                     .bytes,
                 QByteArray("\x02"
                            "01DWR,OK\r\n"));
    }

    void garbageBeforeOrInsteadOfTheReply()
    {
        SimOptions o;
        o.garbageEvery = 2;
        ReplyFaults faults(o);
        const QByteArray reply = "\x02"
                                 "01DWR,OK\r\n";
        // With garbageEvery at 2, calls alternate. The first and third calls return the plain
        // reply; the second puts garbage before the reply and the fourth sends garbage in its
        // place.
        QCOMPARE(faults.shape(reply).value(0).bytes, reply);
        const QByteArray before = faults.shape(reply).value(0).bytes;
        QCOMPARE(faults.shape(reply).value(0).bytes, reply);
        const QByteArray instead = faults.shape(reply).value(0).bytes;

        QVERIFY(before.endsWith(reply));
        const QByteArray prefix = before.left(before.size() - reply.size());
        // The prefix has no STX and ends in LF, so the frame assembler above would drop it as
        // noise ahead of the real frame.
        QVERIFY(prefix.size() >= 2);
        QVERIFY(prefix.endsWith('\n'));
        QVERIFY(!prefix.contains('\x02'));
        QVERIFY(instead.endsWith('\n'));
        QVERIFY(!instead.contains('\x02'));
        // The replacement also lacks STX and ends in LF, so it cannot be taken for a reply.
        QVERIFY(!instead.contains(reply));
    }

    void splitAndDelay_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QList<int>>("waits");
        // waitMs is the pause before each chunk is sent. delayMs sets the first wait, split cuts
        // the reply in two with a 60 ms gap, and with these options the repeated copy follows 250
        // ms later.
        QTest::newRow("plain") << false << 0 << false << QList<int>{0};
        QTest::newRow("delay") << false << 40 << false << QList<int>{40};
        QTest::newRow("split") << true << 0 << false << QList<int>{0, 60};
        QTest::newRow("split and delay") << true << 25 << false << QList<int>{25, 60};
        QTest::newRow("twice") << false << 25 << true << QList<int>{25, 250};
        // With split and twice together, each copy is split, giving four chunks.
        QTest::newRow("twice, split") << true << 0 << true << QList<int>{0, 60, 250, 60};
    }

    void splitAndDelay()
    {
        QFETCH(bool, split);
        QFETCH(int, delayMs);
        QFETCH(bool, twice);
        QFETCH(QList<int>, waits);
        SimOptions o;
        o.split = split;
        o.delayMs = delayMs;
        o.twiceEvery = twice ? 1 : 0;
        ReplyFaults faults(o);
        const QByteArray reply = "\x02"
                                 "01DRR,OK,0001,0002\r\n";
        QList<int> gotWaits;
        QByteArray joined;
        for (const ReplyChunk& c : faults.shape(reply)) {
            // No chunk may be empty, and joined together the chunks must give the reply back,
            // twice over when it is repeated.
            QVERIFY(!c.bytes.isEmpty());
            gotWaits << c.waitMs;
            joined += c.bytes;
        }
        QCOMPARE(gotWaits, waits);
        QCOMPARE(joined, twice ? reply + reply : reply);
    }

    void logSpelling_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // STX, CR and LF are spelled by name. Other control bytes and bytes from 0x7F up are
        // spelled as <xHH> in upper-case hex.
        QTest::newRow("frame") << QByteArray("\x02"
                                             "01WHO\r\n")
                               << QStringLiteral("<STX>01WHO<CR><LF>");
        QTest::newRow("other control and high bytes")
            << QByteArray("A\x01\x7F\xFF") << QStringLiteral("A<x01><x7F><xFF>");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void logSpelling()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FrameLog::spell(bytes), text);
    }
};

QTEST_GUILESS_MAIN(tst_MeterSimParts)
#include "tst_MeterSimParts.moc"
