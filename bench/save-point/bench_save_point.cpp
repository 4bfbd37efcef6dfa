// Saves 99 answering meters at one save point per virtual second through LogWriter::SaveTick and
// measures the process CPU time (getrusage) per save point. At one save point per second that time
// is the share of one core the logging costs. For the record it also times the bare system calls
// (open, write, close of the same bytes) as the floor any writer pays.
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "logging/DataFile.h"
#include "logging/LogSettings.h"
#include "logging/LogWriter.h"
#include "shared/Clock.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Ninety-nine meters, as the monitor runs.
constexpr int kMeters = 99;
constexpr int kRounds = 7;
// Each round saves 300 points, and each point writes one line per meter, so a round writes 29,700
// lines.
constexpr int kPointsPerRound = 300;

/// Time stands still until the benchmark moves it; nothing here uses timers.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(QDateTime start)
        : m_now(std::move(start))
    {
    }
    // Elapsed time stays at zero; only now() moves, and only through step().
    qint64 elapsedMs() const override { return 0; }
    QDateTime now() const override { return m_now; }
    // No timers are made. The using-declaration keeps the base class's other createTimer overloads
    // visible, because declaring one here would hide them.
    std::unique_ptr<Timer> createTimer() override { return nullptr; }
    using Clock::createTimer;
    // Each step moves the clock exactly one second, matching the one-second save interval, so
    // every SaveTick below falls on a new save point.
    void step() { m_now = m_now.addSecs(1); }

private:
    QDateTime m_now;
};

// Adds user and system time for all threads of the process.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Monotonic wall time, so changes to the system clock do not distort it.
double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Averages the two middle values when the count is even; with seven rounds it returns the fourth
// smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Per-save-point averages for one round: the round's totals divided by 300.
struct Round {
    double cpuPerPoint;
    double wallPerPoint;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_save_point OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString dataDir = QDir(out).filePath(QStringLiteral("data"));
    const QString rawDir = QDir(out).filePath(QStringLiteral("raw"));
    // Separate folders, so the writer's files and the bare-call files never append to each other.
    QDir().mkpath(dataDir);
    QDir().mkpath(rawDir);

    LogSettings settings = LogSettings::defaults(dataDir);
    settings.SaveEnabled = QStringLiteral("Yes");
    settings.SaveInterval = 1;
    settings.SaveUnit = QStringLiteral("sec");
    settings.DayStartHour = 8;
    settings.DayStartMinute = 30;

    MeterRoster roster;
    MeterData meters;
    MonitoringTable monitoring{meters};
    // Every meter is marked responding, with exchange state OK and fixed cells. Odd addresses get
    // input 3 and even addresses 30; the PV is 2487 − address, so meter 1 holds 2486.
    for (int a = 1; a <= kMeters; ++a) {
        roster.add(a, QString());
        roster.Responding.last() = true;
        meters.addMeter(a);
        monitoring.setExchangeState(a, QStringLiteral("OK"));
        monitoring.setCell(a, MonitoringTable::ColInp, QString::number(a % 2 ? 3 : 30));
        monitoring.setCell(a, MonitoringTable::ColUnit, QStringLiteral("0"));
        monitoring.setCell(a, MonitoringTable::ColDpp, QStringLiteral("2"));
        monitoring.setCell(a, MonitoringTable::ColNsv, QString::number(2500 + a));
        monitoring.setCell(a, MonitoringTable::ColNpv, QString::number(2487 - a));
        monitoring.setCell(a, MonitoringTable::ColMvout, QString::number(355 + a));
    }

    // The clock starts at noon, and the first step moves it to 12:00:01 before the first SaveTick.
    SteppedClock clock(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    LogWriter writer(clock);
    writer.startStopSave(false, true);
    const SaveSources sources{settings, roster, meters, true};

    // The bare floor: the same number of open-append-close calls with a fixed line.
    const QByteArray rawLine = DataFile::dataLine(meters.at(0).reading, clock.now());
    // One raw file per meter, in the local 8-bit encoding that ::open takes.
    std::vector<QByteArray> rawPaths;
    for (int a = 1; a <= kMeters; ++a)
        rawPaths.push_back(QDir(rawDir).filePath(QStringLiteral("RAW_%1.DAT").arg(a)).toLocal8Bit());

    std::vector<Round> ours;
    std::vector<Round> raw;
    for (int round = 0; round < kRounds; ++round) {
        double cpu0 = cpuSeconds();
        double wall0 = wallSeconds();
        for (int p = 0; p < kPointsPerRound; ++p) {
            clock.step();
            const SaveTickResult r = writer.SaveTick(sources);
            // A save point that writes fewer than 99 lines ends the run with exit code 1, so no
            // figure is ever printed for partial work.
            if (r.linesWritten != kMeters) {
                std::fprintf(stderr, "save point wrote %d lines, %d failed\n", r.linesWritten, r.linesFailed);
                return 1;
            }
        }
        ours.push_back({(cpuSeconds() - cpu0) / kPointsPerRound, (wallSeconds() - wall0) / kPointsPerRound});

        cpu0 = cpuSeconds();
        wall0 = wallSeconds();
        for (int p = 0; p < kPointsPerRound; ++p) {
            for (const QByteArray& path : rawPaths) {
                // Each meter's line is opened, appended and closed, as many calls per point as
                // there are files. O_CREAT makes the files in round one, and later rounds keep
                // appending to them.
                const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
                if (fd < 0 || ::write(fd, rawLine.constData(), size_t(rawLine.size())) != rawLine.size()) {
                    std::fprintf(stderr, "raw append failed\n");
                    return 1;
                }
                ::close(fd);
            }
        }
        raw.push_back({(cpuSeconds() - cpu0) / kPointsPerRound, (wallSeconds() - wall0) / kPointsPerRound});

        std::printf("round %d: SaveTick %.1f us CPU, %.1f us wall per save point; bare syscalls %.1f us CPU, %.1f us wall\n",
                    round + 1, ours.back().cpuPerPoint * 1e6, ours.back().wallPerPoint * 1e6,
                    raw.back().cpuPerPoint * 1e6, raw.back().wallPerPoint * 1e6);
    }

    // The pointer to member selects which field of each Round goes into the median.
    auto medianOf = [](const std::vector<Round>& v, double Round::*field) {
        std::vector<double> x;
        for (const Round& r : v)
            x.push_back(r.*field);
        return median(x);
    };
    const double cpu = medianOf(ours, &Round::cpuPerPoint);
    const double rawCpu = medianOf(raw, &Round::cpuPerPoint);
    std::printf("medians over %d rounds of %d save points x %d meters:\n", kRounds, kPointsPerRound, kMeters);
    std::printf("  SaveTick: %.1f us CPU, %.1f us wall per save point\n", cpu * 1e6,
                medianOf(ours, &Round::wallPerPoint) * 1e6);
    // The ratio prints as 0 when the bare CPU time measured zero, instead of dividing by zero.
    std::printf("  bare open/write/close: %.1f us CPU, %.1f us wall per save point (ratio %.2f)\n", rawCpu * 1e6,
                medianOf(raw, &Round::wallPerPoint) * 1e6, rawCpu > 0 ? cpu / rawCpu : 0.0);

    // For example, 120 µs of CPU per save point gives 0.012%.
    const double percent = cpu * 100.0; // CPU seconds per save point at one save point per second
    // The verdict is only printed; the exit code is 0 for PASS and MISS alike.
    std::printf("save-point: %.3f%% (target <1%%) %s\n", percent, percent < 1.0 ? "PASS" : "MISS");
    return 0;
}
