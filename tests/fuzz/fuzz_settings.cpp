// Settings files come from disk and may hold anything: every reader must end with defaults or values,
// never read outside a buffer.
#include "link/LinkSettings.h"
#include "link/MeterRoster.h"
#include "logging/LogSettings.h"
#include "monitor/TrendSampler.h"
#include "shell/LockSettings.h"
#include "shell/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* name : {kCommCfgName, kSetEnvName, kSaveDataName, kGrpMaxXName, "Lock.CFG"}) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    const LinkSettings s = LoadLinkSettings(dir.path());
    (void)s.ChecksumLength();
    (void)DevicePathForPort(s.Port);
    const MeterRoster r = LoadRoster(dir.path());
    if (r.size() > kMaxMeters || r.Descriptions.size() != r.Addresses.size())
        __builtin_trap();
    for (int a : r.Addresses)
        if (a < 1 || a > kMaxMeters)
            __builtin_trap();
    (void)RosterFromRows(ReadRosterRows(dir.path()));
    // Only the reading half: the start-up load would create the folder the file names.
    (void)ReadLogSettingsText(dir.path());
    if (LoadGraphMaxPoints(dir.path()) < TrendSampler::kMinPoints)
        __builtin_trap();
    const LockSettings lock = LoadLockSettings(QDir(dir.path()).filePath(QStringLiteral("Lock.CFG")));
    // A password file line: parsing must reject what it cannot use, never misread it, and never let
    // a check run for longer than the capped rounds take.
    for (const QString& line : {QString::fromUtf8(bytes.left(4096)), lock.MasterPasswordHash}) {
        if (const auto record = PasswordHash::parse(line)) {
            if (record->iterations < 1 || record->iterations > PasswordHash::kMaxIterations
                || record->salt.size() < PasswordHash::kSaltBytes || record->hash.size() != PasswordHash::kHashBytes)
                __builtin_trap();
        }
    }
    return 0;
}
