// Settings files come from disk and may hold anything: every reader must end with defaults or values,
// never read outside a buffer, never overflow.
#include "link/LinkSettings.h"
#include "link/MeterRoster.h"
#include "logging/LogSettings.h"
#include "monitor/TrendSampler.h"
#include "monitor/TrendScale.h"
#include "publish/PublishSettings.h"
#include "shell/LockSettings.h"
#include "shell/PasswordHash.h"
#include "shell/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The main window opens where the file says only when that fits the screen; whatever the file holds,
// the place it gets lies on the screen and is no larger.
void checkPlacement(const QString& dir)
{
    const auto placement = WindowPlacement::load(dir);
    const std::optional<QRect> remembered = placement ? std::optional<QRect>(placement->rect) : std::nullopt;
    for (const QRect& available : {QRect(0, 0, 1920, 1040), QRect(-1920, 24, 1920, 1056), QRect(0, 0, 640, 480)}) {
        const QRect r = WindowPlacement::fit(remembered, QSize(1100, 760), available);
        if (r.width() > available.width() || r.height() > available.height() || !available.contains(r))
            __builtin_trap();
    }
}

// Publish.CFG holds what the Publish Setup dialog wrote; what is read back from a rewrite is what
// was read. The file is private, as the dialog writes it, so it is used.
void checkPublishSettings(const QString& dir, const QString& saveDir)
{
    const LoadedPublishSettings loaded = loadPublishSettings(dir, QStringLiteral("pc"));
    if (!loaded.refused.isEmpty())
        __builtin_trap();
    (void)publishSettingsProblem(loaded.settings);
    (void)publishSettingsWarnings(loaded.settings);
    if (!savePublishSettings(saveDir, loaded.settings))
        return;
    const LoadedPublishSettings again = loadPublishSettings(saveDir, QStringLiteral("pc"));
    if (!again.refused.isEmpty() || !(again.settings == loaded.settings))
        __builtin_trap();
}

// The trend's Auto range for the values the bytes make: for numbers a meter can show, a range that
// holds them, with its bounds in order; for any numbers, no undefined arithmetic.
void checkTrendScale(const QString& dir, const uint8_t* data, size_t size)
{
    (void)TrendScale::loadAutoScale(dir);
    double v[4] = {0, 100, 0, 0};
    std::memcpy(v, data, std::min(size, sizeof v));
    // The axis shows the fixed range or one that an earlier rangeToShow gave.
    const TrendScale::Range current = size < 2 * sizeof(double) ? TrendScale::kFixed
                                                                : TrendScale::roundRange(v[0], v[1]);
    const TrendScale::Range r = TrendScale::rangeToShow(current, v[2], v[3]);
    const auto shown = [](double x) { return std::isfinite(x) && std::abs(x) <= 1e6; };
    if (shown(v[0]) && shown(v[1]) && shown(v[2]) && shown(v[3])
        && (!(r.minimum < r.maximum) || r.minimum > std::min(v[2], v[3]) || r.maximum < std::max(v[2], v[3])))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static QTemporaryDir saveDir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* name : {kCommCfgName, kSetEnvName, kSaveDataName, kGrpMaxXName, "Lock.CFG", kPublishCfgName,
                             WindowPlacement::kMainWindowName, TrendScale::kTrendScaleName}) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    QFile::setPermissions(QDir(dir.path()).filePath(QLatin1String(kPublishCfgName)),
                          QFile::ReadOwner | QFile::WriteOwner);
    const LinkSettings s = LoadLinkSettings(dir.path());
    (void)s.ChecksumLength();
    (void)devicePathForPort(s.Port);
    const MeterRoster r = LoadRoster(dir.path());
    if (r.size() > kMaxMeters || r.Descriptions.size() != r.Addresses.size())
        __builtin_trap();
    for (int a : r.Addresses)
        if (a < 1 || a > kMaxMeters)
            __builtin_trap();
    (void)rosterFromRows(readRosterRows(dir.path()));
    // Only the reading half: the start-up load would create the folder the file names.
    (void)readLogSettingsText(dir.path());
    if (loadGraphMaxPoints(dir.path()) < TrendSampler::kMinPoints)
        __builtin_trap();
    const LockSettings lock = loadLockSettings(QDir(dir.path()).filePath(QStringLiteral("Lock.CFG")));
    // A password file line: parsing must reject what it cannot use, never misread it, and never let
    // a check run for longer than the capped rounds take.
    for (const QString& line : {QString::fromUtf8(bytes.left(4096)), lock.MasterPasswordHash}) {
        if (const auto record = PasswordHash::parse(line)) {
            if (record->iterations < 1 || record->iterations > PasswordHash::kMaxIterations
                || record->salt.size() < PasswordHash::kSaltBytes || record->hash.size() != PasswordHash::kHashBytes)
                __builtin_trap();
        }
    }
    checkPlacement(dir.path());
    checkPublishSettings(dir.path(), saveDir.path());
    checkTrendScale(dir.path(), data, size);
    return 0;
}
