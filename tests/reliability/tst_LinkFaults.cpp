// The line under faults: the serial adapter vanishing in each state of the poll cycle and coming
// back, and meters answering garbage, half frames, other meters' frames and floods.
#include "CrashWork.h"
#include "EngineRig.h"
#include "PortWakeups.h"
#include "SimulatedLink.h"
#include "SimulatorProcess.h"
#include "Vz3Rig.h"
#include "WidgetShot.h"
#include "link/ui/LinkStatusPresenter.h"
#include "link/ui/PortCaptions.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"

#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace EngineRig;

namespace {

enum class State { Identify, ParameterRead, Monitoring, Write, Pause };
/// How the program learns that the device is gone.
enum class Found { ByTheWrite, WhileWaiting, DuringTheSettle };
enum class Fault {
    Garbage,
    HalfFrame,
    OtherMeter,
    FloodWithoutLf,
    FloodAfterTheAnswer,
    BurstOfOtherFrames,
    BurstOfTheAnswer
};

/// The states with a request on the line, by name.
const std::pair<const char*, State> kExchangeStates[] = {{"identify", State::Identify},
                                                         {"parameter read", State::ParameterRead},
                                                         {"monitoring", State::Monitoring},
                                                         {"write", State::Write}};
const QString kIoError = QStringLiteral("Input/output error");

/// Meter 2's registers hold their address + 2000, meter 1's their address: a value in the wrong row shows.
constexpr int kMeter2Offset = 2000;

QList<int> offset(const QList<int>& regs)
{
    QList<int> values;
    for (int r : regs)
        values << r + kMeter2Offset;
    return values;
}

/// A rig on meters 1 and 2, RTS switching on, left where the request of state is the next write,
/// tmrSend running. Returns that request.
QByteArray driveTo(Rig& rig, State state)
{
    rig.ctx.settings.RtsControl = QStringLiteral("ON");
    for (int r : kMonitor)
        rig.meters.setRegister(2, r, r + kMeter2Offset);
    if (state == State::Identify) {
        rig.engine->portCommand();
        return who(1);
    }
    if (state == State::ParameterRead) {
        rig.engine->portCommand();
        rig.runUntilFrames(2);
        rig.clock.advance(20 + PollEngine::kSettleMs);
        return drr(1, kBlock1);
    }
    rig.goMonitoring();
    rig.clock.advance(20 + PollEngine::kSettleMs);
    if (state == State::Monitoring)
        return drr(2, kMonitor);
    if (state == State::Write) {
        rig.ctx.write.Values = {1, 2, 3, 4};
        rig.ctx.poll.PendingCode = RequestCode::kWriteSetValues;
        return dwr(1, {300, 301, 302, 303}, {1, 2, 3, 4});
    }
    rig.ctx.write.Values = {3, 0};
    rig.ctx.write.FollowUpValues = span(11, 18);
    rig.ctx.poll.PendingCode = RequestCode::kWriteInputType;
    return dwr(1, {610, 611}, {3, 0});
}

QString numberText(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QString();
}

/// Everything the link has learnt: the data image, the counters, the selected meter's parameters.
QStringList image(const LinkContext& ctx)
{
    QStringList out;
    const MeterTables& t = ctx.tables;
    for (int row = 1; row <= t.roster.size(); ++row) {
        QStringList cells;
        for (int c = 0; c < MonitoringTable::kColumns; ++c)
            cells << t.monitoring.cell(row, c);
        for (int c = CounterTable::Ok; c <= CounterTable::SumError; ++c)
            cells << QString::number(t.meters.at(row - 1).counts[c - 1]);
        out << cells.join(u'|');
    }
    for (int row = 1; row <= ParameterMap::kRows; ++row)
        for (int column = 1; column <= ParameterMap::kColumns; ++column)
            out << numberText(ctx.parameters.cell(row, column));
    return out;
}

/// Values in a row or in the parameter map that came from another meter than the row's.
QStringList foreignValues(const LinkContext& ctx)
{
    QStringList wrong;
    const auto check = [&](const QString& where, int meter, const QString& text) {
        if (text.isEmpty())
            return;
        if ((text.toInt() >= kMeter2Offset) != (meter == 2))
            wrong << QStringLiteral("%1: %2").arg(where, text);
    };
    for (int row = 1; row <= 2; ++row)
        for (int c = MonitoringTable::ColInp; c < MonitoringTable::kColumns; ++c)
            if (c != MonitoringTable::ColComsts)
                check(QStringLiteral("row %1 column %2").arg(row).arg(c), row, ctx.tables.monitoring.cell(row, c));
    for (int reg : kBlock1 + kBlock2 + kBlock3 + kBlock4)
        check(QStringLiteral("parameter %1").arg(reg), ctx.poll.TargetMeter, numberText(ctx.parameters.number(reg)));
    return wrong;
}

/// Each meter's four counters against the requests written to it since frame `from`; one request
/// may still be on the line.
QStringList countersAgainstRequests(const Rig& rig, const QList<QList<int>>& countsAtFrom, int from)
{
    QStringList wrong;
    const QList<QByteArray> frames = rig.port.frames();
    for (int row = 1; row <= rig.ctx.tables.roster.size(); ++row) {
        const int meter = rig.ctx.tables.roster.Addresses[row - 1];
        int asked = 0;
        for (int i = from; i < frames.size(); ++i)
            asked += frames[i].mid(1, 2).toInt() == meter;
        int counted = 0;
        for (int c = CounterTable::Ok; c <= CounterTable::SumError; ++c)
            counted += rig.counter(row, CounterTable::Counter(c)) - countsAtFrom.value(row - 1).value(c - 1);
        if (counted != asked && counted + 1 != asked)
            wrong << QStringLiteral("meter %1: %2 counted, %3 asked").arg(meter).arg(counted).arg(asked);
    }
    return wrong;
}

/// Name and bytes of every file in a folder.
QMap<QString, QByteArray> folderFiles(const QString& path)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files)) {
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly))
            files[info.fileName()] = f.readAll();
    }
    return files;
}

QList<QList<int>> counts(const Rig& rig)
{
    QList<QList<int>> out;
    for (int row = 1; row <= rig.ctx.tables.roster.size(); ++row) {
        QList<int> c;
        for (int k = CounterTable::Ok; k <= CounterTable::SumError; ++k)
            c << rig.counter(row, CounterTable::Counter(k));
        out << c;
    }
    return out;
}

/// Binary noise with no STX, LF or refusal in it: it ends nothing and starts nothing.
QByteArray garbage(int size)
{
    QRandomGenerator random(13);
    QByteArray out;
    while (out.size() < size) {
        const char c = char(random.bounded(256));
        if (c != '\x02' && c != '\n' && c != 'N' && c != 'G')
            out += c;
    }
    return out;
}

/// What the meter of `request` would say had another meter answered it.
QByteArray otherMetersAnswer(const QByteArray& request)
{
    const int other = request.mid(1, 2).toInt() == 1 ? 2 : 1;
    const QByteArray command = request.mid(3, 3);
    if (command == "WHO")
        return FakeMeterLine::identifyReply(other, "0033", 0);
    if (command == "DWR")
        return FakeMeterLine::writeAck(other, 0);
    QList<int> regs;
    for (int k = 0; k < request.mid(7, 2).toInt(); ++k)
        regs << request.mid(10 + 5 * k, 4).toInt();
    return FakeMeterLine::readReply(other, other == 2 ? offset(regs) : regs, 0);
}

QByteArray faultBytes(Fault fault, const QByteArray& answer, const QByteArray& request)
{
    switch (fault) {
    case Fault::Garbage:
        return garbage(300);
    case Fault::HalfFrame:
        return answer.left(answer.size() / 2);
    case Fault::OtherMeter:
        return otherMetersAnswer(request);
    case Fault::FloodWithoutLf:
        return QByteArray(qsizetype{2} * 1024 * 1024, 'z');
    case Fault::FloodAfterTheAnswer:
        return answer + QByteArray(qsizetype{1024} * 1024, 'z');
    case Fault::BurstOfOtherFrames:
        return otherMetersAnswer(request).repeated(500);
    case Fault::BurstOfTheAnswer:
        return answer.repeated(500);
    }
    return {};
}

} // namespace

class tst_LinkFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deviceLostInEachState_data();
    void deviceLostInEachState();
    void vanishedPtyClosesTheLinkAndOpensWhenBack();
    void mainWindowKeepsSavedLinesAndSettingsWhenThePortIsLost();
    void meterAnswersWithFaultsInEachState_data();
    void meterAnswersWithFaultsInEachState();
    void simulatorFaultsLandInNoOtherRow();
};

void tst_LinkFaults::deviceLostInEachState_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Found>("found");
    const std::pair<const char*, Found> ways[] = {{"by the write", Found::ByTheWrite},
                                                  {"while waiting", Found::WhileWaiting},
                                                  {"during the settle", Found::DuringTheSettle}};
    for (const auto& [stateName, state] : kExchangeStates)
        for (const auto& [wayName, found] : ways)
            QTest::addRow("%s, %s", stateName, wayName) << state << found;
    QTest::newRow("2000 ms pause, in it") << State::Pause << Found::WhileWaiting;
    QTest::newRow("2000 ms pause, by the write after it") << State::Pause << Found::ByTheWrite;
}

void tst_LinkFaults::deviceLostInEachState()
{
    QFETCH(State, state);
    QFETCH(Found, found);
    Rig rig({1, 2});
    const QByteArray request = driveTo(rig, state);
    QSignalSpy online(rig.engine.get(), &PollEngine::onlineChanged);
    QSignalSpy captions(rig.engine.get(), &PollEngine::linkOpenChanged);

    QStringList before;
    if (state == State::Pause) {
        // The first half is acknowledged; the pause runs before the second.
        rig.clock.advance(PollEngine::kSendMs);
        QCOMPARE(rig.port.frames().last(), request);
        rig.clock.advance(20 + PollEngine::kSettleMs + 1000);
        before = image(rig.ctx);
        if (found == Found::ByTheWrite) {
            rig.port.loseDeviceAtNextWrite(kIoError);
            rig.clock.advance(1000 + PollEngine::kSendMs);
            QCOMPARE(rig.ctx.log.bytes(rig.ctx.log.rows() - 1), dwr(1, span(612, 619), span(11, 18)));
        } else {
            rig.port.loseDevice(kIoError);
        }
    } else if (found == Found::ByTheWrite) {
        before = image(rig.ctx);
        const int frames = int(rig.port.frames().size());
        rig.port.loseDeviceAtNextWrite(kIoError);
        rig.clock.advance(PollEngine::kSendMs);
        QCOMPARE(int(rig.port.frames().size()), frames);
        QCOMPARE(rig.ctx.log.bytes(rig.ctx.log.rows() - 1), request);
    } else {
        rig.clock.advance(PollEngine::kSendMs + (found == Found::WhileWaiting ? 10 : 20 + 50));
        QCOMPARE(rig.port.frames().last(), request);
        before = image(rig.ctx);
        rig.port.loseDevice(kIoError);
    }

    // The link closes once, at once, says why, and keeps what it had.
    QVERIFY(!rig.port.isOpen());
    QVERIFY(rig.engine->idle());
    QCOMPARE(captions.size(), 1);
    QVERIFY(!rig.engine->linkOpen());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage),
             QStringLiteral("Port /dev/fake lost: ") + kIoError);
    QCOMPARE(online.size(), 1);
    QCOMPARE(online.first().first().toBool(), false);
    const int logRows = rig.ctx.log.rows();
    rig.clock.advance(10000);
    QCOMPARE(rig.clock.msToNextTimer(), -1);
    QVERIFY(rig.engine->idle());
    QVERIFY(!rig.port.rtsChanges().isEmpty());
    QCOMPARE(rig.port.rtsChanges().last(), false);
    QCOMPARE(captions.size(), 1);
    QCOMPARE(online.size(), 1);
    QCOMPARE(rig.ctx.log.rows(), logRows);
    QCOMPARE(image(rig.ctx), before);

    // Still gone: the open fails with the port's own words and the link stays closed.
    rig.port.failNextOpen(SerialPort::OpenError::NotFound, QStringLiteral("No such file or directory"));
    rig.engine->portCommand();
    QVERIFY(!rig.port.isOpen());
    QVERIFY(!rig.engine->linkOpen());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), QStringLiteral("No such file or directory"));
    rig.clock.advance(5000);
    QCOMPARE(rig.clock.msToNextTimer(), -1);

    // Back: the operator's Port Open brings the link up again with fresh values and no stale write.
    rig.meters.setRegister(2, 1, 2222);
    const int from = int(rig.port.frames().size());
    const QList<QList<int>> countsAtFrom = counts(rig);
    rig.engine->portCommand();
    QVERIFY(rig.port.isOpen());
    for (int i = 0; i < 100 && rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColNpv) != u"2222"; ++i)
        rig.clock.advance(100);
    QCOMPARE(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColNpv), QStringLiteral("2222"));
    QVERIFY(rig.engine->online());
    QCOMPARE(rig.status->statusPanel(LinkStatusPresenter::PanelMessage), QString());
    for (const QByteArray& f : rig.port.frames().mid(from))
        QVERIFY2(f.mid(3, 3) != "DWR", f.constData());
    QCOMPARE(countersAgainstRequests(rig, countsAtFrom, from), QStringList());
    QCOMPARE(foreignValues(rig.ctx), QStringList());
}

void tst_LinkFaults::vanishedPtyClosesTheLinkAndOpensWhenBack()
{
    // The program knows the device by a fixed name, as it knows /dev/ttyUSB0; the simulator makes it.
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyVZ3"));
    const QStringList arguments{QStringLiteral("--meters"), QStringLiteral("1,2"),    QStringLiteral("--baud"),
                                QStringLiteral("0"),        QStringLiteral("--link"), device};
    auto sim = std::make_unique<SimulatorProcess>(arguments);
    QVERIFY2(sim->path().startsWith(u'/'), "the simulator gave no port path");
    SimulatedLink link(device, {1, 2});
    PollEngine& engine = *link.engine;
    const LinkStatusPresenter status(engine);
    QSignalSpy online(&engine, &PollEngine::onlineChanged);
    QSignalSpy captions(&engine, &PollEngine::linkOpenChanged);
    engine.portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(link.counter(2, CounterTable::Ok) >= 2, 10000);
    QCOMPARE(online.size(), 1);

    // Unplugged: the simulator ends without tidying up, its pty with it.
    sim->kill();
    QTRY_VERIFY_WITH_TIMEOUT(!engine.online(), 5000);
    const QStringList kept = image(link.ctx);
    QCOMPARE(online.size(), 2);
    QCOMPARE(captions.size(), 2); // opened, closed
    QVERIFY(!link.port.isOpen());
    QVERIFY(engine.idle());
    QVERIFY2(
        status.statusPanel(LinkStatusPresenter::PanelMessage).startsWith(QStringLiteral("Port %1 lost: ").arg(device)),
        qPrintable(status.statusPanel(LinkStatusPresenter::PanelMessage)));
    // Nothing more happens: no second report, no busy loop on the dead port, the values stay. The
    // engine has no timer left running, so what could still come would come from the port, whose
    // notifiers fire in every turn of the loop while they listen to a dead device.
    PortWakeups wakeups;
    PortWakeups::turnEventLoop();
    QCOMPARE(wakeups.count(), 0);
    QCOMPARE(online.size(), 2);
    QCOMPARE(captions.size(), 2);
    QCOMPARE(image(link.ctx), kept);
    for (int row : {1, 2})
        QVERIFY(!link.ctx.tables.monitoring.cell(row, MonitoringTable::ColNpv).isEmpty());

    // Still unplugged: Port Open says so and stays closed.
    QFile::remove(device);
    engine.portCommand();
    QVERIFY(!link.port.isOpen());
    QVERIFY(!engine.linkOpen());
    QVERIFY(!status.statusPanel(LinkStatusPresenter::PanelMessage).isEmpty());

    // Plugged in again under the same name: Port Open polls again.
    sim = std::make_unique<SimulatorProcess>(arguments);
    QVERIFY2(sim->path().startsWith(u'/'), "the simulator gave no port path");
    const int ok = link.counter(2, CounterTable::Ok);
    engine.portCommand();
    QVERIFY(link.port.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(link.counter(2, CounterTable::Ok) >= ok + 2, 10000);
    QVERIFY(engine.online());
    engine.ClosePort();
}

void tst_LinkFaults::mainWindowKeepsSavedLinesAndSettingsWhenThePortIsLost()
{
    Vz3Rig r({1, 2});
    r.goOnline();
    r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
    QVERIFY(r.w().logWriter().SavingActive());
    r.clock.advance(5000);
    const QString data = r.dir.filePath(QStringLiteral("data"));
    const QString cfg = r.dir.filePath(QStringLiteral("CFG"));
    const QMap<QString, QByteArray> saved = folderFiles(data);
    const QMap<QString, QByteArray> settings = folderFiles(cfg);
    QCOMPARE(saved.size(), 2);

    r.port->loseDevice(kIoError);
    QVERIFY(!r.w().engine().online());
    QCOMPARE(r.w().statusText(LinkStatusPresenter::PanelMessage), QStringLiteral("Port /dev/fake lost: ") + kIoError);
    QCOMPARE(r.w().statusText(LinkStatusPresenter::PanelPortStatus), QStringLiteral("CLOSE"));
    QCOMPARE(r.w().action(MainCommand::PortOpenClose)->text(), PortCaptions::kMenuOpen);
    QVERIFY(r.enabled(MainCommand::PortOpenClose));
    QVERIFY(!r.w().singleMeterVisible());
    shot(r.w(), QStringLiteral("port-lost"));
    // No stale values are saved while the line is gone, and nothing is lost or rewritten.
    r.clock.advance(10000);
    QCOMPARE(folderFiles(data), saved);
    QCOMPARE(folderFiles(cfg), settings);
    QCOMPARE(r.messages, QStringList());

    // Back: Port Open, and saving goes on where it was, with whole lines only.
    r.goOnline();
    QVERIFY(r.w().logWriter().SavingActive());
    r.clock.advance(5000);
    const QMap<QString, QByteArray> after = folderFiles(data);
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        QVERIFY(after.value(it.key()).startsWith(it.value()));
        QVERIFY(after.value(it.key()).size() > it.value().size());
    }
    QCOMPARE(CrashWork::checkDataFiles(data).faults, QStringList());
    QCOMPARE(folderFiles(cfg), settings);
}

void tst_LinkFaults::meterAnswersWithFaultsInEachState_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Fault>("fault");
    // What the fault leaves on the counters of the meter it answered for, and stray frames dropped.
    QTest::addColumn<int>("ng");
    QTest::addColumn<int>("timeOver");
    QTest::addColumn<int>("strays");
    struct Row {
        const char* name;
        Fault fault;
        int ng, timeOver, strays;
    };
    const Row faults[] = {{"garbage", Fault::Garbage, 0, 1, 0},
                          {"half a frame", Fault::HalfFrame, 0, 1, 0},
                          {"another meter's frame", Fault::OtherMeter, 0, 1, 1},
                          {"2 MB without LF", Fault::FloodWithoutLf, 1, 0, 0},
                          {"1 MB without LF behind the answer", Fault::FloodAfterTheAnswer, 0, 0, 0},
                          {"500 frames of another meter", Fault::BurstOfOtherFrames, 0, 1, 500},
                          {"the answer 500 times", Fault::BurstOfTheAnswer, 0, 0, 0}};
    for (const auto& [stateName, state] : kExchangeStates)
        for (const Row& f : faults)
            QTest::addRow("%s, %s", stateName, f.name) << state << f.fault << f.ng << f.timeOver << f.strays;
}

void tst_LinkFaults::meterAnswersWithFaultsInEachState()
{
    QFETCH(State, state);
    QFETCH(Fault, fault);
    QFETCH(int, ng);
    QFETCH(int, timeOver);
    QFETCH(int, strays);
    Rig rig({1, 2});
    const QByteArray request = driveTo(rig, state);
    const int meter = request.mid(1, 2).toInt();
    const QList<QList<int>> countsBefore = counts(rig);
    const int straysBefore = rig.engine->strayFrames();
    FakeMeterLine meters = rig.meters; // a copy: asking it must not apply a write twice
    const auto answer = meters(request);
    QVERIFY(answer);
    rig.script = {FakeSerialPort::Reply{faultBytes(fault, answer->bytes, request), 20}};
    QStringList foreign;
    qsizetype bufferPeak = 0;
    qsizetype logRowPeak = 0;
    const auto watch = [&] {
        bufferPeak = qMax<qsizetype>(bufferPeak, rig.engine->replyBuffer().size());
        for (int r = 0; r < rig.ctx.log.rows(); ++r)
            logRowPeak = qMax(logRowPeak, rig.ctx.log.bytes(r).size());
        if (foreign.isEmpty())
            foreign = foreignValues(rig.ctx);
    };
    const qint64 end = rig.clock.elapsedMs() + 6000;
    while (rig.clock.elapsedMs() < end && rig.clock.advanceToNextTimer())
        watch();

    QVERIFY(rig.script.empty());
    QCOMPARE(foreign, QStringList());
    // Memory stays bounded whatever the meter sends.
    QVERIFY2(bufferPeak <= ReplyBuffer::kLimit + 1, qPrintable(QString::number(bufferPeak)));
    QVERIFY2(logRowPeak <= CommLog::kMaxByteColumns, qPrintable(QString::number(logRowPeak)));
    QCOMPARE(rig.counter(meter, CounterTable::Ng) - countsBefore[meter - 1][CounterTable::Ng - 1], ng);
    QCOMPARE(rig.counter(meter, CounterTable::TimeOver) - countsBefore[meter - 1][CounterTable::TimeOver - 1],
             timeOver);
    QCOMPARE(rig.counter(1, CounterTable::SumError) + rig.counter(2, CounterTable::SumError), 0);
    QCOMPARE(rig.engine->strayFrames() - straysBefore, strays);
    QCOMPARE(countersAgainstRequests(rig, {}, 0), QStringList());
    // The cycle went on: both meters have been read since, in their own rows.
    QVERIFY(rig.engine->online());
    const QList<QByteArray> last = rig.port.frames().mid(rig.port.frames().size() - 4);
    QVERIFY(last.contains(drr(1, kMonitor)));
    QVERIFY(last.contains(drr(2, kMonitor)));
    QCOMPARE(rig.ctx.tables.monitoring.cell(1, MonitoringTable::ColNpv), QStringLiteral("1"));
    QCOMPARE(rig.ctx.tables.monitoring.cell(2, MonitoringTable::ColNpv), QString::number(1 + kMeter2Offset));
    // The write was acknowledged in the end, and the meter's blocks read back after it.
    if (state == State::Write)
        QVERIFY(rig.port.frames().mid(rig.port.frames().indexOf(request)).contains(drr(1, kBlock4)));
}

void tst_LinkFaults::simulatorFaultsLandInNoOtherRow()
{
    QTemporaryDir dir;
    const QString simLog = dir.filePath(QStringLiteral("sim.log"));
    SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1,2"), QStringLiteral("--baud"),
                          QStringLiteral("0"), QStringLiteral("--protocol"), QStringLiteral("SUM"),
                          QStringLiteral("--garbage-every"), QStringLiteral("5"), QStringLiteral("--bad-sum-every"),
                          QStringLiteral("3"), QStringLiteral("--twice-every"), QStringLiteral("4"),
                          QStringLiteral("--log"), simLog});
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");
    SimulatedLink link(sim.path(), {1, 2}, QStringLiteral("SUM"));
    link.watchCrossedRows();
    link.engine->portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(link.counter(2, CounterTable::Ok) >= 4, 30000);
    link.engine->portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(!link.port.isOpen(), 5000);
    QVERIFY2(link.crossed.isEmpty(), qPrintable(link.crossed.join(u", ")));

    // Every request the simulator saw is counted once on its meter's row; the answer to the last one
    // may have come after the close was asked for, and closed the link uncounted.
    const QHash<int, qint64> asked = SimulatorProcess::requestsPerMeter(simLog);
    int faults = 0;
    for (int row : {1, 2}) {
        int counted = 0;
        for (int c = CounterTable::Ok; c <= CounterTable::SumError; ++c)
            counted += link.counter(row, CounterTable::Counter(c));
        faults += link.counter(row, CounterTable::SumError) + link.counter(row, CounterTable::TimeOver);
        QVERIFY2(
            counted == asked.value(row) || counted + 1 == asked.value(row),
            qPrintable(QStringLiteral("meter %1: %2 counted, %3 asked").arg(row).arg(counted).arg(asked.value(row))));
    }
    QVERIFY(faults > 0);
    QVERIFY(link.engine->strayFrames() > 0);
}

QTEST_MAIN(tst_LinkFaults)
#include "tst_LinkFaults.moc"
