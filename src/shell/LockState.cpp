/*
 * Applies the lock's two rules: which shell actions stay usable while it is on, and what the lock
 * controls show in each state.
 */
#include "shell/LockState.h"

bool LockState::allows(ShellAction action) const
{
    if (!Locked)
        return true;
    // While locked, the lock and password commands, About, the manual, the data view, print speed,
    // the graph choices and meter selection stay usable; every other action, Quit included, is
    // refused.
    switch (action) {
    case ShellAction::LockCommand:
    case ShellAction::ChangePassword:
    case ShellAction::About:
    case ShellAction::Manual:
    case ShellAction::CommDataView:
    case ShellAction::PrintSpeed:
    case ShellAction::Graph3D:
    case ShellAction::GraphInterval:
    case ShellAction::SelectMeter:
        return true;
    case ShellAction::UsableMeter:
    case ShellAction::DataSave:
    case ShellAction::PublishSetup:
    case ShellAction::PortSetup:
    case ShellAction::PortOpenClose:
    case ShellAction::Quit:
    case ShellAction::MultiMonitoring:
    case ShellAction::ParameterSetup:
    case ShellAction::Help:
    case ShellAction::GraphViewer:
    case ShellAction::PrinterKeys:
    case ShellAction::StartStopGraph:
    case ShellAction::TrendAutoScale:
    case ShellAction::StartStopSave:
        return false;
    }
    // Reached only for a value outside the enum, which is refused.
    return false;
}

LockControlsLook LockState::look() const
{
    // The locked look offers the command that unlocks, and the unlocked look the one that locks,
    // each on its own button colour.
    if (Locked)
        return {QStringLiteral("&Lock OFF"), QStringLiteral("Lock OFF"), 0xFF8080};
    return {QStringLiteral("&Lock ON"), QStringLiteral("Lock ON"), 0xC0FFC0};
}
