/*
 * Runs the lock and change-password commands, building a fresh PasswordFile on each run so that
 * every dialog sees the files as they are when it opens.
 */
#include "shell/ui/LockCommand.h"

#include "shell/LockState.h"
#include "shell/PasswordFile.h"
#include "shell/ui/frmVZ3_PassChk.h"
#include "shell/ui/frmVZ3_PassMdy.h"

void runLockCommand(LockState& lock, const ProgramFolder& folder, QWidget* parent)
{
    if (!lock.Locked) {
        lock.Locked = true;
        return;
    }
    const PasswordFile passwords = PasswordFile::forProgram(folder);
    frmVZ3_PassChk dialog(passwords, parent);
    // Any result other than Accepted leaves the lock on.
    if (dialog.exec() == QDialog::Accepted)
        lock.Locked = false;
}

void runChangePassword(const ProgramFolder& folder, QWidget* parent)
{
    PasswordFile passwords = PasswordFile::forProgram(folder);
    frmVZ3_PassMdy dialog(passwords, parent);
    dialog.exec();
}
