#include "shared/QtClock.h"
#include "shell/ui/frmVZ3_Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VZ3"));
    QtClock clock;
    frmVZ3_Main window(Vz3Environment::forRunningProgram(clock, nullptr));
    window.show();
    return app.exec();
}
