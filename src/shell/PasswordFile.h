#pragma once
#include "shell/LockSettings.h"
#include "shell/PasswordHash.h"

#include <QString>

class ProgramFolder;

/// The three texts of the password change dialog.
struct PasswordChange {
    QString oldPassword;
    QString newPassword;
    QString confirmation;
};

enum class PasswordChangeResult { Changed, WrongOldPassword, ConfirmationDiffers, WriteFailed };

/// The password as it stands when a password dialog opens: matches typed text against VZ3.PAS (or the
/// default password) and the master password, and writes a change; knows no window and no lock.
class PasswordFile {
public:
    /// Reads the stored password from pasPath now; the default password when the file is missing,
    /// unreadable or empty. New passwords are hashed with `iterations` rounds.
    PasswordFile(QString pasPath, LockSettings settings, int iterations = PasswordHash::kDefaultIterations);
    /// VZ3.PAS and Lock.CFG of the program's CFG folder.
    static PasswordFile forProgram(const ProgramFolder& folder);

    const QString& defaultPassword() const { return m_settings.DefaultPassword; }
    /// The master password or the stored one.
    bool accepts(const QString& typed) const;
    /// Checks the old password, then the confirmation; writes VZ3.PAS as one hashed line. When the
    /// file cannot be written, the password in force stays the old one.
    PasswordChangeResult change(const PasswordChange& change);

private:
    QString m_pasPath;
    LockSettings m_settings;
    int m_iterations;
    QString m_stored;
};
