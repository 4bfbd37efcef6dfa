#include "SimulatedLink.h"
#include "SimulatorProcess.h"
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "link/ui/CounterTable.h"
#include "link/ui/LinkStatusPresenter.h"
#include "shared/QtClock.h"

#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

/// The simulator on a pty, started for one test and stopped with it.
using Simulator = SimulatorProcess;

MeterRoster roster(const QList<int>& addresses)
{
    MeterRoster r;
    for (int a : addresses)
        r.add(a, QString());
    return r;
}

} // namespace

/// The engine with the real port adapter against the simulated meters, in real time.
class tst_PollEngineE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pollsWritesAndSurvivesTheSimulatorsEnd_data();
    void pollsWritesAndSurvivesTheSimulatorsEnd();
    void everyOfferedRateReachesMonitoring_data();
    void everyOfferedRateReachesMonitoring();
    void repeatedAnswersNeverLandInAnotherRow_data();
    void repeatedAnswersNeverLandInAnotherRow();
};

void tst_PollEngineE2E::pollsWritesAndSurvivesTheSimulatorsEnd_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("STD") << QStringLiteral("STD");
    QTest::newRow("SUM") << QStringLiteral("SUM");
}

void tst_PollEngineE2E::pollsWritesAndSurvivesTheSimulatorsEnd()
{
    QFETCH(QString, protocol);
    Simulator sim({QStringLiteral("--meters"), QStringLiteral("1,5,7"), QStringLiteral("--silent"), QStringLiteral("5"),
                   QStringLiteral("--protocol"), protocol, QStringLiteral("--baud"), QStringLiteral("9600")});
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");

    LinkContext ctx;
    ctx.settings.Port = sim.path();
    ctx.settings.Protocol = protocol;
    ctx.tables.setRoster(roster({1, 5, 7}));
    QtClock clock;
    QtSerialPortAdapter port;
    PollEngine engine(ctx, port, clock);
    const LinkStatusPresenter status(engine);
    QSignalSpy online(&engine, &PollEngine::onlineChanged);

    engine.portCommand();
    QVERIFY(port.isOpen());
    // Identify pass: 1 answers, 5 is asked three times and dropped, 7 answers.
    QTRY_COMPARE_WITH_TIMEOUT(online.size(), 1, 5000);
    QCOMPARE(online.first().first().toBool(), true);
    QCOMPARE(ctx.tables.roster.Responding, (QList<bool>{true, false, true}));
    QCOMPARE(ctx.poll.TargetMeter, 1);
    QCOMPARE(CounterTable(ctx.tables.meters).text(2, CounterTable::TimeOver), QStringLiteral("3"));
    QCOMPARE(status.statusPanel(LinkStatusPresenter::PanelMessage), QString());

    // Parameter blocks, then monitoring rounds over 1 and 7 only.
    QTRY_VERIFY_WITH_TIMEOUT(CounterTable(ctx.tables.meters).text(3, CounterTable::Ok).toInt() >= 3, 5000);
    QVERIFY(ctx.parameters.number(614));
    QVERIFY(ctx.parameters.number(337));
    QCOMPARE(ctx.tables.monitoring.cell(1, MonitoringTable::ColComsts), QStringLiteral("OK"));
    QCOMPARE(ctx.tables.monitoring.cell(3, MonitoringTable::ColComsts), QStringLiteral("OK"));
    QVERIFY(!ctx.tables.monitoring.cell(3, MonitoringTable::ColNpv).isEmpty());
    QCOMPARE(CounterTable(ctx.tables.meters).text(2, CounterTable::TimeOver), QStringLiteral("3"));
    QCOMPARE(CounterTable(ctx.tables.meters).text(1, CounterTable::Ng), QString());

    // A set value write, acknowledged and read back by blocks 21 to 24.
    const std::optional<qint64> before = ctx.parameters.number(302);
    const int newSv2 = before == 123 ? 124 : 123;
    ctx.write.Values = {int(ctx.parameters.raw(300)), int(ctx.parameters.raw(301)), newSv2,
                        int(ctx.parameters.raw(303))};
    ctx.poll.PendingCode = RequestCode::kWriteSetValues;
    QTRY_COMPARE_WITH_TIMEOUT(ctx.parameters.number(302), std::optional<qint64>(newSv2), 5000);

    // The simulator goes away: the link closes once, cleanly, and keeps what it had.
    const QString pv = ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv);
    sim.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(online.size(), 2, 5000);
    QCOMPARE(online.last().first().toBool(), false);
    QVERIFY(!port.isOpen());
    QVERIFY(!engine.linkOpen());
    QCOMPARE(status.statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QVERIFY(status.statusPanel(LinkStatusPresenter::PanelMessage).contains(QStringLiteral("lost")));
    // Nothing is left to run: no turn, no time-out, no wait.
    QVERIFY(engine.idle());
    QCOMPARE(online.size(), 2);
    QCOMPARE(ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv), pv);
}

void tst_PollEngineE2E::everyOfferedRateReachesMonitoring_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("protocol");
    // Every rate the port settings offer, each protocol at a slow and a fast one.
    QTest::newRow("1200 STD") << QStringLiteral("1200") << QStringLiteral("STD");
    QTest::newRow("2400 SUM") << QStringLiteral("2400") << QStringLiteral("SUM");
    QTest::newRow("4800 STD") << QStringLiteral("4800") << QStringLiteral("STD");
    QTest::newRow("9600 SUM") << QStringLiteral("9600") << QStringLiteral("SUM");
}

void tst_PollEngineE2E::everyOfferedRateReachesMonitoring()
{
    QFETCH(QString, baud);
    QFETCH(QString, protocol);
    Simulator sim({QStringLiteral("--meters"), QStringLiteral("1"), QStringLiteral("--baud"), baud,
                   QStringLiteral("--protocol"), protocol});
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");

    LinkContext ctx;
    ctx.settings.Port = sim.path();
    ctx.settings.Baudrate = baud;
    ctx.settings.Protocol = protocol;
    ctx.tables.setRoster(roster({1}));
    QtClock clock;
    QtSerialPortAdapter port;
    PollEngine engine(ctx, port, clock);
    engine.portCommand();
    // Identify, the four parameter blocks (about 11 s of line time at 1200 baud), then monitoring.
    QTRY_VERIFY_WITH_TIMEOUT(CounterTable(ctx.tables.meters).text(1, CounterTable::Ok).toInt() >= 7, 40000);

    QMap<QByteArray, int> sent;
    for (int r = 0; r < ctx.log.rows(); ++r)
        if (ctx.log.label(r) == u"Send")
            sent[ctx.log.bytes(r).mid(3, 11)] += 1;
    // Each block once, no re-send: 27, 32, 31 and 19 registers from 1, 300, 400 and 600.
    QCOMPARE(sent.value("DRR,27,0001"), 1);
    QCOMPARE(sent.value("DRR,32,0300"), 1);
    QCOMPARE(sent.value("DRR,31,0400"), 1);
    QCOMPARE(sent.value("DRR,19,0600"), 1);
    QVERIFY(sent.value("DRR,19,0610") >= 2);
    QCOMPARE(CounterTable(ctx.tables.meters).text(1, CounterTable::TimeOver), QString());
    QCOMPARE(CounterTable(ctx.tables.meters).text(1, CounterTable::Ng), QString());
    QVERIFY(ctx.parameters.number(337));
    QCOMPARE(ctx.tables.monitoring.cell(1, MonitoringTable::ColComsts), QStringLiteral("OK"));
    engine.ClosePort();
}

void tst_PollEngineE2E::repeatedAnswersNeverLandInAnotherRow_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("every answer twice") << QStringList{QStringLiteral("--twice-every"), QStringLiteral("1")};
    QTest::newRow("every answer twice, split")
        << QStringList{QStringLiteral("--twice-every"), QStringLiteral("1"), QStringLiteral("--split")};
}

void tst_PollEngineE2E::repeatedAnswersNeverLandInAnotherRow()
{
    QFETCH(QStringList, faults);
    // Meters 1 and 2 differ in their input type (3 and 7): the other meter's value in a row shows at
    // once. (A meter's repeated answer to one read, arriving while its next read of as many registers
    // is on the line, cannot be told from that read's answer; it stays in its own row.)
    Simulator sim(QStringList{QStringLiteral("--meters"), QStringLiteral("1,2")} + faults);
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");

    SimulatedLink link(sim.path(), {1, 2});
    link.watchCrossedRows();
    link.engine->portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(link.counter(2, CounterTable::Ok) >= 6, 20000);
    QVERIFY2(link.crossed.isEmpty(), qPrintable(link.crossed.join(u", ")));
    QVERIFY(link.engine->strayFrames() > 0);
    QCOMPARE(link.ctx.tables.monitoring.cell(1, MonitoringTable::ColInp), QStringLiteral("3"));
    QCOMPARE(link.ctx.tables.monitoring.cell(2, MonitoringTable::ColInp), QStringLiteral("7"));
    for (int row : {1, 2})
        QCOMPARE(CounterTable(link.ctx.tables.meters).text(row, CounterTable::Ng), QString());
    link.engine->ClosePort();
}

QTEST_GUILESS_MAIN(tst_PollEngineE2E)
#include "tst_PollEngineE2E.moc"
