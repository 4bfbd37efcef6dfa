#pragma once
#include <QString>
#include <QtGlobal>

/// What an operator can do on the main window; the lock decides which of them run.
enum class ShellAction {
    UsableMeter,
    DataSave,
    PublishSetup,
    LockCommand,
    ChangePassword,
    PortSetup,
    PortOpenClose,
    Quit, ///< closing the main window by "&Quit", its close box or the system
    MultiMonitoring,
    ParameterSetup,
    About,
    Help,
    Manual,
    GraphViewer,
    CommDataView,
    PrinterKeys, ///< "Print", "Text", "List", "Feed", "Zoom"
    PrintSpeed,
    StartStopGraph,
    Graph3D,
    GraphInterval,
    TrendAutoScale, ///< the trend's "Auto" box, a saved setting
    StartStopSave,
    SelectMeter,
};

/// How the lock controls of the main window look in one lock state.
struct LockControlsLook {
    QString menuText;
    QString buttonText;
    quint32 buttonRgb;
};

/// The access lock: one flag in memory, false at every start; knows no password, file or window.
struct LockState {
    bool Locked = false;

    /// False for the actions the lock refuses while it is on; a refused action does nothing, silently.
    bool allows(ShellAction action) const;
    LockControlsLook look() const;
};
