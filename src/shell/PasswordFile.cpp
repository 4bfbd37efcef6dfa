/*
 * Holds the password in force for one dialog. The constructor reads the first line of the password
 * file once, and accepts and change work against that copy and the master hash from the lock
 * settings. A successful change rewrites the file and updates the copy, so later checks on the
 * same object see the new password.
 */
#include "shell/PasswordFile.h"

#include "shared/ProgramFolder.h"
#include "shared/SettingsFile.h"

PasswordFile::PasswordFile(QString pasPath, LockSettings settings, int iterations)
    : m_pasPath(std::move(pasPath))
    , m_settings(std::move(settings))
    , m_iterations(iterations)
{
    const auto lines = SettingsFile::readLines(m_pasPath);
    // The stored line may be hashed or plain text; the default password is plain text, and
    // PasswordHash::matches compares it as such.
    m_stored = lines && !lines->isEmpty() ? lines->first() : m_settings.DefaultPassword;
}

PasswordFile PasswordFile::forProgram(const ProgramFolder& folder)
{
    return PasswordFile(folder.cfgFile(QString::fromLatin1(kPasswordFileName)),
                        loadLockSettings(lockSettingsPath(folder)));
}

bool PasswordFile::accepts(const QString& typed) const
{
    if (PasswordHash::matches(typed, m_stored))
        return true;
    // Only the hashed form counts as a master password, whatever the caller handed in.
    return PasswordHash::parse(m_settings.MasterPasswordHash).has_value()
        && PasswordHash::matches(typed, m_settings.MasterPasswordHash);
}

PasswordChangeResult PasswordFile::change(const PasswordChange& change)
{
    if (!accepts(change.oldPassword))
        return PasswordChangeResult::WrongOldPassword;
    // Checked after the old password, so a wrong old password is reported before a confirmation
    // that differs.
    if (change.newPassword != change.confirmation)
        return PasswordChangeResult::ConfirmationDiffers;
    const QString line = PasswordHash::hashPassword(change.newPassword, m_iterations);
    if (!SettingsFile::writeLines(m_pasPath, {line}))
        return PasswordChangeResult::WriteFailed;
    // Replaced only after the write succeeds.
    m_stored = line;
    return PasswordChangeResult::Changed;
}
