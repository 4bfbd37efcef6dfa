/*
 * Builds the running program's environment: the aggregate fills the folder, clock, desktop and
 * message hook, then the port factory and the quit prompt are set afterwards.
 */
#include "shell/ui/Vz3Environment.h"

#include "link/QtSerialPortAdapter.h"

#include <QMessageBox>

Vz3Environment Vz3Environment::forRunningProgram(Clock& clock, QWidget* dialogParent)
{
    Vz3Environment env{ProgramFolder::forRunningProgram(),    &clock,           {},
                       DesktopServices::system(dialogParent), messageBoxHook(), {}};
    env.makePort = [] { return std::make_unique<QtSerialPortAdapter>(); };
    // No is the default button, so pressing Enter answers No and the window stays open.
    env.confirmQuit = [](QWidget* parent) {
        return QMessageBox::question(parent, QStringLiteral("Confirm"), QStringLiteral("Quit?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    return env;
}
