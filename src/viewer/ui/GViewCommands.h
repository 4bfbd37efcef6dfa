#pragma once
#include <QKeySequence>
#include <QList>
#include <optional>

/// The commands of the viewer's menus and toolbar, as one table: menu, captions, shortcut, toolbar
/// key and tooltip, and where separators stand. Knows no window and no command's action.
enum class GViewCommand {
    FileLoad,
    SaveText,
    SaveExcel,
    SaveGraph,
    Quit,
    Enable,
    LineColor,
    TimeDT,
    TimeT,
    TimeRT,
    Zoom,
    Graph3D,
    Cluster,
    ScrollBar,
    XLabelAngle,
    YScale,
    XScale,
    YResolve,
    Header,
    DataList,
    PrintMargin,
    Print,
    About,
    Help,
    AddFile,
    OpenFolder,
    Files,
    LayoutByTime,
    LayoutByTimeOfDay,
    Follow,
    Statistics,
};

enum class GViewMenu { File, Graph, XLabelFormat, Print, Helper, XLayout };

/// What a command needs before it does anything: a loaded file (its path in the status bar), or a
/// file with samples (a first time).
enum class GViewNeeds { Nothing, File, Samples };

struct GViewCommandSpec {
    GViewCommand command;
    GViewMenu menu;
    const char* menuObject; ///< object name of the menu item
    const char* menuCaption;
    QKeySequence shortcut;
    bool menuSeparatorBefore;
    const char* toolbarKey; ///< nullptr when the command has no toolbar button
    const char* tooltip;
    const char* buttonText; ///< short text on the button
    bool toolbarSeparatorBefore;
    bool checkable;
    GViewNeeds needs;
};

/// Every command in menu order, which is also the toolbar's order.
const QList<GViewCommandSpec>& gviewCommands();
/// The command of a toolbar key; nothing for a key that is not in the table.
std::optional<GViewCommand> commandOfKey(const QString& key);

/// Commands that read the loaded samples for as long as their dialogs are open (the exports, the
/// data list, the X-axis range): chosen while a file loads, they wait and run on what it loaded.
bool waitsForLoad(GViewCommand command);
