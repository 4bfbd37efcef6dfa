// The VZ3 main window doing what vz3-station does: it opens the port, starts saving as soon as the port
// is open, publishes as Publish.CFG says, and says "online" once the meters are identified. The run
// script measures it from outside, as it measures the station.
//   vz3-bench-station-window --folder DIR   (DIR/CFG holds the settings)
#include "BenchWindow.h"
#include "link/PollEngine.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "shared/QtClock.h"
#include "shell/ui/frmVZ3_Main.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = int(args.indexOf(QStringLiteral("--folder")));
    if (i < 0 || i + 1 >= args.size()) {
        std::fprintf(stderr, "usage: vz3-bench-station-window --folder DIR\n");
        return 2;
    }
    const QString folder = args[i + 1];
    QtClock clock;
    frmVZ3_Main window(benchEnvironment(clock, folder));
    window.show();
    window.run(MainCommand::PortOpenClose);
    window.dataSaveFrame()->findChild<QPushButton*>(QStringLiteral("btnDSave_Start"))->click();
    if (!window.logWriter().SavingActive()) {
        std::fprintf(stderr, "saving did not start\n");
        return 1;
    }
    QObject::connect(&window.engine(), &PollEngine::phaseChanged, [](LinkPhase phase) {
        if (phase == LinkPhase::Polling) {
            std::fprintf(stderr, "online\n");
            std::fflush(stderr);
        }
    });
    return app.exec();
}
