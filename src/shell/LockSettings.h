#pragma once
#include <QString>

class ProgramFolder;

inline constexpr const char* kLockCfgName = "Lock.CFG";
inline constexpr const char* kPasswordFileName = "VZ3.PAS";

/// The lock's settings from Lock.CFG: the shown default password and the master password's hashed
/// form; knows nothing of the password file or the windows.
struct LockSettings {
    /// The password while VZ3.PAS is missing; shown as the check dialog's hint, so not a secret.
    QString DefaultPassword = QStringLiteral("VZ3");
    /// The master password's hashed line; empty when there is none.
    QString MasterPasswordHash;

    bool operator==(const LockSettings&) const = default;
};

/// Reads "DefaultPassword=" and "MasterPasswordHash=" lines; a missing file or key keeps the default.
/// A master line that is not in the hashed form is ignored: the master is never kept in clear text.
LockSettings loadLockSettings(const QString& path);

/// Lock.CFG in the CFG folder, or the shipped copy beside the program when the CFG folder in use
/// (the user's, for a read-only install) has none.
QString lockSettingsPath(const ProgramFolder& folder);
