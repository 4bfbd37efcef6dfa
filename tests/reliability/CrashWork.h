#pragma once
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "logging/LogSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// The work the crash test's writer process repeats until it is killed, and what its files may hold
/// afterwards: data lines through the log writer and settings rewrites through the program's own
/// save functions, alternating between two known variants.
namespace CrashWork {

inline constexpr int kMeters = 8;

/// Answering meters saved every second into one file each (no daily files): the tables a save tick reads.
struct SavingPlant {
    LogSettings settings;
    MeterRoster roster;
    MeterData meters;
    MonitoringTable monitoring{meters};

    explicit SavingPlant(const QString& dataDir);
    /// Meter m answering with SV 250.0 and MV 35.5 on a one-decimal input.
    void addMeter(int m);
};

/// Every settings file of cfgDir rewritten as variant 0 or 1: Comm.CFG, SetEnv.INI, SaveData.INI and
/// VZ3.PAS (a password change to variantPassword(variant)).
void saveSettings(const QString& cfgDir, int variant);
QString variantPassword(int variant);
/// The names of the settings files saveSettings rewrites, VZ3.PAS last.
QStringList settingsFileNames();

/// Runs the writer: a save tick for kMeters meters every virtual second from start, and a settings
/// rewrite every tenth tick, until killed. Prints "ready" once the first round is on disk.
[[noreturn]] void run(const QString& dataDir, const QString& cfgDir, const QDateTime& start);

/// What a killed writer left: whole lines only, each of the data line format, in time order per file.
struct DataCheck {
    int files = 0;
    qint64 lines = 0;
    QStringList faults; ///< one text per bad file
};
DataCheck checkDataFiles(const QString& dataDir);

} // namespace CrashWork
