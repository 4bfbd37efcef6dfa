/*
 * Keeps the table of main-window commands, one row per command, and decides from each row's link
 * rule whether the command is enabled for the current link state.
 */
#include "shell/ui/MainCommands.h"

const QList<MainCommandSpec>& mainCommands()
{
    using C = ShellAction;
    using M = MainMenu;
    using L = LinkRule;
    // Built on the first call and returned by reference, so every caller sees the same rows; C++
    // makes this one-time initialisation thread-safe. The table has fifteen rows, and actions such
    // as PrinterKeys, StartStopGraph and SelectMeter have none.
    static const QList<MainCommandSpec> table{
        {C::UsableMeter, M::Setup, "mSetMulti", "&Usable Meter", false, {}, 0, "Usable Meter", L::WhileDown},
        {C::DataSave, M::Setup, "mSetDSave", "&Data Save", false, {}, 1, "Data Save", L::Always},
        {C::PublishSetup, M::Setup, "mSetPublish", "Pu&blish Setup", false, {}, -1, nullptr, L::Always},
        {C::LockCommand, M::Setup, "mSetLock", "&Lock ON", true, {}, -1, nullptr, L::Always},
        {C::ChangePassword, M::Setup, "mSetPass", "&Change Password", false, {}, -1, nullptr, L::Always},
        {C::PortSetup, M::Setup, "mSetPort", "&Port Setup", true, {}, 2, "Port Setup", L::WhileDown},
        {C::PortOpenClose, M::Setup, "mSetPortOpen", "Port &Open", false, QKeySequence(Qt::Key_F5), 3, "Port Open",
         L::Always},
        {C::Quit, M::Setup, "mSetExit", "&Quit", true, {}, -1, nullptr, L::Always},
        {C::MultiMonitoring, M::Online, "mOnlineMonitoring", "&Multi-Monitoring", false, QKeySequence(Qt::Key_F7), 4,
         "Multi-Monitoring", L::WhileUp},
        {C::ParameterSetup, M::Online, "mOnlinePrmt", "&Parameter Setup", false, QKeySequence(Qt::Key_F8), 5,
         "Parameter", L::WhileUp},
        {C::About, M::Helper, "mHelpAbout", "&About", false, {}, 6, "About", L::Always},
        {C::Help, M::Helper, "mHelpHelp", "&Help", false, QKeySequence(Qt::Key_F1), 7, "Help", L::Always},
        {C::Manual, M::Helper, "mHelpQD_M", "VZ3 &Manual", true, QKeySequence(Qt::Key_F2), 8, "VZ3 Manual", L::Always},
        {C::GraphViewer, M::Helper, "mHelpGView", "&Graph Viewer", true, QKeySequence(Qt::Key_F9), 9, "Graph Viewer",
         L::Always},
        {C::CommDataView, M::Helper, "mHelpCommDataView", "Com. &Data View", true, QKeySequence(Qt::Key_F12), 10,
         "Com. Data View", L::Always},
    };
    return table;
}

bool enabledByLink(const MainCommandSpec& spec, bool linkUp)
{
    // WhileDown rows, such as Usable Meter and Port Setup, are enabled only while the link is
    // down; WhileUp rows, such as Multi-Monitoring and Parameter Setup, only while it is up.
    switch (spec.linkRule) {
    case LinkRule::WhileDown:
        return !linkUp;
    case LinkRule::WhileUp:
        return linkUp;
    case LinkRule::Always:
        break;
    }
    // Always rows, and any rule value outside the enum, stay enabled.
    return true;
}
