#pragma once
#include "shared/ProgramFolder.h"
#include "shared/ui/DocumentOpener.h"
#include "shared/ui/MessageHook.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <functional>

class QWidget;

/// What the viewer's main window takes from the machine: its folder, the desktop, today's date and
/// the user's answers in the standard dialogs. The program uses the real ones; tests hand in stand-ins.
struct GViewEnvironment {
    ProgramFolder folder;
    DesktopServices desktop;
    MessageHook message;
    /// The open dialog for data files; empty when the user cancels.
    std::function<QString(QWidget* parent)> askOpenPath;
    /// The colour picker; an invalid colour when the user cancels.
    std::function<QColor(const QColor& initial, QWidget* parent)> pickColor;
    std::function<QDate()> today;
    /// The open dialog with several files picked at once; when set, Open and Add File use it.
    std::function<QStringList(QWidget* parent)> askOpenPaths;
    /// The folder dialog of Open Folder; empty when the user cancels.
    std::function<QString(QWidget* parent)> askFolder;

    /// The running program's: its own folder, the desktop, real dialogs and message boxes.
    static GViewEnvironment forRunningProgram(QWidget* dialogParent);
};
