/*
 * Tests for PollEngine, which opens the link and checks with WHO which roster meters answer. It
 * then reads the selected meter's four parameter blocks and polls monitoring reads in turn across
 * the answering meters, fitting writes in between turns. Each test drives an EngineRig Rig whose
 * fake port and fake meters run on a manual clock. The tests compare the timed frames sent, the
 * counters, the tables, the status panel and the signals. In the expected times a good exchange
 * takes 220 ms: the 20 ms reply, the 150 ms settle and 50 ms to the next send. A silent try takes
 * the time-out plus 50 ms, and a silent meter is asked three times before the engine moves on.
 */
#include "EngineRig.h"
#include "link/WriteHandOff.h"
#include "link/ui/MeterStatusTable.h"
#include "link/ui/PortCaptions.h"

#include <QSignalSpy>

using namespace EngineRig;

class tst_PollEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each _data slot supplies the rows for the slot of the same name.
    void identifyPassSkipsSilentMeterThenReadsBlocksAndAlternates();
    void noMeterAnsweringClosesThePort_data();
    void noMeterAnsweringClosesThePort();
    void timeoutCountResetsOnGoodReply();
    void silentMeterDuringMonitoringMovesOn_data();
    void silentMeterDuringMonitoringMovesOn();
    void writeGoesToItsMeterThenBlocksAreReadAgain_data();
    void writeGoesToItsMeterThenBlocksAreReadAgain();
    void twoWritesBeforeATurnSendOnlyTheSecond();
    void inputGroupWritePausesThenWritesRange();
    void whatIsPlacedDuringTheInputPauseWaitsBehindTheRange_data();
    void whatIsPlacedDuringTheInputPauseWaitsBehindTheRange();
    void writeWithAValueNoRegisterHoldsIsNotSent_data();
    void writeWithAValueNoRegisterHoldsIsNotSent();
    void closeWhileRequestIsOut_data();
    void closeWhileRequestIsOut();
    void closeBeforeAnyMeterAnsweredClosesAtOnce();
    void replyVerdicts_data();
    void replyVerdicts();
    void splitReplyIsAssembledOnce();
    void settleHoldsInputAndReadsTheWholeReply();
    void twoFramesInOneChunk();
    void refusalCountsBeforeItsLineFeed();
    void overlongTextCountsOneNg_data();
    void overlongTextCountsOneNg();
    void timeoutDuringSettle_data();
    void timeoutDuringSettle();
    void replyAfterItsTimeout_data();
    void replyAfterItsTimeout();
    void shortReplyRepeatsTheRequest();
    void rtsFramesEachRequestWithNul();
    void openFailureKeepsLinkClosed();
    void vanishedPortClosesOnceAndKeepsData();
    void meterSelection_data();
    void meterSelection();
    void parameterMapNeverMixesTwoMeters();
    void rosterChangeDuringIdentifyPass_data();
    void rosterChangeDuringIdentifyPass();
    void parameterWindowRefresh_data();
    void parameterWindowRefresh();
    void staleRequestsDoNotSurviveReopen();
    void rtsStaysUpUntilTheLastByteHasLeft_data();
    void rtsStaysUpUntilTheLastByteHasLeft();
    void slowLineReachesMonitoring_data();
    void slowLineReachesMonitoring();
    void strayFramesAreDropped_data();
    void strayFramesAreDropped();
    void parameterResultsGoToTheAddressedRow();
    void silentSelectedMeterIsGivenUpAndReadAgain_data();
    void silentSelectedMeterIsGivenUpAndReadAgain();
    void reportsPhasesAndEvents_data();
    void reportsPhasesAndEvents();
};

void tst_PollEngine::identifyPassSkipsSilentMeterThenReadsBlocksAndAlternates()
{
    // Meters 1, 5 and 7 are in the roster, but only 1 and 7 answer.
    Rig rig({1, 5, 7}, {1, 7});
    QSignalSpy online(rig.engine.get(), &PollEngine::onlineChanged);
    QSignalSpy panels(rig.status.get(), &LinkStatusPresenter::statusPanelChanged);
    QSignalSpy selected(rig.engine.get(), &PollEngine::selectedMeterChanged);

    // portCommand toggles the link: here it opens the port and starts the identify pass.
    rig.engine->portCommand();
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("OPEN"));
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), LinkStatusPresenter::kChecking);
    QVERIFY(rig.engine->linkOpen());
    // 13 frames: five WHO (one to meter 1, three to meter 5, one to meter 7), four blocks of meter
    // 1, then four monitoring reads.
    rig.runUntilFrames(13);

    // who(5) leaves one good exchange after who(1): 50 + 220 = 270. Each silent try then costs w.
    const qint64 w = kWhoTimeout + 50;
    Sent expected{
        {50, who(1)}, {270, who(5)}, {270 + w, who(5)}, {270 + 2 * w, who(5)}, {270 + 3 * w, who(7)},
    };
    // The blocks follow one good exchange after who(7) and read only meter 1, the first answering
    // meter. Monitoring then alternates between meters 1 and 7.
    const qint64 t = 270 + 3 * w + 220;
    const QList<QByteArray> then{drr(1, kBlock1),  drr(1, kBlock2),  drr(1, kBlock3),  drr(1, kBlock4),
                                 drr(1, kMonitor), drr(7, kMonitor), drr(1, kMonitor), drr(7, kMonitor)};
    for (int k = 0; k < then.size(); ++k)
        expected.append({t + 220 * k, then[k]});
    QCOMPARE(rig.sent(), expected);

    QCOMPARE(rig.ctx.poll.TargetMeter, 1);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toInt(), 1);
    QCOMPARE(online.size(), 1);
    QCOMPARE(online.first().first().toBool(), true);
    // The silent meter was reported, then the successful pass emptied the message.
    QStringList messages;
    for (const auto& args : panels)
        if (args[0].toInt() == LinkStatusPresenter::PanelMessage)
            messages << args[1].toString();
    QCOMPARE(
        messages,
        (QStringList{LinkStatusPresenter::kChecking, QStringLiteral("Meter [5] ==> Communication NG"), QString()}));
    // Responding follows roster order, and the silent meter 5 stays false.
    QCOMPARE(rig.ctx.tables.roster.Responding, (QList<bool>{true, false, true}));
    QCOMPARE(MeterStatusTable(rig.ctx.tables.meters).text(2, MeterStatusTable::ColComState), QStringLiteral("NG"));
    QCOMPARE(MeterStatusTable(rig.ctx.tables.meters).text(1, MeterStatusTable::ColModel), QStringLiteral("VZ3-105"));
    // The three WHO tries to meter 5 count three TimeOver on its row, row 2.
    QCOMPARE(rig.counter(2, CounterTable::TimeOver), 3);
    // Values landed in the data image: the fake meter answers each register with its own address.
    QCOMPARE(rig.ctx.parameters.number(337), std::optional<qint64>(337));
    QCOMPARE(rig.ctx.parameters.number(525), std::optional<qint64>(525));
    // Monitoring rows follow the roster, so meter 7 is row 3, and the silent meter 5's row 2 shows
    // NG.
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv), QStringLiteral("1"));
    QCOMPARE(rig.ctx.tables.monitoring.cell(3, MonitoringTable::ColSpd), QStringLiteral("506"));
    QCOMPARE(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColComsts), QStringLiteral("NG"));
}

void tst_PollEngine::noMeterAnsweringClosesThePort_data()
{
    QTest::addColumn<QList<int>>("roster");
    QTest::newRow("one meter") << QList<int>{1};
    QTest::newRow("three meters") << QList<int>{2, 10, 99};
}

void tst_PollEngine::noMeterAnsweringClosesThePort()
{
    QFETCH(QList<int>, roster);
    // Address 42 is not in the roster, so no listed meter ever answers.
    Rig rig(roster, {42});
    QSignalSpy online(rig.engine.get(), &PollEngine::onlineChanged);
    rig.engine->portCommand();
    rig.clock.advance(20000);

    Sent expected;
    qint64 t = 50;
    // Each meter gets three tries, each one time-out plus 50 ms after the one before, starting at
    // 50 ms.
    for (int m : roster)
        for (int i = 0; i < 3; ++i, t += kWhoTimeout + 50)
            expected.append({t, who(m)});
    QCOMPARE(rig.sent(), expected);
    QVERIFY(!rig.port.isOpen());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage),
             QStringLiteral("Meter [%1] ==> Communication NG").arg(roster.last()));
    QVERIFY(!rig.engine->linkOpen());
    QCOMPARE(PortCaptions::forLink(rig.engine->linkOpen()).button, PortCaptions::kButtonOpen);
    // onlineChanged is never emitted, because the link never went online.
    QVERIFY(online.isEmpty());
    // The turn after the close still logs the frame it built, but writes nothing.
    QCOMPARE(rig.ctx.log.rows(), int(expected.size()) + 1);
    QCOMPARE(rig.ctx.log.bytes(rig.ctx.log.rows() - 1), who(roster.last()));
}

void tst_PollEngine::timeoutCountResetsOnGoodReply()
{
    Rig rig({1});
    rig.goMonitoring();
    const qint64 t = rig.clock.elapsedMs() + 220; // the next read leaves then
    // The next four reads: silent, silent, answered, silent.
    rig.script = {std::nullopt, std::nullopt, FakeSerialPort::Reply{FakeMeterLine::readReply(1, kMonitor, 0), 20},
                  std::nullopt};
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 5);
    // Silent reads are one time-out plus 50 ms apart, and the answered one is 220 ms. TimeOver
    // keeps all three time-outs, while TimeoutCount holds only the one since the good reply.
    const qint64 w = kMonitorTimeout + 50;
    const Sent expected{{t, drr(1, kMonitor)},
                        {t + w, drr(1, kMonitor)},
                        {t + 2 * w, drr(1, kMonitor)},
                        {t + 2 * w + 220, drr(1, kMonitor)},
                        {t + 2 * w + 220 + w, drr(1, kMonitor)}};
    QCOMPARE(rig.sent().mid(before), expected);
    QCOMPARE(rig.ctx.poll.TimeoutCount, 1);
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 3);
}

void tst_PollEngine::silentMeterDuringMonitoringMovesOn_data()
{
    QTest::addColumn<int>("silent");
    QTest::addColumn<int>("nextMeter");
    QTest::newRow("middle meter: on to the next") << 2 << 3;
    QTest::newRow("last meter: wraps to the first") << 3 << 1;
}

void tst_PollEngine::silentMeterDuringMonitoringMovesOn()
{
    QFETCH(int, silent);
    QFETCH(int, nextMeter);
    Rig rig({1, 2, 3});
    rig.goMonitoring();
    // setSilent makes the fake meter stop answering from now on.
    rig.meters.setSilent(silent);
    // Run until the silent meter's read goes out.
    while (rig.port.frames().last() != drr(silent, kMonitor))
        QVERIFY(rig.clock.advanceToNextTimer());
    const qint64 t = rig.clock.elapsedMs();
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 3);
    // mid(before - 1) also takes in the silent meter's first read, sent at t.
    const Sent after = rig.sent().mid(before - 1);
    const qint64 w = kMonitorTimeout + 50;
    // Three tries one time-out plus 50 ms apart, then the next meter in roster order, wrapping
    // from the last meter to the first.
    const Sent expected{{t, drr(silent, kMonitor)},
                        {t + w, drr(silent, kMonitor)},
                        {t + 2 * w, drr(silent, kMonitor)},
                        {t + 3 * w, drr(nextMeter, kMonitor)}};
    QCOMPARE(after, expected);
    QCOMPARE(rig.counter(silent, CounterTable::TimeOver), 3);
    QCOMPARE(rig.ctx.tables.monitoring.cell(silent, MonitoringTable::ColComsts), QStringLiteral("NG"));
    // A meter that fails during monitoring stays in the responding set.
    QVERIFY(rig.ctx.tables.roster.Responding[silent - 1]);
}

void tst_PollEngine::writeGoesToItsMeterThenBlocksAreReadAgain_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("addresses"); // filled by the window (codes 120, 121, 220)
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("meter"); // WriteRequest.Meter
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("followUp");

    const QList<int> six{1, 2, 3, 4, 5, 6};
    const QList<int> pidValues = span(100, 126);
    QTest::newRow("101 alarm") << 101 << QList<int>{} << six << 0 << dwr(1, {410, 411, 413, 414, 416, 417}, six)
                               << drr(1, kBlock1);
    QTest::newRow("102 auto tuning") << 102 << QList<int>{} << QList<int>{0, 1} << 0 << dwr(1, {305, 306}, {0, 1})
                                     << drr(1, kBlock1);
    QTest::newRow("103 control") << 103 << QList<int>{} << six << 0 << dwr(1, {102, 103, 106, 108, 109, 110}, six)
                                 << drr(1, kBlock1);
    // -1 and 255 go out as the four-digit hex fields FFFF and 00FF.
    QTest::newRow("104 heater break") << 104 << QList<int>{} << QList<int>{-1, 255} << 0
                                      << framed("01DWR,02,0400,FFFF,0401,00FF") << drr(1, kBlock1);
    QTest::newRow("106 output") << 106 << QList<int>{} << span(1, 9) << 0 << dwr(1, span(600, 608), span(1, 9))
                                << drr(1, kBlock1);
    // Register 104 first, then 310-318, 320-328 and 330-337: 1 + 9 + 9 + 8 = 27 registers for the
    // 27 values 100 to 126.
    QTest::newRow("107 PID, 104 first") << 107 << QList<int>{} << pidValues << 0
                                        << dwr(1, QList<int>{104} + span(310, 318) + span(320, 328) + span(330, 337),
                                               pidValues)
                                        << drr(1, kBlock1);
    QTest::newRow("109 set values") << 109 << QList<int>{} << QList<int>{1, 2, 3, 4} << 0
                                    << dwr(1, {300, 301, 302, 303}, {1, 2, 3, 4}) << drr(1, kBlock1);
    // After codes 120, 121 and 220 the follow-up read starts at block 3 (blocks 3 and 4); after
    // the others it starts at block 1 (all four).
    QTest::newRow("120 printer key") << 120 << QList<int>{501} << QList<int>{1} << 0 << framed("01DWR,01,0501,0001")
                                     << drr(1, kBlock3);
    QTest::newRow("121 clock") << 121 << span(520, 525) << QList<int>{26, 1, 2, 3, 4, 5} << 0
                               << dwr(1, span(520, 525), {26, 1, 2, 3, 4, 5}) << drr(1, kBlock3);
    // Code 220 goes to WriteRequest.Meter, 3 here, yet the follow-up read is of the selected meter
    // 1.
    QTest::newRow("220 to its own meter")
        << 220 << QList<int>{506} << QList<int>{3} << 3 << framed("03DWR,01,0506,0003") << drr(1, kBlock3);
}

void tst_PollEngine::writeGoesToItsMeterThenBlocksAreReadAgain()
{
    QFETCH(int, code);
    QFETCH(QList<int>, addresses);
    QFETCH(QList<int>, values);
    QFETCH(int, meter);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, followUp);

    Rig rig({1, 2, 3});
    rig.goMonitoring();
    // Place the write while meter 2's monitoring read is on the line.
    while (rig.port.frames().last() != drr(2, kMonitor))
        QVERIFY(rig.clock.advanceToNextTimer());
    // The write is placed while meter 2's read is out, so it leaves one good exchange later, at t
    // + 220, and the follow-up read leaves at t + 440.
    const qint64 t = rig.clock.elapsedMs();
    rig.ctx.write.Addresses = addresses;
    rig.ctx.write.Values = values;
    rig.ctx.write.Meter = meter;
    rig.ctx.poll.PendingCode = code;

    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 2);
    const Sent expected{{t + 220, frame}, {t + 440, followUp}};
    QCOMPARE(rig.sent().mid(before), expected);
    // The read that was on the line was still stored for the meter it went to.
    QCOMPARE(rig.counter(2, CounterTable::Ok), 2);
    QCOMPARE(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColComsts), QStringLiteral("OK"));
    // After the blocks, monitoring starts again from the first responding meter.
    const int blocks = followUp == drr(1, kBlock1) ? 4 : 2;
    rig.runUntilFrames(before + 2 + blocks);
    QCOMPARE(rig.port.frames().last(), drr(1, kMonitor));
}

void tst_PollEngine::twoWritesBeforeATurnSendOnlyTheSecond()
{
    Rig rig({1});
    rig.goMonitoring();
    // Only one write is pending at a time. The second code and its values replace the first before
    // the next turn, so only code 102 with 7 and 8 reaches the meter.
    rig.ctx.write.Values = {1, 2, 3, 4};
    rig.ctx.poll.PendingCode = 109;
    rig.ctx.write.Values = {7, 8};
    rig.ctx.poll.PendingCode = 102;
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 2);
    QCOMPARE(rig.port.frames().mid(before), (QList<QByteArray>{dwr(1, {305, 306}, {7, 8}), drr(1, kBlock1)}));
    QCOMPARE(rig.meters.writesTo(1), (QList<QPair<int, int>>{{305, 7}, {306, 8}}));
}

void tst_PollEngine::inputGroupWritePausesThenWritesRange()
{
    Rig rig({1});
    rig.goMonitoring();
    const qint64 t = rig.clock.elapsedMs();
    // Code 105 first writes the input type to 610 and 611, then after a pause writes the
    // FollowUpValues to 612-619.
    rig.ctx.write.Values = {3, 0};
    rig.ctx.write.FollowUpValues = span(11, 18);
    rig.ctx.poll.PendingCode = 105;
    const int before = int(rig.sent().size());
    // Bytes that arrive during the pause wait in the port and answer nothing.
    rig.clock.advance(220 + 20 + 150 + 1000);
    rig.port.receive("junk");
    rig.runUntilFrames(before + 3);
    // The type write leaves at t + 220, is answered 20 ms later and settles for 150 ms. The range
    // follows after the 2000 ms pause and the 50 ms send delay, and block 1 is read one good
    // exchange after that.
    const Sent expected{{t + 220, dwr(1, {610, 611}, {3, 0})},
                        {t + 220 + 20 + 150 + 2000 + 50, dwr(1, span(612, 619), span(11, 18))},
                        {t + 220 + 20 + 150 + 2000 + 50 + 220, drr(1, kBlock1)}};
    QCOMPARE(rig.sent().mid(before), expected);
    // The junk that came in during the pause is not counted as NG.
    QCOMPARE(rig.counter(1, CounterTable::Ng), 0);
}

void tst_PollEngine::whatIsPlacedDuringTheInputPauseWaitsBehindTheRange_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<qint64>("at"); // ms after the type write went out
    QTest::addColumn<QList<QByteArray>>("frames");
    const QByteArray type = dwr(1, {610, 611}, {3, 0});
    const QByteArray range = dwr(1, span(612, 619), span(11, 18));
    // A write placed during the pause waits until the range has gone, then is sent with block 1
    // read after it.
    QTest::newRow("a write during the pause")
        << "write" << qint64(20 + 150 + 500)
        << QList<QByteArray>{type, range, dwr(1, {305, 306}, {1, 0}), drr(1, kBlock1)};
    // At 5 ms the type write is still waiting for its answer.
    QTest::newRow("a write while the type write is on the line")
        << "write" << qint64(5) << QList<QByteArray>{type, range, dwr(1, {305, 306}, {1, 0}), drr(1, kBlock1)};
    // The range goes to the meter the type went to, and the newly selected meter is read after it.
    QTest::newRow("a meter selection during the pause")
        << "select" << qint64(20 + 150 + 1900) << QList<QByteArray>{type, range, drr(2, kBlock1), drr(2, kBlock2)};
    // A second input-group write queues its own type and range behind the first range.
    QTest::newRow("another input group write during the pause")
        << "input" << qint64(20 + 150 + 1000)
        << QList<QByteArray>{type, range, dwr(1, {610, 611}, {5, 1}), dwr(1, span(612, 619), span(21, 28))};
}

void tst_PollEngine::whatIsPlacedDuringTheInputPauseWaitsBehindTheRange()
{
    QFETCH(QString, what);
    QFETCH(qint64, at);
    QFETCH(QList<QByteArray>, frames);
    Rig rig({1, 2});
    rig.goMonitoring();
    // Places code 105 with type values 3 and 0 and the range 11-18 as follow-up values, for the
    // selected meter.
    placeWrite(rig.ctx.poll, rig.ctx.write, {RequestCode::kWriteInputType, {3, 0}, span(11, 18), {}, 0});
    const int before = int(rig.sent().size());
    // Runs until the type write has gone out; t is when it left.
    rig.runUntilFrames(before + 1);
    const qint64 t = rig.clock.elapsedMs();
    rig.clock.advance(at);
    if (what == u"write")
        placeWrite(rig.ctx.poll, rig.ctx.write, {RequestCode::kWriteAutoTuning, {1, 0}, {}, {}, 0});
    else if (what == u"select")
        QVERIFY(rig.engine->selectMeter(2));
    else
        placeWrite(rig.ctx.poll, rig.ctx.write, {RequestCode::kWriteInputType, {5, 1}, span(21, 28), {}, 0});
    rig.runUntilFrames(before + int(frames.size()));
    QCOMPARE(rig.port.frames().mid(before), frames);
    // The range write keeps its time: 2000 ms after the type write's answer.
    QCOMPARE(rig.sent().value(before + 1).first, t + 20 + 150 + 2000 + 50);
    // In every case the status message is empty at the end.
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), QString());
}

void tst_PollEngine::writeWithAValueNoRegisterHoldsIsNotSent_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("followUp");
    // 70000, -32769 and 65536 each lie outside what four hex digits hold, whether read as signed
    // or unsigned.
    QTest::newRow("set values, 70000") << 109 << QList<int>{1, 1500, 70000, 2500} << QList<int>{};
    QTest::newRow("PID, -32769") << 107 << (QList<int>(26, 0) << -32769) << QList<int>{};
    // Not even the type goes out when its range cannot follow.
    QTest::newRow("input range, 65536") << 105 << QList<int>{3, 0} << QList<int>{9999, -1999, 1, 65536, 0, 0, 0, 0};
}

void tst_PollEngine::writeWithAValueNoRegisterHoldsIsNotSent()
{
    QFETCH(int, code);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, followUp);
    Rig rig({1});
    rig.goMonitoring();
    placeWrite(rig.ctx.poll, rig.ctx.write, {code, values, followUp, {}, 0});
    const int before = int(rig.sent().size());
    // Two frames are enough to see that the refused write is replaced by block reads.
    rig.runUntilFrames(before + 2);
    // The meter's own values are read back instead; nothing is written.
    QCOMPARE(rig.port.frames().mid(before), (QList<QByteArray>{drr(1, kBlock1), drr(1, kBlock2)}));
    QCOMPARE(rig.meters.writesTo(1).size(), 0);
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage),
             QStringLiteral("Write request holds a value no register can hold: not sent"));
}

void tst_PollEngine::closeWhileRequestIsOut_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<qint64>("closedAfter");
    // An answered read closes once its reply has settled (20 + 150 ms). A silent one closes at its
    // time-out turn, one time-out plus 50 ms.
    QTest::newRow("the reply closes") << true << qint64(20 + 150);
    QTest::newRow("the time-out turn closes") << false << kMonitorTimeout + 50;
}

void tst_PollEngine::closeWhileRequestIsOut()
{
    QFETCH(bool, answered);
    QFETCH(qint64, closedAfter);
    Rig rig({1});
    rig.goMonitoring();
    QSignalSpy online(rig.engine.get(), &PollEngine::onlineChanged);
    rig.meters.setSilent(1, !answered);
    rig.meters.setRegister(1, 1, 999); // in the reply to the read that the close overtakes
    // One more read completes and stores the meter's usual PV of 1 before the close is asked for.
    rig.runUntilFrames(int(rig.sent().size()) + 1);
    const QString storedPv = rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv);
    QCOMPARE(storedPv, QStringLiteral("1"));
    const int ok = rig.counter(1, CounterTable::Ok);

    // While connected, the command does not close at once. The port stays open until the request
    // on the line is settled or has timed out.
    rig.engine->portCommand();
    QVERIFY(rig.port.isOpen());
    QVERIFY(rig.engine->linkOpen());
    // Advances to one millisecond short of the close, then across it.
    rig.clock.advance(closedAfter - 1);
    QVERIFY(rig.port.isOpen());
    rig.clock.advance(1);
    QVERIFY(!rig.port.isOpen());
    QVERIFY(!rig.engine->linkOpen());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QCOMPARE(online.size(), 1);
    QCOMPARE(online.first().first().toBool(), false);
    // The closing reply is not stored.
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv), storedPv);
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok);
    const int frames = int(rig.port.frames().size());
    rig.clock.advance(5000);
    QCOMPARE(int(rig.port.frames().size()), frames);
    // The silent case records its last time-out; the answered case records none.
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), answered ? 0 : 1);
}

void tst_PollEngine::closeBeforeAnyMeterAnsweredClosesAtOnce()
{
    // Meter 9 is not in the roster, so the identify pass is still checking when the command comes.
    Rig rig({1, 2}, {9});
    rig.engine->portCommand();
    rig.clock.advance(100); // "WHO" to meter 1 is on the line
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), LinkStatusPresenter::kChecking);
    // Before any meter has answered, the command closes at once. The unanswered WHO counts no
    // time-out.
    rig.engine->portCommand();
    QVERIFY(!rig.port.isOpen());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), QString()); // the check is over
    QVERIFY(rig.engine->idle());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QVERIFY(!rig.engine->linkOpen());
    QCOMPARE(PortCaptions::forLink(rig.engine->linkOpen()).button, PortCaptions::kButtonOpen);
    QCOMPARE(rig.port.frames().size(), 1);
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 0); // a closed line has no time-out
}

void tst_PollEngine::replyVerdicts_data()
{
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("ng");
    QTest::addColumn<int>("sumError");

    QByteArray good = FakeMeterLine::identifyReply(1, "0033", 0);
    QTest::newRow("good identify STD") << 0 << good << 1 << 0 << 0;
    QTest::newRow("refused") << 0 << framed("01WHO,NG") << 0 << 1 << 0;
    QByteArray sum = FakeMeterLine::identifyReply(1, "0033", 2);
    QTest::newRow("SUM good") << 2 << sum << 1 << 0 << 0;
    QByteArray bad = sum;
    // Flips the character three from the end, the last checksum character before CR LF, between
    // '0' and '1' so the checksum no longer matches.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    QTest::newRow("SUM wrong checksum") << 2 << bad << 0 << 0 << 1;
    QTest::newRow("STD does not look at a checksum") << 0 << bad << 1 << 0 << 0;
}

void tst_PollEngine::replyVerdicts()
{
    QFETCH(int, checksumLength);
    QFETCH(QByteArray, reply);
    QFETCH(int, ok);
    QFETCH(int, ng);
    QFETCH(int, sumError);

    Rig rig({1}, {1}, checksumLength);
    // The first WHO gets the scripted reply after 20 ms; the next request gets no reply.
    rig.script = {FakeSerialPort::Reply{reply, 20}, std::nullopt};
    rig.engine->portCommand();
    rig.runUntilFrames(2);
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok);
    QCOMPARE(rig.counter(1, CounterTable::Ng), ng);
    QCOMPARE(rig.counter(1, CounterTable::SumError), sumError);
    QCOMPARE(MeterStatusTable(rig.ctx.tables.meters).text(1, MeterStatusTable::ColComState),
             ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    // A failure repeats the same request at once; a good identify of the only meter goes on to block 1.
    const Sent s = rig.sent();
    // Either verdict brings the next send at 50 + 20 + 150 + 50 = 270 ms. A good reply moves on to
    // block 1, and a refused or bad one repeats the WHO. Neither counts as a time-out.
    QCOMPARE(s[1].first, 50 + 20 + 150 + 50);
    QCOMPARE(s[1].second, ok ? drr(1, kBlock1, checksumLength) : who(1, checksumLength));
    QCOMPARE(rig.ctx.poll.TimeoutCount, 0);
    // A failed reply discards the port's waiting input before the repeat.
    if (!ok)
        QVERIFY(rig.port.discards() > 0);
}

void tst_PollEngine::splitReplyIsAssembledOnce()
{
    Rig rig({1});
    rig.goMonitoring();
    // The next read gets no scripted reply, so the two pieces below are its only answer.
    rig.script = {std::nullopt};
    rig.runUntilFrames(int(rig.sent().size()) + 1); // this read gets its reply by hand
    const qint64 t = rig.clock.elapsedMs();
    const int logRows = rig.ctx.log.rows();
    // Two pieces, the second after the first settle has read the first.
    const QByteArray reply = FakeMeterLine::readReply(1, span(1000, 1018), 0);
    // 40 bytes come at t + 10, and the first settle ends at t + 160. The rest comes at t + 200,
    // and the next send follows 150 + 50 ms later.
    rig.port.receiveLater(reply.left(40), 10);
    rig.port.receiveLater(reply.mid(40), 200);
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 1);
    QCOMPARE(rig.sent().last(), (QPair<qint64, QByteArray>{t + 200 + 150 + 50, drr(1, kMonitor)}));
    // Three log rows: each piece as its own Recv row, then the next Send.
    QCOMPARE(rig.ctx.log.rows() - logRows, 3);
    QCOMPARE(rig.ctx.log.bytes(logRows), reply.left(40));
    QCOMPARE(rig.ctx.log.bytes(logRows + 1), reply.mid(40));
    QCOMPARE(rig.counter(1, CounterTable::Ng), 0);
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 0);
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColSpd), QStringLiteral("1018"));
}

void tst_PollEngine::settleHoldsInputAndReadsTheWholeReply()
{
    Rig rig({1});
    rig.goMonitoring();
    rig.script = {std::nullopt};
    rig.runUntilFrames(int(rig.sent().size()) + 1); // this read gets its reply by hand
    const qint64 t = rig.clock.elapsedMs();
    const int logRows = rig.ctx.log.rows();
    const int holds = rig.port.holds();
    QSignalSpy arrived(&rig.port, &SerialPort::dataArrived);
    // One byte a millisecond, as a paced line hands it over; all of it lands inside the settle.
    const QByteArray reply = FakeMeterLine::readReply(1, span(1000, 1018), 0);
    // The reply must have fewer bytes than the settle has milliseconds, so at one byte per
    // millisecond all of it arrives inside the settle.
    QVERIFY(reply.size() < PollEngine::kSettleMs);
    for (int i = 0; i < reply.size(); ++i)
        rig.port.receiveLater(reply.mid(i, 1), 10 + i);
    // At t + 10 the first byte arrives, dataArrived fires, and the engine holds the port's input
    // for the settle.
    rig.clock.advance(10);
    QCOMPARE(arrived.count(), 1);
    QVERIFY(rig.port.inputHeld());
    QCOMPARE(rig.port.holds(), holds + 1);
    rig.clock.advance(int(reply.size()));
    QCOMPARE(arrived.count(), 1); // the rest waited in the port
    // pendingInput counts every byte, the first one included, because held input has not been read
    // yet.
    QCOMPARE(rig.port.pendingInput(), int(reply.size()));

    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 1);
    // After the settle the hold is released without a second hold, and the reply is read as one
    // chunk.
    QVERIFY(!rig.port.inputHeld());
    QCOMPARE(rig.port.holds(), holds + 1);
    QCOMPARE(rig.ctx.log.rows() - logRows, 2); // one "Recv" chunk, then the next "Send"
    QCOMPARE(rig.ctx.log.bytes(logRows), reply);
    QCOMPARE(rig.sent().last(), (QPair<qint64, QByteArray>{t + 10 + 150 + 50, drr(1, kMonitor)}));
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColSpd), QStringLiteral("1018"));
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 0);
}

void tst_PollEngine::twoFramesInOneChunk()
{
    Rig rig({1, 2});
    rig.goMonitoring();
    rig.clock.advance(rig.clock.msToNextTimer()); // the fake line's reply to meter 1 arrives: settle starts
    const int ok = rig.counter(1, CounterTable::Ok);
    const int okOther = rig.counter(2, CounterTable::Ok);
    // A second, complete frame and the start of a third in the same chunk.
    const QByteArray extra = FakeMeterLine::readReply(2, span(2000, 2018), 0);
    rig.port.receive(extra
                     + "\x02"
                       "02DRR,OK,00");
    // When the settle ends, meter 1's reply is taken and meter 2's complete frame is dropped. The
    // start of the third frame stays in the reply buffer.
    rig.clock.advance(PollEngine::kSettleMs);
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok + 1);
    // Only the request on the line was answered: the extra frame was not stored for the next meter.
    QCOMPARE(rig.counter(2, CounterTable::Ok), okOther);
    QVERIFY(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColNpv) != QStringLiteral("2003"));
    QCOMPARE(rig.engine->replyBuffer().frame(),
             QByteArray("\x02"
                        "02DRR,OK,00"));
    rig.clock.advance(PollEngine::kSendMs);
    QCOMPARE(rig.port.frames().last(), drr(2, kMonitor));
    QCOMPARE(rig.engine->replyBuffer().size(), 0); // the turn emptied it
}

void tst_PollEngine::refusalCountsBeforeItsLineFeed()
{
    Rig rig({1});
    rig.goMonitoring();
    // A refusal without its CR LF is already judged NG when the settle ends.
    rig.script = {FakeSerialPort::Reply{QByteArray("\x02"
                                                   "01DRR,NG"),
                                        20}};
    rig.runUntilFrames(int(rig.sent().size()) + 1);
    const qint64 t = rig.clock.elapsedMs();
    rig.clock.advance(20 + 150);
    QCOMPARE(rig.counter(1, CounterTable::Ng), 1);
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColComsts), QStringLiteral("NG"));
    // The same request goes again at once; the late CR LF is discarded with the input.
    QVERIFY(rig.port.discards() > 0);
    rig.runUntilFrames(int(rig.sent().size()) + 1);
    // The repeat leaves one good exchange after the refused request: 20 + 150 + 50 = 220.
    QCOMPARE(rig.sent().last(), (QPair<qint64, QByteArray>{t + 220, drr(1, kMonitor)}));
}

void tst_PollEngine::overlongTextCountsOneNg_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("ng");
    // Up to 512 bytes without a frame end, the engine keeps collecting. Anything longer counts as
    // one NG, however far past 512 it goes.
    QTest::newRow("512 bytes: still collecting") << 512 << 0;
    QTest::newRow("513 bytes: one NG") << 513 << 1;
    QTest::newRow("600 bytes: still one NG") << 600 << 1;
}

void tst_PollEngine::overlongTextCountsOneNg()
{
    QFETCH(int, length);
    QFETCH(int, ng);
    Rig rig({1});
    rig.goMonitoring();
    rig.script = {FakeSerialPort::Reply{QByteArray(length, 'x'), 20}};
    rig.runUntilFrames(int(rig.sent().size()) + 1);
    rig.clock.advance(20 + 150);
    QCOMPARE(rig.counter(1, CounterTable::Ng), ng);
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 0);
}

void tst_PollEngine::timeoutDuringSettle_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("timeOver");
    QTest::newRow("a whole reply drops the time-out") << FakeMeterLine::readReply(1, kMonitor, 0) << 0;
    QTest::newRow("a part of a reply lets it run after the settle") << QByteArray("\x02"
                                                                                  "01DRR,OK,0001")
                                                                    << 1;
}

void tst_PollEngine::timeoutDuringSettle()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, timeOver);
    Rig rig({1});
    rig.goMonitoring();
    // The reply starts 100 ms before the time-out, whose turn then falls inside the settle.
    const int delay = int(kMonitorTimeout) - 100;
    rig.script = {FakeSerialPort::Reply{reply, delay}};
    rig.runUntilFrames(int(rig.sent().size()) + 1);
    const qint64 t = rig.clock.elapsedMs();
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 1);
    // A whole reply cancels the time-out. A partial one lets it fire after the settle, counting
    // one TimeOver.
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), timeOver);
    // Either way the next turn follows the settle, not the time-out inside it.
    QCOMPARE(rig.sent().last(), (QPair<qint64, QByteArray>{t + delay + 150 + 50, drr(1, kMonitor)}));
}

void tst_PollEngine::replyAfterItsTimeout_data()
{
    QTest::addColumn<int>("afterTimeout");
    QTest::addColumn<QList<qint64>>("offsets");
    QTest::addColumn<QList<int>>("meters");
    QTest::addColumn<bool>("taken");
    // w is the bare time-out, without the 50 ms send delay.
    const qint64 w = kMonitorTimeout;
    // Before the re-send nothing is on the line: the answer is dropped, and the turn that fell due
    // during the settle runs right after it.
    QTest::newRow("between time-out and re-send") << 30 << QList<qint64>{w + 30 + 150} << QList<int>{2} << false;
    // After the re-send: taken as the answer to the re-sent request, which asks the same.
    QTest::newRow("after the re-send") << 60 << QList<qint64>{w + 50, w + 60 + 150 + 50} << QList<int>{2, 1} << true;
}

void tst_PollEngine::replyAfterItsTimeout()
{
    QFETCH(int, afterTimeout);
    QFETCH(QList<qint64>, offsets);
    QFETCH(QList<int>, meters);
    QFETCH(bool, taken);
    Rig rig({1, 2});
    rig.goMonitoring();
    // Meter 2's next read is answered late; its re-send gets no answer of its own.
    rig.script = {
        FakeSerialPort::Reply{FakeMeterLine::readReply(2, span(3000, 3018), 0), int(kMonitorTimeout) + afterTimeout},
        std::nullopt};
    rig.runUntilFrames(int(rig.sent().size()) + 1);
    const int ok = rig.counter(2, CounterTable::Ok);
    const qint64 t = rig.clock.elapsedMs();
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + int(offsets.size()));
    Sent expected;
    for (int i = 0; i < offsets.size(); ++i)
        expected.append({t + offsets[i], drr(meters[i], kMonitor)});
    QCOMPARE(rig.sent().mid(before), expected);
    // Either way meter 2 has one TimeOver. Only the dropped case counts a stray frame and leaves
    // TimeoutCount at 1.
    QCOMPARE(rig.counter(2, CounterTable::TimeOver), 1);
    QCOMPARE(rig.counter(2, CounterTable::Ok), ok + (taken ? 1 : 0));
    QCOMPARE(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColNpv) == QStringLiteral("3003"), taken);
    QCOMPARE(rig.engine->strayFrames(), taken ? 0 : 1);
    QCOMPARE(rig.ctx.poll.TimeoutCount, taken ? 0 : 1);
}

void tst_PollEngine::shortReplyRepeatsTheRequest()
{
    Rig rig({1});
    rig.goMonitoring();
    const QByteArray shortReply = FakeMeterLine::readReply(1, span(4000, 4009), 0); // 10 of 19 values
    rig.script = {FakeSerialPort::Reply{shortReply, 20}};
    const int ok = rig.counter(1, CounterTable::Ok);
    const int before = int(rig.sent().size());
    rig.runUntilFrames(before + 2);
    // A short reply is good but incomplete, so the same read is sent again.
    QCOMPARE(rig.port.frames().mid(before), (QList<QByteArray>{drr(1, kMonitor), drr(1, kMonitor)}));
    // The values present were stored, the rest kept; the frame counted as a good exchange.
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColInp), QStringLiteral("4000"));
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColAlmsts), QStringLiteral("4009"));
    // ErrSts is the 11th value, past the ten sent, so it keeps its earlier reading.
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColErrsts), QStringLiteral("17"));
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok + 2); // the read already on the line, and the short one
}

void tst_PollEngine::rtsFramesEachRequestWithNul()
{
    Rig rig({1});
    rig.ctx.settings.RtsControl = QStringLiteral("ON");
    rig.engine->portCommand();
    // Two frames: WHO, then block 1's read.
    rig.runUntilFrames(2);
    rig.clock.advance(200); // block 1's request has left by then
    const auto& w = rig.port.writes();
    QCOMPARE(w.size(), 4);
    for (int i : {0, 2}) {
        QVERIFY(w[i].rts);
        QCOMPARE(w[i + 1].bytes, QByteArray(1, '\0'));
        QVERIFY(w[i + 1].rts);
        // Each NUL is written at the same clock time as its frame.
        QCOMPARE(w[i + 1].ms, w[i].ms);
    }
    QCOMPARE(w[0].bytes, who(1));
    // RTS rises and falls once for each request.
    QCOMPARE(rig.port.rtsChanges(), (QList<bool>{true, false, true, false}));
}

void tst_PollEngine::openFailureKeepsLinkClosed()
{
    Rig rig({1});
    QSignalSpy reset(rig.engine.get(), &PollEngine::trendResetRequested);
    rig.port.failNextOpen(SerialPort::OpenError::InUse, QStringLiteral("Device or resource busy"));
    rig.engine->portCommand();
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), QStringLiteral("Device or resource busy"));
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QVERIFY(!rig.engine->linkOpen());
    QCOMPARE(PortCaptions::forLink(rig.engine->linkOpen()).button, PortCaptions::kButtonOpen);
    QCOMPARE(rig.port.device(), QStringLiteral("/dev/fake"));
    // A failed open leaves no timer armed, so msToNextTimer gives -1.
    QCOMPARE(rig.clock.msToNextTimer(), -1);
    // Every open resets the trend and the save point, also one that fails.
    QCOMPARE(reset.size(), 1);
    // The next command tries again.
    rig.engine->portCommand();
    QVERIFY(rig.port.isOpen());
    QCOMPARE(reset.size(), 2);
    rig.runUntilFrames(1);
    QCOMPARE(rig.port.frames().first(), who(1));
}

void tst_PollEngine::vanishedPortClosesOnceAndKeepsData()
{
    Rig rig({1, 2});
    rig.goMonitoring();
    rig.clock.advance(100);
    QSignalSpy online(rig.engine.get(), &PollEngine::onlineChanged);
    const int logRows = rig.ctx.log.rows();
    const QString pv = rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv);
    const int ok = rig.counter(1, CounterTable::Ok);

    // The device goes away in mid-session. The engine closes once, shows the device and error
    // text, and keeps what it gathered.
    rig.port.loseDevice(QStringLiteral("Input/output error"));
    QCOMPARE(online.size(), 1);
    QCOMPARE(online.first().first().toBool(), false);
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage),
             QStringLiteral("Port /dev/fake lost: Input/output error"));
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QVERIFY(!rig.engine->linkOpen());
    // After that, nothing more is logged, stored or counted, and no timer is left.
    rig.clock.advance(10000);
    QCOMPARE(online.size(), 1);
    QCOMPARE(rig.ctx.log.rows(), logRows);
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv), pv);
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok);
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 0);
    QCOMPARE(rig.clock.msToNextTimer(), -1);
}

void tst_PollEngine::meterSelection_data()
{
    QTest::addColumn<bool>("afterPass");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("accepted");
    // Rows count from 1. Only a row whose meter answered the identify pass is accepted, and no row
    // before the pass.
    QTest::newRow("before any meter answered") << false << 1 << false;
    QTest::newRow("a meter that did not answer") << true << 2 << false;
    QTest::newRow("past the last row") << true << 4 << false;
    QTest::newRow("row 0") << true << 0 << false;
    QTest::newRow("an answering meter") << true << 3 << true;
}

void tst_PollEngine::meterSelection()
{
    QFETCH(bool, afterPass);
    QFETCH(int, row);
    QFETCH(bool, accepted);
    Rig rig({1, 5, 7}, {1, 7});
    QSignalSpy restart(rig.engine.get(), &PollEngine::trendRestartRequested);
    if (afterPass)
        rig.goMonitoring();
    const int before = int(rig.sent().size());
    QCOMPARE(rig.engine->selectMeter(row), accepted);
    // Before the pass TargetMeter is still 0. After it, TargetMeter is the first answering meter,
    // 1, or meter 7 once row 3 is accepted.
    QCOMPARE(rig.ctx.poll.TargetMeter, afterPass ? (accepted ? 7 : 1) : 0);
    QCOMPARE(restart.size(), accepted ? 1 : 0);
    if (!accepted)
        return;
    // SelectedIndex is meter 7's 0-based roster index.
    QCOMPARE(rig.ctx.poll.SelectedIndex, 2);
    // An accepted selection asks for a trend restart and reads all four blocks of the new meter
    // again.
    rig.runUntilFrames(before + 4);
    QCOMPARE(rig.port.frames().mid(before),
             (QList<QByteArray>{drr(7, kBlock1), drr(7, kBlock2), drr(7, kBlock3), drr(7, kBlock4)}));
}

void tst_PollEngine::parameterMapNeverMixesTwoMeters()
{
    Rig rig({1, 2});
    // Register 614 differs between the meters, so a value left over from the wrong meter would
    // show.
    rig.meters.setRegister(1, 614, 1);
    rig.meters.setRegister(2, 614, 2);
    rig.goMonitoring();
    const ParameterMap& map = rig.ctx.parameters;
    QVERIFY(map.holdsAllOf(1));
    QCOMPARE(map.number(614), std::optional<qint64>(1));

    QVERIFY(rig.engine->selectMeter(2));
    // Selecting meter 2 drops the map's hold at once, before any of meter 2's blocks arrive.
    QVERIFY(!map.holdsAllOf(2));
    // Block 1 of meter 2 is in, block 2 on the line: nothing of meter 1 is left beside it.
    while (rig.port.frames().last() != drr(2, kBlock2))
        QVERIFY(rig.clock.advanceToNextTimer());
    QCOMPARE(map.meter(), 2);
    QVERIFY(!map.holdsAllOf(2) && !map.holdsAllOf(1));
    QCOMPARE(map.number(1), std::optional<qint64>(1));
    // Registers outside block 1 read empty: the map holds only what meter 2 has given so far.
    QCOMPARE(map.number(614), std::nullopt);
    QCOMPARE(map.number(506), std::nullopt);
    // Waits until a read of 19 registers from 0610 goes out; by then every block of meter 2 has
    // been stored.
    while (rig.port.frames().last().mid(3, 11) != "DRR,19,0610")
        QVERIFY(rig.clock.advanceToNextTimer());
    QVERIFY(map.holdsAllOf(2));
    QCOMPARE(map.number(614), std::optional<qint64>(2));
    QCOMPARE(map.number(506), std::optional<qint64>(506));
}

void tst_PollEngine::rosterChangeDuringIdentifyPass_data()
{
    QTest::addColumn<QList<int>>("newRoster");
    QTest::addColumn<QByteArray>("nextFrame"); // empty: nothing is sent
    // The reply of meter 4 on the line is taken for the entry at the kept poll index, meter 2: the pass
    // ends and meter 2, the new first entry, becomes the selected meter.
    QTest::newRow("shorter roster") << QList<int>{2} << drr(2, kBlock1);
    QTest::newRow("empty roster") << QList<int>{} << QByteArray();
}

void tst_PollEngine::rosterChangeDuringIdentifyPass()
{
    QFETCH(QList<int>, newRoster);
    QFETCH(QByteArray, nextFrame);
    Rig rig({1, 2, 3, 4}, {1, 2, 3, 4});
    QSignalSpy rosterChanged(rig.engine.get(), &PollEngine::rosterChanged);
    rig.engine->portCommand();
    rig.runUntilFrames(4); // "WHO" to meter 4, index 3, is on the line
    MeterRoster r;
    for (int a : newRoster)
        r.add(a, QString());
    // The roster changes while meter 4's WHO is unanswered. The poll index must end up inside the
    // new roster.
    rig.engine->applyRosterChange(r);
    QCOMPARE(rosterChanged.size(), 1);
    QVERIFY(rig.ctx.poll.PollIndex <= qMax(0, rig.ctx.tables.roster.LastIndex()));
    rig.clock.advance(5000);
    const QList<QByteArray> after = rig.port.frames().mid(4);
    if (nextFrame.isEmpty()) {
        // An empty roster sends nothing more and closes the port with the no-usable-meter message.
        QVERIFY(after.isEmpty());
        QVERIFY(!rig.port.isOpen());
        QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage),
                 QStringLiteral("No usable meter in the roster"));
        return;
    }
    QVERIFY(!after.isEmpty());
    QCOMPARE(after.first(), nextFrame);
    // f.mid(1, 2) is the two-digit address after STX; every frame after the change goes to meter
    // 2.
    for (const QByteArray& f : after)
        QCOMPARE(f.mid(1, 2), QByteArray("02"));
}

void tst_PollEngine::parameterWindowRefresh_data()
{
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("open") << true;
    QTest::newRow("closed") << false;
}

void tst_PollEngine::parameterWindowRefresh()
{
    QFETCH(bool, windowOpen);
    Rig rig({1});
    rig.ctx.ParameterWindowOpen = windowOpen;
    QSignalSpy refresh(rig.engine.get(), &PollEngine::parameterReadComplete);
    rig.engine->portCommand();
    rig.runUntilFrames(5); // WHO, 21, 22, 23, 24 on the line
    QVERIFY(refresh.isEmpty());
    // The refresh fires once block 4's answer is in, and only when the parameter window is marked
    // open.
    rig.runUntilFrames(6);
    QCOMPARE(refresh.size(), windowOpen ? 1 : 0);
}

void tst_PollEngine::staleRequestsDoNotSurviveReopen()
{
    Rig rig({1, 2});
    rig.goMonitoring();
    rig.meters.setSilent(2);
    rig.runUntilFrames(int(rig.sent().size()) + 2); // meter 2 timed out once, its re-send is out
    rig.clock.advance(kMonitorTimeout);             // and timed out again: two in a row
    QCOMPARE(rig.ctx.poll.TimeoutCount, 2);
    rig.ctx.write.Values = {1, 2};
    rig.ctx.poll.PendingCode = 102;
    rig.engine->portCommand(); // connected: the next turn closes, with the write still pending
    rig.clock.advance(1000);
    QVERIFY(!rig.port.isOpen());

    // clearWrites empties the fake port's record, so frames() below shows only the new session.
    rig.port.clearWrites();
    rig.meters.setSilent(2, false);
    rig.script = {std::nullopt}; // meter 1 misses the first "WHO" of the new pass
    rig.engine->portCommand();
    rig.runUntilFrames(4);
    // The old session's pending write is gone. Meter 1's missed WHO is repeated, and Responding is
    // rebuilt from the new pass.
    QCOMPARE(rig.port.frames(), (QList<QByteArray>{who(1), who(1), who(2), drr(1, kBlock1)}));
    QCOMPARE(rig.ctx.tables.roster.Responding, (QList<bool>{true, true}));
}

void tst_PollEngine::rtsStaysUpUntilTheLastByteHasLeft_data()
{
    QTest::addColumn<QString>("baud");
    QTest::newRow("9600") << QStringLiteral("9600");
    QTest::newRow("1200") << QStringLiteral("1200");
}

void tst_PollEngine::rtsStaysUpUntilTheLastByteHasLeft()
{
    QFETCH(QString, baud);
    Rig rig({1});
    rig.ctx.settings.RtsControl = QStringLiteral("ON");
    rig.ctx.settings.Baudrate = baud;
    rig.port.setTransmitRate(baud.toInt());
    rig.goMonitoring(); // WHO, the four blocks (block 2 the longest request) and one monitoring read
    // 10 bits per character: about 1.04 ms at 9600 baud and 8.33 ms at 1200.
    const double characterMs = 10 * 1000.0 / baud.toInt();
    // Until the monitoring read has left; its answer comes 20 ms after that.
    rig.clock.advance(qint64(std::ceil(107 * characterMs + characterMs)) + 2);

    const auto& w = rig.port.writes();
    const auto rts = rig.port.rtsTimeline();
    int requests = 0;
    // Each write that is not a NUL is a request, and the write after it must be its NUL.
    for (int i = 0; i + 1 < w.size(); ++i) {
        if (w[i].bytes == QByteArray(1, '\0'))
            continue;
        ++requests;
        QCOMPARE(w[i + 1].bytes, QByteArray(1, '\0'));
        // RTS went up right before the frame and came down only once the NUL had left, within a
        // character of it.
        const qsizetype up = rts.indexOf(QPair<qint64, bool>{w[i].ms, true});
        QVERIFY2(up >= 0 && up + 1 < rts.size(), qPrintable(QString::number(i)));
        const QPair<qint64, bool> down = rts[up + 1];
        QVERIFY(!down.second);
        QVERIFY2(
            down.first >= w[i + 1].leftMs,
            qPrintable(QStringLiteral("RTS down at %1, last byte left at %2").arg(down.first).arg(w[i + 1].leftMs)));
        QVERIFY(down.first <= w[i + 1].leftMs + characterMs + 1);
    }
    QCOMPARE(requests, 6);
}

void tst_PollEngine::slowLineReachesMonitoring_data()
{
    QTest::addColumn<QString>("settings");
    QTest::newRow("1200,N,8,1") << QStringLiteral("1200,N,8,1");
    QTest::newRow("2400,N,8,1") << QStringLiteral("2400,N,8,1");
    QTest::newRow("2400,E,7,2") << QStringLiteral("2400,E,7,2");
    QTest::newRow("4800,O,8,2 with RTS") << QStringLiteral("4800,O,8,2,RTS");
}

void tst_PollEngine::slowLineReachesMonitoring()
{
    QFETCH(QString, settings);
    const QStringList parts = settings.split(u',');
    const int baud = parts[0].toInt();
    // Start bit, data bits, a parity bit unless N, and stop bits: 2400,E,7,2 gives 1 + 7 + 1 + 2 =
    // 11.
    const int bits = 1 + parts[2].toInt() + (parts[1] == u"N" ? 0 : 1) + parts[3].toInt();
    Rig rig({1, 2}, {1});
    rig.ctx.settings.Baudrate = parts[0];
    rig.ctx.settings.ParityBit = parts[1];
    rig.ctx.settings.DataBit = parts[2];
    rig.ctx.settings.StopBit = parts[3];
    const bool rts = parts.size() > 4;
    if (rts)
        rig.ctx.settings.RtsControl = QStringLiteral("ON");
    rig.port.setTransmitRate(baud, bits);
    // The meter answers at the line's pace too: its answer ends one wire time after it starts.
    rig.meters.setDelay(20);
    // Wraps the fake meters so that each reply's delay also covers its own wire time at this line
    // rate.
    rig.port.setResponder([&rig, baud, bits](const QByteArray& request) -> std::optional<FakeSerialPort::Reply> {
        auto reply = rig.meters(request);
        if (!reply)
            return reply;
        // Delivered in one piece when its last byte has arrived: the latest a host may see it.
        reply->delayMs += int(std::ceil(reply->bytes.size() * bits * 1000.0 / baud));
        return reply;
    });
    rig.goMonitoring();

    // Every block was read once, nothing timed out but the silent meter 2's identify.
    QList<QByteArray> reads;
    for (const QByteArray& f : rig.port.frames())
        reads.append(f.left(14));
    // The first four frames are WHO to meter 1 and three tries to meter 2.
    QCOMPARE(reads.mid(4),
             (QList<QByteArray>{drr(1, kBlock1).left(14), drr(1, kBlock2).left(14), drr(1, kBlock3).left(14),
                                drr(1, kBlock4).left(14), drr(1, kMonitor).left(14)}));
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 0);
    QCOMPARE(rig.counter(2, CounterTable::TimeOver), 3);
    // The silent meter was asked again after 500 ms plus the wire time of "WHO" and of its answer.
    const Sent s = rig.sent();
    // At 1200,N,8,1 without RTS: ceil(30 × 10 × 1000 / 1200) = 250, giving 750 ms.
    const qint64 expectedTimeout = 500 + qint64(std::ceil((8 + (rts ? 1 : 0) + 22) * bits * 1000.0 / baud));
    // s[1] and s[2] are meter 2's first two WHO tries, one time-out plus the 50 ms send delay
    // apart.
    QCOMPARE(s[2].first - s[1].first, expectedTimeout + 50);
}

void tst_PollEngine::strayFramesAreDropped_data()
{
    QTest::addColumn<QByteArray>("early"); // what arrives with meter 2's answer to its read
    QTest::addColumn<QByteArray>("late");  // what arrives after meter 1's read has gone out
    QTest::addColumn<int>("strays");
    const QByteArray answer2 = FakeMeterLine::readReply(2, span(2000, 2018), 0);
    // The cut falls one byte before ",OK", so the second copy is split inside its header.
    const qsizetype cut = answer2.indexOf(",OK") - 1;
    // Each row must yield exactly one stray frame, with the rest of the exchange clean.
    QTest::newRow("an answer given twice") << answer2 << answer2 << 1;
    QTest::newRow("the second answer split") << answer2 + answer2.left(cut) << answer2.mid(cut) << 1;
    QTest::newRow("another command's answer") << answer2 << FakeMeterLine::writeAck(1, 0) << 1;
    QTest::newRow("a refusal of another meter") << answer2 << FakeMeterLine::refusal(2, "DRR", 0) << 1;
    QTest::newRow("garbage ending in LF") << answer2 << QByteArray("\x02xyz\r\n") << 1;
}

void tst_PollEngine::strayFramesAreDropped()
{
    QFETCH(QByteArray, early);
    QFETCH(QByteArray, late);
    QFETCH(int, strays);
    Rig rig({1, 2});
    rig.meters.setRegister(1, 1, 111); // meter 1's PV
    rig.goMonitoring();
    // Meter 2's answer comes with more behind it; the rest arrives once meter 1's read is out.
    rig.script = {FakeSerialPort::Reply{early, 20}};
    rig.runUntilFrames(int(rig.port.frames().size()) + 1);
    QCOMPARE(rig.port.frames().last(), drr(2, kMonitor));
    rig.runUntilFrames(int(rig.port.frames().size()) + 1);
    QCOMPARE(rig.port.frames().last(), drr(1, kMonitor));
    rig.port.receiveLater(late, 5);
    const int ok1 = rig.counter(1, CounterTable::Ok);
    rig.runUntilFrames(int(rig.port.frames().size()) + 1);

    QCOMPARE(rig.engine->strayFrames(), strays);
    // Meter 1's own answer came after the stray bytes and was taken.
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv), QStringLiteral("111"));
    QCOMPARE(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColNpv), QStringLiteral("2003"));
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok1 + 1);
    // Neither meter counts an NG, a time-out or a checksum error.
    for (int c : {CounterTable::Ng, CounterTable::TimeOver, CounterTable::SumError})
        QCOMPARE(rig.counter(1, CounterTable::Counter(c)) + rig.counter(2, CounterTable::Counter(c)), 0);
}

void tst_PollEngine::parameterResultsGoToTheAddressedRow()
{
    Rig rig({1, 2});
    rig.goMonitoring();
    rig.runUntilFrames(int(rig.port.frames().size()) + 1);
    QCOMPARE(rig.port.frames().last(), drr(2, kMonitor)); // the poll index stands at meter 2
    const int ok1 = rig.counter(1, CounterTable::Ok);
    const int ok2 = rig.counter(2, CounterTable::Ok);
    // Asks for block 1 of the selected meter 1 while the poll index stands at meter 2.
    rig.ctx.poll.PendingCode = RequestCode::kParamBlock1;
    rig.meters.setSilent(1);
    rig.runUntilFrames(int(rig.port.frames().size()) + 3);
    QCOMPARE(rig.port.frames().mid(rig.port.frames().size() - 3),
             (QList<QByteArray>{drr(1, kBlock1), drr(1, kBlock1), drr(1, kBlock1)}));
    rig.meters.setSilent(1, false);
    rig.clock.advance(timeout(146, 146)); // block 1: 27 registers out, 27 values back
    // Meter 1 was asked and timed out; meter 2, whose turn it was, had only its own good read.
    QCOMPARE(rig.counter(1, CounterTable::TimeOver), 3);
    QCOMPARE(rig.counter(2, CounterTable::TimeOver), 0);
    QCOMPARE(MeterStatusTable(rig.ctx.tables.meters).text(1, MeterStatusTable::ColComState), QStringLiteral("NG"));
    QCOMPARE(MeterStatusTable(rig.ctx.tables.meters).text(2, MeterStatusTable::ColComState), QStringLiteral("OK"));
    QCOMPARE(rig.counter(2, CounterTable::Ok), ok2 + 1);

    // Answered, a write and the blocks read after it are counted on meter 1's row as well.
    rig.ctx.write.Values = {1, 2, 3, 4};
    rig.ctx.poll.PendingCode = RequestCode::kWriteSetValues;
    const int ok1Before = rig.counter(1, CounterTable::Ok);
    const int ok2Before = rig.counter(2, CounterTable::Ok);
    rig.runUntilFrames(int(rig.port.frames().size()) + 6);
    QCOMPARE(rig.port.frames().mid(rig.port.frames().size() - 6, 5),
             (QList<QByteArray>{dwr(1, {300, 301, 302, 303}, {1, 2, 3, 4}), drr(1, kBlock1), drr(1, kBlock2),
                                drr(1, kBlock3), drr(1, kBlock4)}));
    // Five good exchanges on meter 1's row: the write and the four blocks.
    QCOMPARE(rig.counter(1, CounterTable::Ok), ok1Before + 5);
    QCOMPARE(rig.counter(2, CounterTable::Ok), ok2Before);
    QVERIFY(rig.counter(1, CounterTable::Ok) > ok1);
}

void tst_PollEngine::silentSelectedMeterIsGivenUpAndReadAgain_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("message");
    QTest::newRow("parameter read") << RequestCode::kParamBlock1 << drr(1, kBlock1)
                                    << QStringLiteral("Meter [1] ==> No answer: parameters not read");
    QTest::newRow("PID write") << RequestCode::kWritePid
                               << dwr(1, QList<int>{104} + span(310, 318) + span(320, 328) + span(330, 337),
                                      span(1, 27))
                               << QStringLiteral("Meter [1] ==> No answer: PID settings not written");
}

void tst_PollEngine::silentSelectedMeterIsGivenUpAndReadAgain()
{
    QFETCH(int, code);
    QFETCH(QByteArray, request);
    QFETCH(QString, message);
    Rig rig({1, 2});
    rig.goMonitoring();
    rig.meters.setSilent(1);
    // 27 values, as the PID write needs.
    rig.ctx.write.Values = span(1, 27);
    rig.ctx.poll.PendingCode = code;
    // The read on the line (meter 1's), then three tries of the request, then monitoring goes on.
    const int before = int(rig.port.frames().size());
    rig.runUntilFrames(before + 8);
    const QList<QByteArray> f = rig.port.frames().mid(before);
    // Three tries, then monitoring goes on from the poll position (meter 1 is asked three times as
    // usual, then meter 2).
    QCOMPARE(f,
             (QList<QByteArray>{request, request, request, drr(1, kMonitor), drr(1, kMonitor), drr(1, kMonitor),
                                drr(2, kMonitor), drr(1, kMonitor)}));
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), message);

    // Meter 1 answers its next monitoring read: its parameters are read again, the write is not sent.
    rig.meters.setSilent(1, false);
    const int back = int(rig.port.frames().size());
    rig.runUntilFrames(back + 10);
    const QList<QByteArray> g = rig.port.frames().mid(back);
    // block1 >= 1 so that the monitoring read that found meter 1 answering again can come right
    // before the new block reads.
    const qsizetype block1 = g.indexOf(drr(1, kBlock1));
    QVERIFY(block1 >= 1);
    QCOMPARE(g[block1 - 1], drr(1, kMonitor));
    QCOMPARE(g.mid(block1, 4), (QList<QByteArray>{drr(1, kBlock1), drr(1, kBlock2), drr(1, kBlock3), drr(1, kBlock4)}));
    // The given-up write is never sent again; in the parameter-read case drr(1, kBlock1) is
    // expected anyway as part of the new block reads.
    QVERIFY(!g.contains(request) || request == drr(1, kBlock1));
    QCOMPARE(rig.meters.writesTo(1).size(), 0);
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), QString());
}

namespace {

using Kind = LinkEvent::Kind;
using Cause = LinkEvent::Cause;

// Fields not named keep their defaults, and the comparison checks them too.
LinkEvent meterEvent(Kind kind, int meter, int code = 0)
{
    return {.kind = kind, .meter = meter, .code = code};
}
// Every close event names the fake device. reason carries the error text only where the cause has
// one.
LinkEvent closed(Cause cause, const QString& reason = {})
{
    return {.kind = Kind::PortClosed, .cause = cause, .port = QStringLiteral("/dev/fake"), .reason = reason};
}
const LinkEvent kOpened{.kind = Kind::PortOpened, .port = QStringLiteral("/dev/fake")};

} // namespace

void tst_PollEngine::reportsPhasesAndEvents_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QList<LinkPhase>>("phases");
    QTest::addColumn<QList<LinkEvent>>("events");
    using P = LinkPhase;
    // A close by command goes through Closing, because a request is on the line.
    QTest::newRow("identify pass, then the port command")
        << "close" << QList<P>{P::Checking, P::Polling, P::Closing, P::Closed}
        << QList<LinkEvent>{kOpened,
                            meterEvent(Kind::MeterAnswering, 1),
                            meterEvent(Kind::MeterSilent, 5),
                            meterEvent(Kind::IdentifyGivenUp, 5),
                            meterEvent(Kind::MeterAnswering, 7),
                            closed(Cause::Command)};
    // With no answering meter the pass goes straight from Checking to Closed, never Polling.
    QTest::newRow("no meter answers") << "silent" << QList<P>{P::Checking, P::Closed}
                                      << QList<LinkEvent>{kOpened, meterEvent(Kind::MeterSilent, 1),
                                                          meterEvent(Kind::IdentifyGivenUp, 1),
                                                          closed(Cause::NoMeterAnswered)};
    QTest::newRow("port lost") << "lost" << QList<P>{P::Checking, P::Polling, P::Closed}
                               << QList<LinkEvent>{kOpened, meterEvent(Kind::MeterAnswering, 1),
                                                   closed(Cause::PortLost, QStringLiteral("Input/output error"))};
    // A failed open still reports Checking then Closed, with one PortOpenFailed event and no
    // PortOpened.
    QTest::newRow("open fails") << "busy" << QList<P>{P::Checking, P::Closed}
                                << QList<LinkEvent>{{.kind = Kind::PortOpenFailed,
                                                     .port = QStringLiteral("/dev/fake"),
                                                     .reason = QStringLiteral("Device or resource busy"),
                                                     .device = QStringLiteral("/dev/fake"),
                                                     .openError = SerialPort::OpenError::InUse}};
    QTest::newRow("empty roster") << "empty" << QList<P>{P::Checking, P::Closed}
                                  << QList<LinkEvent>{kOpened, closed(Cause::NoUsableMeter)};
    // A refused write stays in Polling and reports OutOfRange for its code.
    QTest::newRow("write refused") << "refused" << QList<P>{P::Checking, P::Polling}
                                   << QList<LinkEvent>{kOpened,
                                                       meterEvent(Kind::MeterAnswering, 1),
                                                       {.kind = Kind::WriteRefused,
                                                        .code = RequestCode::kWriteSetValues,
                                                        .refusal = LinkEvent::Refusal::OutOfRange}};
    // ReadAgain follows once meter 1 answers again after its block read was given up.
    QTest::newRow("read given up, then read again")
        << "given up" << QList<P>{P::Checking, P::Polling}
        << QList<LinkEvent>{kOpened,
                            meterEvent(Kind::MeterAnswering, 1),
                            meterEvent(Kind::MeterAnswering, 2),
                            meterEvent(Kind::MeterSilent, 1),
                            meterEvent(Kind::RequestGivenUp, 1, RequestCode::kParamBlock1),
                            meterEvent(Kind::MeterAnswering, 1),
                            meterEvent(Kind::ReadAgain, 1)};
}

void tst_PollEngine::reportsPhasesAndEvents()
{
    QFETCH(QString, scenario);
    QFETCH(QList<LinkPhase>, phases);
    QFETCH(QList<LinkEvent>, events);
    const QList<int> roster = scenario == u"close" ? QList<int>{1, 5, 7}
        : scenario == u"empty"                     ? QList<int>{}
        : scenario == u"given up"                  ? QList<int>{1, 2}
                                                   : QList<int>{1};
    // An empty answering list lets every roster meter answer, as the "lost" and "given up" rows
    // show.
    const QList<int> answering = scenario == u"close" ? QList<int>{1, 7}
        : scenario == u"silent"                       ? QList<int>{42}
                                                      : QList<int>{};
    Rig rig(roster, answering);
    QList<LinkPhase> seenPhases;
    QList<LinkEvent> seenEvents;
    // Records every phase change and event in order for the comparison at the end.
    connect(rig.engine.get(), &PollEngine::phaseChanged, this, [&](LinkPhase p) { seenPhases << p; });
    connect(rig.engine.get(), &PollEngine::linkEvent, this, [&](const LinkEvent& e) { seenEvents << e; });

    if (scenario == u"busy")
        rig.port.failNextOpen(SerialPort::OpenError::InUse, QStringLiteral("Device or resource busy"));
    // Scenarios that never reach monitoring are driven by the command and one long clock advance.
    if (scenario == u"busy" || scenario == u"empty" || scenario == u"silent") {
        rig.engine->portCommand();
        rig.clock.advance(20000);
    } else {
        rig.goMonitoring();
    }
    if (scenario == u"close") {
        QCOMPARE(rig.engine->phase(), LinkPhase::Polling);
        rig.engine->portCommand();
        QCOMPARE(rig.engine->phase(), LinkPhase::Closing);
        rig.clock.advance(2000);
    } else if (scenario == u"lost") {
        rig.port.loseDevice(QStringLiteral("Input/output error"));
    } else if (scenario == u"refused") {
        placeWrite(rig.ctx.poll, rig.ctx.write, {RequestCode::kWriteSetValues, {1, 1500, 70000, 2500}, {}, {}, 0});
        rig.clock.advance(1000);
    } else if (scenario == u"given up") {
        rig.meters.setSilent(1);
        rig.ctx.poll.PendingCode = RequestCode::kParamBlock1;
        rig.runUntilFrames(int(rig.port.frames().size()) + 8);
        rig.meters.setSilent(1, false);
        rig.runUntilFrames(int(rig.port.frames().size()) + 10);
    }
    QCOMPARE(seenPhases, phases);
    QCOMPARE(seenEvents, events);
    // phase() must match the last phase signalled.
    QCOMPARE(rig.engine->phase(), phases.last());
}

QTEST_GUILESS_MAIN(tst_PollEngine)
#include "tst_PollEngine.moc"
