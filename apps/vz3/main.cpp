#include "shared/QtClock.h"
#include "shell/ui/frmVZ3_Main.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // A file-size limit on the process must only fail the write (the writer drops that line and goes
    // on), not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VZ3"));
    QtClock clock;
    frmVZ3_Main window(Vz3Environment::forRunningProgram(clock, nullptr));
    window.show();
    return app.exec();
}
