/*
 * Holds the single static table of viewer commands and two lookups over it. Each row gives a
 * command its menu, menu object name, caption, shortcut, menu separator, optional toolbar key with
 * tooltip and button text, toolbar separator, checkable flag and what it needs first. commandOfKey
 * maps a toolbar key back to its command. waitsForLoad names the commands that must wait for a
 * load to finish.
 */
#include "viewer/ui/GViewCommands.h"

#include <QString>

// The function-local static is built on the first call and lives until exit; every caller gets the
// same list. Row order, not the enum's order, is menu and toolbar order: AddFile is declared late
// in the enum but is second here. Reading the Zoom row as an example: File F12, a menu separator
// before it, toolbar key "GZ" with tooltip and text "Zoom", a toolbar separator before it,
// checkable, and needing nothing.
const QList<GViewCommandSpec>& gviewCommands()
{
    using C = GViewCommand;
    using M = GViewMenu;
    using K = QKeySequence;
    using N = GViewNeeds;
    // One command a row reads as the table it is.
    // clang-format off
    static const QList<GViewCommandSpec> table{
        {C::FileLoad, M::File, "mFileLoad", "&Open", K(Qt::Key_F5), false, "FL", "File Open", "Open", false, false, N::Nothing},
        {C::AddFile, M::File, "mFileAdd", "&Add File...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_O), false, nullptr, nullptr, nullptr, false, false, N::Nothing},
        {C::OpenFolder, M::File, "mFileFolder", "Open F&older...", {}, false, nullptr, nullptr, nullptr, false, false, N::Nothing},
        {C::Files, M::File, "mFileFiles", "&Files on Chart", {}, false, nullptr, nullptr, nullptr, false, true, N::Nothing},
        {C::Follow, M::File, "mFileFollow", "Fo&llow", {}, false, nullptr, nullptr, nullptr, false, true, N::Nothing},
        {C::SaveText, M::File, "mFileSaveText", "Save to &Text", K(Qt::Key_F2), true, "FT", "Save to Text", "Text", true, false, N::File},
        {C::SaveExcel, M::File, "mFileSaveExcel", "Save to &Excel", K(Qt::Key_F3), false, "FE", "Save to Excel", "Excel", false, false, N::File},
        {C::SaveGraph, M::File, "mFileSaveGraph", "Save &Graph", K(Qt::Key_F4), true, "FG", "Save Graph", "Picture", true, false, N::Nothing},
        {C::Quit, M::File, "mFileExit", "&Quit", {}, true, nullptr, nullptr, nullptr, false, false, N::Nothing},
        {C::Enable, M::Graph, "mGraphEnable", "&Enable", K(Qt::Key_F8), false, "GE", "Display Enable", "Enable", true, false, N::Nothing},
        {C::LineColor, M::Graph, "mGraphLineColor", "Line &Color", K(Qt::Key_F9), false, "GC", "Line Color", "Colour", false, false, N::Nothing},
        {C::TimeDT, M::XLabelFormat, "mGraphTimeDT", "Date/Time", {}, false, nullptr, nullptr, nullptr, false, true, N::File},
        {C::TimeT, M::XLabelFormat, "mGraphTimeT", "Time", {}, false, nullptr, nullptr, nullptr, false, true, N::File},
        {C::TimeRT, M::XLabelFormat, "mGraphTimeRT", "Elapsed Time", {}, false, nullptr, nullptr, nullptr, false, true, N::File},
        {C::LayoutByTime, M::XLayout, "mGraphLayoutTime", "By Time", {}, false, nullptr, nullptr, nullptr, false, true, N::Nothing},
        {C::LayoutByTimeOfDay, M::XLayout, "mGraphLayoutDay", "By Time of Day", {}, false, nullptr, nullptr, nullptr, false, true, N::Nothing},
        {C::Zoom, M::Graph, "mGraphZoom", "&Zoom", K(Qt::Key_F12), true, "GZ", "Zoom", "Zoom", true, true, N::Nothing},
        {C::Graph3D, M::Graph, "mGraph3D", "3&D", K(Qt::Key_F11), false, "GD", "3D", "3D", false, true, N::Nothing},
        {C::Cluster, M::Graph, "mGraphCluster", "Cluster(Z &Axis)", {}, false, "GA", "Cluster(Z Axis)", "Cluster", false, true, N::Nothing},
        {C::ScrollBar, M::Graph, "mGraphScrollBar", "&Scroll Bar", K(Qt::Key_F6), false, "GS", "Scroll Bar", "Scroll", false, true, N::Nothing},
        {C::XLabelAngle, M::Graph, "mGraphXLabelAngle", "X &Label Angle", K(Qt::Key_F7), true, "GL", "X Label Angle", "Angle", true, false, N::Nothing},
        {C::YScale, M::Graph, "mGraphYScale", "&Y-axis Scale", K(Qt::CTRL | Qt::Key_Y), false, "GY", "Y-axis Scale", "Y Scale", false, false, N::Nothing},
        {C::XScale, M::Graph, "mGraphXScale", "&X-axis Scale", K(Qt::CTRL | Qt::Key_X), false, "GX", "X-axis Scale", "X Scale", false, false, N::Samples},
        {C::YResolve, M::Graph, "mGraphYResolve", "Y1-axis &Resolve", K(Qt::CTRL | Qt::Key_R), false, "GR", "Y1-axis Resolve", "Decimals", false, false, N::Nothing},
        {C::Header, M::Graph, "mGraphHeader", "Graph &Title", K(Qt::CTRL | Qt::Key_T), false, "GH", "Graph Title", "Title", false, false, N::Nothing},
        {C::DataList, M::Graph, "mGraphDataList", "Data List", {}, true, "GV", "Data List", "List", true, false, N::Samples},
        {C::Statistics, M::Graph, "mGraphStatistics", "Window &Statistics", {}, false, nullptr, nullptr, nullptr, false, true, N::Nothing},
        {C::PrintMargin, M::Print, "mPrintMargin", "&Margin", K(Qt::CTRL | Qt::Key_M), false, "PM", "Print Margin", "Margin", true, false, N::Nothing},
        {C::Print, M::Print, "mPrintRun", "&Print", K(Qt::CTRL | Qt::Key_P), false, "PP", "Print", "Print", false, false, N::Nothing},
        {C::About, M::Helper, "mHelperAbout", "&About", {}, false, "HA", "About", "About", true, false, N::Nothing},
        {C::Help, M::Helper, "mHelperHelp", "&Help", K(Qt::Key_F1), true, "HH", "Help", "Help", true, false, N::Nothing},
    };
    // clang-format on
    return table;
}

// A linear search over the table. Rows whose toolbarKey is nullptr are skipped before comparing,
// and the match is case-sensitive. "GZ" gives Zoom, while "gz", "mGraphZoom" or any key not in the
// table gives nullopt.
std::optional<GViewCommand> commandOfKey(const QString& key)
{
    for (const GViewCommandSpec& spec : gviewCommands())
        if (spec.toolbarKey && key == QLatin1String(spec.toolbarKey))
            return spec.command;
    return std::nullopt;
}

// This list is kept apart from the table's needs column. TimeDT needs a file yet does not wait.
// Every command not named here returns false, including those added to the enum later.
bool waitsForLoad(GViewCommand command)
{
    switch (command) {
    case GViewCommand::SaveText:
    case GViewCommand::SaveExcel:
    case GViewCommand::DataList:
    case GViewCommand::XScale:
        return true;
    default:
        return false;
    }
}
