// Runs the VZ3 main window (or the poll engine alone) with the program's clock and serial port
// against simulated meters and reports the CPU time the process used over a steady stretch online.
//   --mode window   main view shown, trend chart running at a 1 s interval (its busiest setting)
//   --mode quiet    same window online, trend stopped and the single-meter panel hidden
//   --mode engine   the poll engine alone, no window
#include "BenchArguments.h"
#include "BenchProcess.h"
#include "BenchWindow.h"
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "link/ui/LinkStatusPresenter.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "shared/QtClock.h"
#include "shell/ui/frmVZ3_Main.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const BenchArguments args(app.arguments());
    const QString mode = args.text("--mode", QStringLiteral("window"));
    // The port has no default; an empty one prints the usage and exits with 2.
    const QString portPath = args.text("--port");
    const int meters = args.number("--meters", 4);
    const int warmupMs = args.number("--warmup", 5) * 1000;
    const int seconds = args.number("--seconds", 30);
    if (portPath.isEmpty() || (mode != u"window" && mode != u"quiet" && mode != u"engine")) {
        std::fprintf(stderr,
                     "usage: vz3-bench-idle --port PTY [--mode window|quiet|engine] [--meters N]"
                     " [--warmup S] [--seconds S]\n");
        return 2;
    }

    // The temporary folder holds the settings written for this port and meter count, and it is
    // removed when main returns.
    QTemporaryDir dir;
    writeProgramFolder(dir.path(), portPath, meters);

    QtClock clock;
    std::unique_ptr<frmVZ3_Main> window;
    std::unique_ptr<LinkContext> link;
    std::unique_ptr<QtSerialPortAdapter> port;
    std::unique_ptr<PollEngine> bare;
    PollEngine* engine = nullptr;
    // In engine mode this code creates and owns the context, port and engine, loading settings and
    // roster from the CFG folder just written. The other modes use the window's own engine.
    if (mode == u"engine") {
        link = std::make_unique<LinkContext>();
        link->settings = LoadLinkSettings(dir.filePath("CFG"));
        link->tables.setRoster(LoadRoster(dir.filePath("CFG")));
        port = std::make_unique<QtSerialPortAdapter>();
        bare = std::make_unique<PollEngine>(*link, *port, clock);
        engine = bare.get();
    } else {
        window = std::make_unique<frmVZ3_Main>(benchEnvironment(clock, dir.path()));
        window->show();
        engine = &window->engine();
    }

    // Event filters count paints of the chart and the PV label; the counts are reset when
    // measuring begins, so only the measured stretch is reported.
    PaintCounter chartPaints;
    PaintCounter pvPaints;
    if (window) {
        window->findChild<QWidget*>(QStringLiteral("Chart1"))->installEventFilter(&chartPaints);
        window->findChild<QWidget*>(QStringLiteral("lblPV"))->installEventFilter(&pvPaints);
    }
    double cpuAtStart = 0;
    QElapsedTimer wall;
    int failed = 0;
    QString linkMessage;
    // Keeps the latest link message, so a drop can be reported with its reason.
    QObject::connect(engine, &PollEngine::linkEvent, &app, [&](const LinkEvent& event) {
        if (const auto text = LinkStatusPresenter::message(event))
            linkMessage = *text;
    });
    // Coming online sets up the mode: window mode sets the trend interval to 1 s and starts it,
    // quiet mode hides the single-meter panel. Then the warm-up runs, and after it the counters
    // reset, CPU and wall time start, and the measured stretch begins.
    QObject::connect(engine, &PollEngine::onlineChanged, &app, [&](bool online) {
        if (!online) {
            std::fprintf(stderr, "link went down: %s\n", qPrintable(linkMessage));
            // A dropped link marks the run as failed and exits with code 2.
            failed = 1;
            app.exit(2);
            return;
        }
        if (window && mode == u"window") {
            TrendPanel* trend = window->singleMeter()->trend();
            trend->findChild<QLineEdit*>(QStringLiteral("txtGrpInterval"))->setText(QStringLiteral("1"));
            trend->findChild<QPushButton*>(QStringLiteral("btnStart"))->click();
        } else if (window) {
            window->singleMeter()->hide();
        }
        QTimer::singleShot(warmupMs, Qt::PreciseTimer, &app, [&] {
            chartPaints.paints = pvPaints.paints = 0;
            cpuAtStart = cpuSeconds();
            wall.start();
            QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] { app.exit(0); });
        });
    });
    // The window opens the port through its own command, while the bare engine is told directly.
    if (window)
        window->run(MainCommand::PortOpenClose);
    else
        engine->portCommand();
    // Overall deadline: 15 s to come online plus warm-up and measurement, 50 s at the defaults. A
    // run that comes online in time has already exited with 0 before this fires.
    QTimer::singleShot(15000 + warmupMs + seconds * 1000, &app, [&] {
        std::fprintf(stderr, "timed out; never online\n");
        app.exit(3);
    });
    const int rc = app.exec();
    // A run that failed but returned 0 still reports 2.
    if (rc != 0 || failed)
        return rc ? rc : 2;
    const double cpu = cpuSeconds() - cpuAtStart;
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    // In engine mode there is no trend, so samples prints as 0.
    const int samples = window ? window->trend().GraphSampleCount() : 0;
    std::printf("cpu_s %.4f wall_s %.3f mode %s samples %d chart_paints %d pv_paints %d\n", cpu, wallS,
                qPrintable(mode), samples, chartPaints.paints, pvPaints.paints);
    return 0;
}
