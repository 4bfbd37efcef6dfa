/*
 * Supplies the crash test's writer loop and the check run on what a killed writer leaves. run
 * saves one data line per meter per virtual second through LogWriter. Every tenth tick it rewrites
 * every settings file as variant 0 or 1 through the program's save functions and PasswordFile, and
 * it prints ready once the first tick is done. checkDataFiles reads each .DAT file and reports a
 * cut last line, a line outside the data format, or a time not after the one before. The variant
 * builders are deterministic, so the test can rebuild both versions and compare bytes.
 */
#include "CrashWork.h"

#include "ManualClock.h"
#include "link/LinkSettings.h"
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "logging/LogSettings.h"
#include "logging/LogWriter.h"
#include "shell/PasswordFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace CrashWork {
namespace {

// Few rounds: the test is about the file, not the hash.
constexpr int kRounds = 1000;
// kMaster is given as the current password in every change, and lockSettings stores its hash as
// the master.
const QString kMaster = QStringLiteral("crash-master");

LinkSettings linkVariant(int v)
{
    LinkSettings s;
    // Variant 0 is the default LinkSettings and variant 1 changes four fields, so the two Comm.CFG
    // versions differ.
    if (v == 1) {
        s.Port = QStringLiteral("/dev/ttyUSB3");
        s.Baudrate = QStringLiteral("19200");
        s.Protocol = QStringLiteral("SUM");
        s.RtsControl = QStringLiteral("ON");
    }
    return s;
}

QList<RosterRow> rosterVariant(int v)
{
    // Every third row is O, shifted by v. Variant 0 marks rows 1, 4, 7 and so on, and variant 1
    // marks rows 3, 6, 9 and so on, with names that also carry v.
    QList<RosterRow> rows(kMaxMeters);
    for (int i = 0; i < kMaxMeters; ++i)
        rows[i] = RosterRow{(i + v) % 3 == 0 ? QStringLiteral("O") : QStringLiteral("X"),
                            QStringLiteral("Furnace %1 variant %2").arg(i + 1).arg(v)};
    return rows;
}

LogSettingsText logVariant(int v)
{
    // Every field depends on v, so the two variants' log settings differ.
    return {QStringLiteral("Yes"),
            QString::number(1 + v),
            v ? QStringLiteral("min") : QStringLiteral("sec"),
            QStringLiteral("/var/log/vz3-%1").arg(v),
            QStringLiteral("PLANT%1").arg(v),
            v == 1,
            QString::number(v * 8),
            QString::number(v * 30)};
}

LockSettings lockSettings()
{
    LockSettings s;
    // The hash uses the same kRounds that PasswordFile is given.
    s.MasterPasswordHash = PasswordHash::hashPassword(kMaster, kRounds);
    return s;
}

const QRegularExpression& lineFormat()
{
    // A data line is a date, a time, two numbers with an optional fraction, and a number with
    // exactly one decimal, all tab separated and ending in CR. The LF is removed by the split in
    // checkDataFiles. The expression is static, so it is compiled once.
    static const QRegularExpression format(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}\\t\\d{2}:\\d{2}:\\d{2}\\t-?\\d+(\\.\\d+)?\\t-?\\d+(\\.\\d+)?\\t-?\\d+\\.\\d\\r$"));
    return format;
}

} // namespace

QString variantPassword(int variant)
{
    return QStringLiteral("Secret-%1").arg(variant);
}

QStringList settingsFileNames()
{
    return {QLatin1String(kCommCfgName), QLatin1String(kSetEnvName), QLatin1String(kSaveDataName),
            QLatin1String(kPasswordFileName)};
}

void saveSettings(const QString& cfgDir, int variant)
{
    saveLinkSettings(cfgDir, linkVariant(variant));
    saveRosterRows(cfgDir, rosterVariant(variant));
    saveLogSettingsText(cfgDir, logVariant(variant));
    // A new PasswordFile is opened on each call, so each change starts from what the file holds at
    // that moment.
    PasswordFile passwords(QDir(cfgDir).filePath(QLatin1String(kPasswordFileName)), lockSettings(), kRounds);
    passwords.change({kMaster, variantPassword(variant), variantPassword(variant)});
}

SavingPlant::SavingPlant(const QString& dataDir)
{
    // Saves every second into one file per meter, with no daily files.
    settings.SaveEnabled = QStringLiteral("Yes");
    settings.SaveInterval = 1;
    settings.SaveUnit = QStringLiteral("sec");
    settings.SaveFolder = dataDir;
    settings.FileName = QStringLiteral("VZ3");
    settings.SaveByDay = false;
}

void SavingPlant::addMeter(int m)
{
    roster.add(m, QString());
    // The meter just added is the last entry of Responding, and setting it true makes that meter
    // answering.
    roster.Responding.last() = true;
    meters.addMeter(m);
    monitoring.setExchangeState(m, QStringLiteral("OK"));
    monitoring.setCell(m, MonitoringTable::ColInp, QStringLiteral("3"));
    monitoring.setCell(m, MonitoringTable::ColNsv, QStringLiteral("2500"));
    monitoring.setCell(m, MonitoringTable::ColNpv, QStringLiteral("2487"));
    monitoring.setCell(m, MonitoringTable::ColMvout, QStringLiteral("355"));
}

void run(const QString& dataDir, const QString& cfgDir, const QDateTime& start)
{
    SavingPlant plant(dataDir);
    for (int m = 1; m <= kMeters; ++m)
        plant.addMeter(m);
    ManualClock clock(start);
    LogWriter writer(clock);
    writer.startStopSave(false, true);
    // There is no exit: the loop runs until the process is killed.
    for (qint64 tick = 0;; ++tick) {
        for (int m = 1; m <= kMeters; ++m)
            plant.monitoring.setCell(m, MonitoringTable::ColNpv, QString::number((tick * 7 + m) % 20000 - 10000));
        writer.SaveTick({plant.settings, plant.roster, plant.meters, true});
        if (tick % 10 == 0)
            saveSettings(cfgDir, int(tick / 10 % 2));
        if (tick == 0) {
            std::puts("ready");
            // The flush pushes ready through a buffered pipe at once, and the parent waits on it.
            std::fflush(stdout);
        }
        clock.advance(1000);
    }
}

DataCheck checkDataFiles(const QString& dataDir)
{
    DataCheck check;
    const QDir dir(dataDir);
    for (const QString& name : dir.entryList({QStringLiteral("*.DAT")}, QDir::Files)) {
        ++check.files;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            check.faults << name + QStringLiteral(": unreadable");
            continue;
        }
        const QByteArray bytes = file.readAll();
        // An empty file passes. Any other file must end in CRLF, or its last write was cut.
        if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) {
            check.faults << name + QStringLiteral(": ends in a half line");
            continue;
        }
        QString previous;
        const QList<QByteArray> lines = bytes.split('\n');
        // Splitting on LF leaves an empty element after the final CRLF, so the loop stops one
        // short. Each line keeps its CR, which the format requires.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString line = QString::fromLatin1(lines[i]);
            if (!lineFormat().match(line).hasMatch()) {
                check.faults << QStringLiteral("%1 line %2: %3").arg(name).arg(i + 1).arg(line.toHtmlEscaped());
                // Only the first fault of a file is recorded before leaving that file.
                break;
            }
            // The first 19 characters are the date and time. Their fields are fixed width, so
            // string order is time order, and <= also rejects a repeated time.
            const QString when = line.left(19);
            if (when <= previous) {
                check.faults << QStringLiteral("%1 line %2: out of order").arg(name).arg(i + 1);
                break;
            }
            previous = when;
            ++check.lines;
        }
    }
    return check;
}

} // namespace CrashWork
