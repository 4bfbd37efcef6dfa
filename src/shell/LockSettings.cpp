/*
 * Reads the lock settings file into LockSettings and chooses which copy to read: the one in the
 * CFG folder in use, or else the copy shipped beside the program.
 */
#include "shell/LockSettings.h"

#include "shared/ProgramFolder.h"
#include "shared/SettingsFile.h"
#include "shell/PasswordHash.h"

#include <QFileInfo>

LockSettings loadLockSettings(const QString& path)
{
    LockSettings settings;
    const auto lines = SettingsFile::readLines(path);
    // A missing or unreadable file leaves every field at its default.
    if (!lines)
        return settings;
    SettingsFile::forEachKeyValue(*lines, [&](QStringView key, const QString& value) {
        if (key == u"DefaultPassword")
            settings.DefaultPassword = value;
        else if (key == u"MasterPasswordHash" && PasswordHash::parse(value))
            settings.MasterPasswordHash = value;
    });
    return settings;
}

QString lockSettingsPath(const ProgramFolder& folder)
{
    QString inUse = folder.cfgFile(QString::fromLatin1(kLockCfgName));
    // The copy in the CFG folder in use is chosen as soon as it exists, even when it is empty.
    if (QFileInfo::exists(inUse))
        return inUse;
    return folder.programFile(QStringLiteral("CFG/") + QString::fromLatin1(kLockCfgName));
}
