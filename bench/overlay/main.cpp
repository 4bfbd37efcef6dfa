// vz3-bench-overlay ROUNDS FILE...: opens the files together in a fresh viewer main window
// (offscreen, 1280x800: the first by Open, the others added) and prints per round the milliseconds
// from the open to the first frame drawn with every file ("first_frame_ms N"); then the process's
// resident memory before the first open and at its peak ("base_kb", "peak_kb"), and the processor
// time the rounds took ("cpu_ms", all threads), for a machine too busy for wall times to compare.
// VZ3_OVERLAY_SHOT=FILE.png also saves the last round's first frame, to look at.
#include "chart/Chart.h"
#include "viewer/ui/frmGV_Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int rounds = std::atoi(argv[1]);
    QStringList paths;
    for (int i = 2; i < argc; ++i)
        paths.append(QString::fromLocal8Bit(argv[i]));
    long base = -1;
    for (int r = 0; r < rounds; ++r) {
        QTemporaryDir dir;
        GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, {}};
        frmGV_Main window(env);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        if (base < 0)
            base = residentKb();
        QElapsedTimer t;
        t.start();
        window.loadFiles(paths, false);
        // Asleep until the loads report, as the event loop is.
        while (window.isLoading() || window.document().fileCount() < paths.size())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QPixmap frame = window.grab();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (window.chart().seriesCount() != 3 * int(paths.size()) || frame.isNull())
            return 1;
        std::printf("first_frame_ms %.2f\n", ms);
        if (const QString shot = qEnvironmentVariable("VZ3_OVERLAY_SHOT"); !shot.isEmpty() && r + 1 == rounds)
            frame.save(shot);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    std::printf("base_kb %ld\npeak_kb %ld\ncpu_ms %.1f\n", base, usage.ru_maxrss,
                (ms(usage.ru_utime) + ms(usage.ru_stime)) / rounds);
    return 0;
}
