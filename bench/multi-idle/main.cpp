// Runs the VZ3 main window with the program's clock and serial port against simulated meters and
// reports the CPU time the process used over a steady stretch online.
//   --mode main    the main window alone
//   --mode multi   the same, with the multi-monitoring window open and refreshing every second
#include "BenchArguments.h"
#include "BenchProcess.h"
#include "BenchWindow.h"
#include "link/PollEngine.h"
#include "link/ui/LinkStatusPresenter.h"
#include "monitor/ui/frmVZ3_Multi.h"
#include "shared/QtClock.h"
#include "grid/Grid.h"
#include "shell/ui/frmVZ3_Main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const BenchArguments args(app.arguments());
    const QString mode = args.text("--mode", QStringLiteral("multi"));
    const QString portPath = args.text("--port");
    const int meters = args.number("--meters", 99);
    const int warmupMs = args.number("--warmup", 5) * 1000;
    const int seconds = args.number("--seconds", 30);
    if (portPath.isEmpty() || (mode != u"main" && mode != u"multi")) {
        std::fprintf(stderr,
                     "usage: vz3-bench-multi --port PTY [--mode main|multi] [--meters N] [--warmup S]"
                     " [--seconds S]\n");
        return 2;
    }

    QTemporaryDir dir;
    writeProgramFolder(dir.path(), portPath, meters);

    QtClock clock;
    frmVZ3_Main window(benchEnvironment(clock, dir.path()));
    window.show();
    PollEngine& engine = window.engine();

    // The window the operator would open from F7, shown beside the main window (not modal, so that
    // this program keeps its own event loop).
    std::unique_ptr<frmVZ3_Multi> multi;
    PaintCounter gridPaints;
    double cpuAtStart = 0;
    QElapsedTimer wall;
    int failed = 0;
    QObject::connect(&engine, &PollEngine::onlineChanged, &app, [&](bool online) {
        if (!online) {
            std::fprintf(stderr, "link went down: %s\n",
                         qPrintable(window.statusText(LinkStatusPresenter::PanelMessage)));
            failed = 1;
            app.exit(2);
            return;
        }
        if (mode == u"multi") {
            multi = std::make_unique<frmVZ3_Multi>(
                window.context().link, clock, [](QWidget*, const QString&) {}, &window);
            multi->setModal(false);
            multi->show();
            multi->grid()->view()->viewport()->installEventFilter(&gridPaints);
        }
        QTimer::singleShot(warmupMs, Qt::PreciseTimer, &app, [&] {
            gridPaints.paints = 0;
            cpuAtStart = cpuSeconds();
            wall.start();
            QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] { app.exit(0); });
        });
    });
    window.run(MainCommand::PortOpenClose);
    // The identify pass over 99 meters takes about half a minute at 9600 baud.
    QTimer::singleShot(90000 + warmupMs + seconds * 1000, &app, [&] {
        std::fprintf(stderr, "timed out; never online\n");
        app.exit(3);
    });
    const int rc = app.exec();
    if (rc != 0 || failed)
        return rc ? rc : 2;
    const double cpu = cpuSeconds() - cpuAtStart;
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    int answering = 0;
    for (bool r : window.context().link.tables.roster.Responding)
        answering += r ? 1 : 0;
    std::printf("cpu_s %.4f wall_s %.3f mode %s meters %d grid_paints %d\n", cpu, wallS, qPrintable(mode), answering,
                gridPaints.paints);
    multi.reset();
    return 0;
}
