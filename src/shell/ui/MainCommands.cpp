#include "shell/ui/MainCommands.h"

const QList<MainCommandSpec>& mainCommands()
{
    using C = MainCommand;
    using M = MainMenu;
    using L = LinkRule;
    using A = ShellAction;
    static const QList<MainCommandSpec> table{
        {C::UsableMeter, M::Setup, "mSetMulti", "&Usable Meter", false, {}, 0, "Usable Meter", L::WhileDown, A::UsableMeter},
        {C::DataSave, M::Setup, "mSetDSave", "&Data Save", false, {}, 1, "Data Save", L::Always, A::DataSave},
        {C::Lock, M::Setup, "mSetLock", "&Lock ON", true, {}, -1, nullptr, L::Always, A::LockCommand},
        {C::ChangePassword, M::Setup, "mSetPass", "&Change Password", false, {}, -1, nullptr, L::Always,
         A::ChangePassword},
        {C::PortSetup, M::Setup, "mSetPort", "&Port Setup", true, {}, 2, "Port Setup", L::WhileDown, A::PortSetup},
        {C::PortOpenClose, M::Setup, "mSetPortOpen", "Port &Open", false, QKeySequence(Qt::Key_F5), 3, "Port Open",
         L::Always, A::PortOpenClose},
        {C::Quit, M::Setup, "mSetExit", "&Quit", true, {}, -1, nullptr, L::Always, A::Quit},
        {C::MultiMonitoring, M::Online, "mOnlineMonitoring", "&Multi-Monitoring", false, QKeySequence(Qt::Key_F7), 4,
         "Multi-Monitoring", L::WhileUp, A::MultiMonitoring},
        {C::ParameterSetup, M::Online, "mOnlinePrmt", "&Parameter Setup", false, QKeySequence(Qt::Key_F8), 5,
         "Parameter", L::WhileUp, A::ParameterSetup},
        {C::About, M::Helper, "mHelpAbout", "&About", false, {}, 6, "About", L::Always, A::About},
        {C::Help, M::Helper, "mHelpHelp", "&Help", false, QKeySequence(Qt::Key_F1), 7, "Help", L::Always, A::Help},
        {C::Manual, M::Helper, "mHelpQD_M", "VZ3 &Manual", true, QKeySequence(Qt::Key_F2), 8, "VZ3 Manual",
         L::Always, A::Manual},
        {C::GraphViewer, M::Helper, "mHelpGView", "&Graph Viewer", true, QKeySequence(Qt::Key_F9), 9,
         "Graph Viewer", L::Always, A::GraphViewer},
        {C::CommDataView, M::Helper, "mHelpCommDataView", "Com. &Data View", true, QKeySequence(Qt::Key_F12), 10,
         "Com. Data View", L::Always, A::CommDataView},
    };
    return table;
}

const MainCommandSpec& mainCommand(MainCommand command)
{
    for (const MainCommandSpec& spec : mainCommands())
        if (spec.command == command)
            return spec;
    return mainCommands().first();
}

bool enabledByLink(const MainCommandSpec& spec, bool linkUp)
{
    switch (spec.linkRule) {
    case LinkRule::WhileDown:
        return !linkUp;
    case LinkRule::WhileUp:
        return linkUp;
    case LinkRule::Always:
        break;
    }
    return true;
}
