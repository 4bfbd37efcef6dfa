#pragma once

class ProgramFolder;
class QWidget;
struct LockState;

/// The lock command of the main window: locks at once without a question, or unlocks when
/// frmVZ3_PassChk accepts a password read from the program's CFG folder now. The caller restyles its
/// lock controls from lock.look() afterwards.
void runLockCommand(LockState& lock, const ProgramFolder& folder, QWidget* parent);

/// "&Change Password": frmVZ3_PassMdy on the program's CFG folder; the lock is left as it is.
void runChangePassword(const ProgramFolder& folder, QWidget* parent);
