#pragma once
#include "shell/LockState.h"

#include <QKeySequence>
#include <QList>
#include <QString>

/// The commands of the main window's menus and side buttons, as one table: where each stands, its
/// captions and shortcut, when the link state enables it and what the lock says. Knows no window.
/// The commands are the lock's actions: one list names both.
using MainCommand = ShellAction;

enum class MainMenu { Setup, Online, Helper };
enum class LinkRule { Always, WhileDown, WhileUp };

struct MainCommandSpec {
    MainCommand command;
    MainMenu menu;
    const char* menuObject; ///< object name of the menu item
    const char* menuCaption;
    bool separatorBefore;
    QKeySequence shortcut;
    int sideButton; ///< index of btnMenu, -1 when none
    const char* buttonCaption;
    LinkRule linkRule;
};

/// Every command in menu order.
const QList<MainCommandSpec>& mainCommands();
/// Whether the link state enables the command.
bool enabledByLink(const MainCommandSpec& spec, bool linkUp);
