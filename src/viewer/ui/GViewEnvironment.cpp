/*
 * Builds the environment of the running program by binding each hook to the real Qt file and
 * colour dialogs and to the system clock.
 */
#include "viewer/ui/GViewEnvironment.h"

#include <QColorDialog>
#include <QFileDialog>

GViewEnvironment GViewEnvironment::forRunningProgram(QWidget* dialogParent)
{
    // The three empty braces are askOpenPath, pickColor and today in member order; they are filled
    // in below. askOpenPaths and askFolder start empty and are filled in too.
    GViewEnvironment env{
        ProgramFolder::forRunningProgram(), DesktopServices::system(dialogParent), messageBoxHook(), {}, {}, {}};
    // Both open dialogs use the same filter, which lists .DAT and .dat files.
    env.askOpenPath = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), QString(),
                                            QStringLiteral("QD Data(*.DAT *.dat)"));
    };
    env.askOpenPaths = [](QWidget* parent) {
        return QFileDialog::getOpenFileNames(parent, QStringLiteral("Open"), QString(),
                                             QStringLiteral("QD Data(*.DAT *.dat)"));
    };
    env.askFolder = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Open Folder"));
    };
    env.pickColor = [](const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); };
    // The date is read on every call, so a session running past midnight sees the new day.
    env.today = [] { return QDate::currentDate(); };
    return env;
}
