#pragma once
#include "link/SerialPort.h"
#include "shared/ProgramFolder.h"
#include "shared/ui/DocumentOpener.h"
#include "shared/ui/MessageHook.h"

#include <functional>
#include <memory>

class Clock;
class QWidget;

/// What the main window takes from the machine: folders, time, serial ports, the desktop and the
/// operator's answers. The program uses the real ones; tests hand in stand-ins.
struct Vz3Environment {
    ProgramFolder folder;
    Clock* clock = nullptr;
    std::function<std::unique_ptr<SerialPort>()> makePort;
    DesktopServices desktop;
    MessageHook message;
    /// Asks "Quit?" (title "Confirm", Yes/No); true for Yes.
    std::function<bool(QWidget* parent)> confirmQuit;

    /// The running program's: its own folder, QtClock, QSerialPort, the desktop, real message boxes.
    static Vz3Environment forRunningProgram(Clock& clock, QWidget* dialogParent);
};
