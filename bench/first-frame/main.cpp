// vz3-bench-first-frame FILE ROUNDS: opens FILE in a fresh viewer main window (offscreen) and
// prints the milliseconds from the open to the first frame drawn ("first_frame_ms N") per round.
#include "chart/Chart.h"
#include "viewer/ui/frmGV_Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    for (int r = 0; r < rounds; ++r) {
        QTemporaryDir dir;
        GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, {}};
        frmGV_Main window(env);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        window.loadInBackground(path);
        // Waits as the event loop does, asleep until the load reports (the overload with a time limit
        // never sleeps: it would spin against the loader for the processor).
        while (window.isLoading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The frame as the screen gets it: the window's next paint, chart included.
        const QPixmap frame = window.grab();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (window.document().store().SampleCount() == 0 || frame.isNull())
            return 1;
        std::printf("first_frame_ms %.2f\n", ms);
    }
    return 0;
}
