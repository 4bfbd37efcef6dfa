/*
 * Reads and writes SetEnv.INI as either the roster of meters in use or the 99 dialog rows. Line j
 * (counting from 1) stands for address j; its first tab-separated field is the use flag and its
 * second is the description. LoadRoster and rosterFromRows pick the same exact "O" lines, and
 * saveRosterRows writes the form that readRosterRows parses.
 */
#include "link/MeterRoster.h"

#include "shared/SettingsFile.h"

#include <QDir>

void MeterRoster::add(int address, const QString& description)
{
    Addresses.append(address);
    Descriptions.append(description);
    // New entries start as not responding, and the three parallel lists stay the same length and
    // aligned by index.
    Responding.append(false);
}

MeterRoster MeterRoster::defaultRoster()
{
    MeterRoster r;
    r.add(1, QString());
    return r;
}

namespace {

QString setEnvPath(const QString& cfgDir)
{
    return QDir(cfgDir).filePath(QLatin1String(kSetEnvName));
}

} // namespace

MeterRoster LoadRoster(const QString& cfgDir)
{
    QDir().mkpath(cfgDir);
    const auto lines = SettingsFile::readLines(setEnvPath(cfgDir));
    if (!lines)
        return MeterRoster::defaultRoster();
    MeterRoster roster;
    // Addresses are two digits on the wire: lines past the 99th name no meter.
    const int count = int(qMin<qsizetype>(lines->size(), kMaxMeters));
    for (int j = 1; j <= count; ++j) {
        const QString& line = (*lines)[j - 1];
        const qsizetype tab = line.indexOf(u'\t');
        const QStringView use = tab < 0 ? QStringView(line) : QStringView(line).left(tab);
        // The flag must be exactly "O"; "o" or " O" is skipped.
        if (use != u"O")
            continue;
        // An "O" line with no tab throws away every entry gathered so far, not just this line.
        if (tab < 0)
            return MeterRoster::defaultRoster();
        const qsizetype next = line.indexOf(u'\t', tab + 1);
        roster.add(j, line.mid(tab + 1, next < 0 ? -1 : next - tab - 1));
    }
    return roster;
}

QList<RosterRow> readRosterRows(const QString& cfgDir)
{
    // Starts with 99 rows of "X" and an empty description; rows the file does not reach keep these
    // values.
    QList<RosterRow> rows(kMaxMeters);
    const auto lines = SettingsFile::readLines(setEnvPath(cfgDir));
    if (!lines)
        return rows;
    const int count = int(qMin<qsizetype>(lines->size(), kMaxMeters));
    for (int i = 0; i < count; ++i) {
        const QStringList fields = (*lines)[i].split(u'\t');
        // The first line with fewer than two fields stops the read, even if later lines are well
        // formed.
        if (fields.size() < 2)
            break;
        rows[i] = RosterRow{fields[0], fields[1]};
    }
    return rows;
}

bool saveRosterRows(const QString& cfgDir, const QList<RosterRow>& rows)
{
    QStringList lines;
    for (const RosterRow& row : rows)
        lines.append(row.use + u'\t' + row.description);
    return SettingsFile::saveLines(setEnvPath(cfgDir), lines);
}

MeterRoster rosterFromRows(const QList<RosterRow>& rows)
{
    MeterRoster roster;
    // Rows past the 99th are ignored, as LoadRoster does.
    const int count = int(qMin<qsizetype>(rows.size(), kMaxMeters));
    for (int j = 1; j <= count; ++j)
        if (rows[j - 1].use == u"O")
            roster.add(j, rows[j - 1].description);
    return roster;
}
