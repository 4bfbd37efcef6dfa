#pragma once
#include "shell/LockState.h"

#include <QKeySequence>
#include <QList>
#include <QString>

/// The commands of the main window's menus and side buttons, as one table: where each stands, its
/// captions and shortcut, when the link state enables it and what the lock says. Knows no window.
enum class MainCommand {
    UsableMeter,
    DataSave,
    Lock,
    ChangePassword,
    PortSetup,
    PortOpenClose,
    Quit,
    MultiMonitoring,
    ParameterSetup,
    About,
    Help,
    Manual,
    GraphViewer,
    CommDataView,
};

enum class MainMenu { Setup, Online, Helper };
enum class LinkRule { Always, WhileDown, WhileUp };

struct MainCommandSpec {
    MainCommand command;
    MainMenu menu;
    const char* menuObject;  ///< object name of the menu item
    const char* menuCaption;
    bool separatorBefore;
    QKeySequence shortcut;
    int sideButton;           ///< index of btnMenu, -1 when none
    const char* buttonCaption;
    LinkRule linkRule;
    ShellAction lockAction;   ///< what the lock is asked about
};

/// Every command in menu order.
const QList<MainCommandSpec>& mainCommands();
const MainCommandSpec& mainCommand(MainCommand command);
/// Whether the link state enables the command.
bool enabledByLink(const MainCommandSpec& spec, bool linkUp);
