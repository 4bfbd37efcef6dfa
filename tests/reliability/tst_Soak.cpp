// VZ3's main window polls 99 meters on a line with faults for a long time, trend and saving on:
// memory stays flat, each meter's counters add up to the requests it was sent, and every data line
// is whole and in order. In virtual time for VZ3_SOAK_DAYS simulated days (the test command runs a
// few simulated hours); in real time against the simulator for VZ3_SOAK_MINUTES (scripts/soak only).
#include "CrashWork.h"
#include "SimulatorProcess.h"
#include "Vz3Rig.h"
#include "protocol/FrameCodec.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "shared/QtClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>

#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

QList<int> allMeters()
{
    QList<int> m;
    for (int a = 1; a <= 99; ++a)
        m << a;
    return m;
}

/// Bytes the program holds on the heap (not what the allocator keeps back for reuse).
qint64 heapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

double envNumber(const char* name, double fallback)
{
    bool ok = false;
    const double v = qEnvironmentVariable(name).toDouble(&ok);
    return ok ? v : fallback;
}

/// The 99 meters with the faults of a noisy line, drawn from a fixed seed: silence, noise before the
/// reply, refusals, another meter's reply, half replies and floods; meter 97 never answers.
struct FaultyLine {
    FakeMeterLine& meters;
    QRandomGenerator random{97};
    QHash<int, qint64> asked;
    QHash<QString, qint64> faults;

    std::optional<FakeSerialPort::Reply> operator()(const QByteArray& request)
    {
        const int meter = request.mid(1, 2).toInt();
        ++asked[meter];
        if (meter == 97)
            return std::nullopt;
        auto reply = meters(request);
        if (!reply)
            return reply;
        switch (random.bounded(400)) {
        case 0:
            ++faults[QStringLiteral("silence")];
            return std::nullopt;
        case 1:
            ++faults[QStringLiteral("noise before the reply")];
            reply->bytes.prepend("\x7f\x13zz?");
            return reply;
        case 2:
            ++faults[QStringLiteral("refusal")];
            return FakeSerialPort::Reply{FakeMeterLine::refusal(meter, request.mid(3, 3), 0), reply->delayMs};
        case 3: {
            ++faults[QStringLiteral("another meter's reply")];
            QByteArray other = request;
            const int to = meter % 99 + 1;
            other[1] = char('0' + to / 10);
            other[2] = char('0' + to % 10);
            auto stray = meters(other);
            return stray ? stray : reply;
        }
        case 4:
            ++faults[QStringLiteral("half reply")];
            reply->bytes.truncate(reply->bytes.size() / 2);
            return reply;
        case 5:
            ++faults[QStringLiteral("flood")];
            reply->bytes = QByteArray(2000, 'z');
            return reply;
        default:
            return reply;
        }
    }
};

/// The four counters of each roster row against the requests each meter was sent: one request may
/// still be on the line.
QStringList countersAgainst(const frmVZ3_Main& w, const QHash<int, qint64>& asked, qint64* exchanges)
{
    QStringList wrong;
    const MeterTables& t = const_cast<frmVZ3_Main&>(w).context().link.tables;
    for (int row = 1; row <= t.roster.size(); ++row) {
        qint64 sum = 0;
        for (const qint64 count : t.meters.at(row - 1).counts)
            sum += count;
        const int address = t.roster.Addresses[row - 1];
        *exchanges += sum;
        if (sum != asked.value(address) && sum + 1 != asked.value(address))
            wrong << QStringLiteral("meter %1: %2 counted, %3 asked").arg(address).arg(sum).arg(asked.value(address));
    }
    return wrong;
}

/// What a running event loop does between timer ticks: queued signals (item views post one per scroll
/// range change) and deferred deletes would otherwise pile up while virtual time runs.
void runPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void startTrendAndSave(frmVZ3_Main& w)
{
    w.singleMeter()->trend()->findChild<QPushButton*>("btnStart")->click();
    w.dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
    QVERIFY(w.logWriter().SavingActive());
}

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void virtualDays()
    {
        const double days = envNumber("VZ3_SOAK_DAYS", 0.1);
        Vz3Rig r(allMeters());
        FaultyLine line{r.line};
        r.responder = std::ref(line);
        LogSettings& log = r.w().context().log;
        log.SaveUnit = QStringLiteral("min");
        log.SaveByDay = true;
        r.goOnline();
        startTrendAndSave(r.w());
        r.port->clearWrites();

        const qint64 totalMs = qint64(days * 86'400'000);
        const qint64 warmUpMs = qMin<qint64>(totalMs / 10, 3'600'000);
        r.clock.advance(warmUpMs);
        runPostedEvents();
        const qint64 heapStart = heapBytes();
        const qint64 rssStart = residentBytes();
        qint64 heapPeak = heapStart;
        QElapsedTimer wall;
        wall.start();
        for (qint64 ms = warmUpMs; ms < totalMs; ms += 60'000) {
            r.port->clearWrites(); // the fake port's own record of what was sent
            r.clock.advance(60'000);
            runPostedEvents();
            heapPeak = qMax(heapPeak, heapBytes());
        }
        const qint64 heapEnd = heapBytes();

        qint64 exchanges = 0;
        QCOMPARE(countersAgainst(r.w(), line.asked, &exchanges), QStringList());
        const CrashWork::DataCheck data = CrashWork::checkDataFiles(r.dir.filePath("data"));
        QCOMPARE(data.faults, QStringList());
        QVERIFY(data.lines > 0);
        QVERIFY(r.w().engine().online());
        qint64 faults = 0;
        for (qint64 n : std::as_const(line.faults))
            faults += n;
        qInfo("%.2f simulated days in %.0f s: %lld exchanges, %lld faults survived, %d files with %lld lines "
              "checked; heap %.1f MB after warm-up, %.1f MB peak, %.1f MB at the end; resident %.1f -> %.1f MB",
              days, wall.elapsed() / 1000.0, exchanges, faults, data.files, data.lines, heapStart / 1048576.0,
              heapPeak / 1048576.0, heapEnd / 1048576.0, rssStart / 1048576.0, residentBytes() / 1048576.0);
        // Flat: nothing grows with the running time beyond noise.
        QVERIFY2(heapEnd - heapStart < qint64(2) * 1048576, "the heap grew");
    }

    void realTime()
    {
        const double minutes = envNumber("VZ3_SOAK_MINUTES", 0);
        if (minutes <= 0)
            QSKIP("real-time soak runs from scripts/soak (VZ3_SOAK_MINUTES)");
        QTemporaryDir dir;
        const QString simLog = dir.filePath(QStringLiteral("sim.log"));
        QStringList meters;
        for (int a : allMeters())
            meters << QString::number(a);
        SimulatorProcess sim({QStringLiteral("--meters"), meters.join(u','), QStringLiteral("--protocol"),
                              QStringLiteral("SUM"), QStringLiteral("--bad-sum-every"), QStringLiteral("211"),
                              QStringLiteral("--garbage-every"), QStringLiteral("157"), QStringLiteral("--silent"),
                              QStringLiteral("97"), QStringLiteral("--ng"), QStringLiteral("98"),
                              QStringLiteral("--log"), simLog});
        QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");
        writeProgramSettings(dir.filePath("CFG"), sim.path().toLocal8Bit(), allMeters(), dir.filePath("data"), "SUM");
        QtClock clock;
        Vz3Environment env = Vz3Environment::forRunningProgram(clock, nullptr);
        env.folder = ProgramFolder(dir.path(), dir.filePath(QStringLiteral("home")));
        QStringList messages;
        env.message = [&](QWidget*, const QString& text) { messages << text; };
        env.confirmQuit = [](QWidget*) { return true; };
        frmVZ3_Main w(std::move(env));
        w.show();
        w.run(MainCommand::PortOpenClose);
        // Identifying 99 meters, one of them silent, takes minutes at 9600 baud.
        QTRY_VERIFY_WITH_TIMEOUT(w.engine().online(), 600'000);
        startTrendAndSave(w);

        // Real minutes of polling and saving are what is measured: a minute to reach the working size
        // first, then a look at the heap every ten seconds. Nothing to wait for but the time itself.
        QTest::qWait(60'000);
        const qint64 heapStart = heapBytes();
        const qint64 rssStart = residentBytes();
        qint64 heapPeak = heapStart;
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < minutes * 60'000) {
            QTest::qWait(10'000);
            heapPeak = qMax(heapPeak, heapBytes());
        }
        const qint64 heapEnd = heapBytes();
        const qint64 rssEnd = residentBytes();
        w.run(MainCommand::PortOpenClose);
        QTRY_VERIFY_WITH_TIMEOUT(!w.engine().online(), 10'000);

        // The simulator's log holds every request that reached it.
        const QHash<int, qint64> asked = SimulatorProcess::requestsPerMeter(simLog);
        QVERIFY(!asked.isEmpty());
        qint64 exchanges = 0;
        const QStringList counters = countersAgainst(w, asked, &exchanges);
        const CrashWork::DataCheck data = CrashWork::checkDataFiles(dir.filePath("data"));
        qInfo("%.1f minutes against 99 simulated meters: %lld exchanges; %d files with %lld lines checked; heap "
              "%.1f MB after the first minute, %.1f MB peak, %.1f MB at the end; resident %.1f -> %.1f MB",
              wall.elapsed() / 60000.0, exchanges, data.files, data.lines, heapStart / 1048576.0, heapPeak / 1048576.0,
              heapEnd / 1048576.0, rssStart / 1048576.0, rssEnd / 1048576.0);
        QCOMPARE(counters, QStringList());
        QCOMPARE(data.faults, QStringList());
        QVERIFY(data.lines > 0);
        QVERIFY2(heapEnd - heapStart < qint64(4) * 1048576, "the heap grew");
    }
};

QTEST_MAIN(tst_Soak)
#include "tst_Soak.moc"
