#pragma once
#include <QList>
#include <QString>
#include <QStringList>

/// The meter addresses in use, in roster order, with their descriptions and whether each answered
/// the last identify pass. Knows nothing of files or tables.
struct MeterRoster {
    QList<int> Addresses;
    QStringList Descriptions;
    QList<bool> Responding;

    int size() const { return int(Addresses.size()); }
    bool isEmpty() const { return Addresses.isEmpty(); }
    /// Index of the last entry; -1 for an empty roster.
    int LastIndex() const { return size() - 1; }
    void add(int address, const QString& description);
    int indexOf(int address) const { return int(Addresses.indexOf(address)); }

    /// One entry: meter 1, no description.
    static MeterRoster defaultRoster();
};

/// One line of SetEnv.INI / one row of the roster dialog.
struct RosterRow {
    QString use = QStringLiteral("X");
    QString description;
    bool operator==(const RosterRow&) const = default;
};

inline constexpr const char* kSetEnvName = "SetEnv.INI";
inline constexpr int kMaxMeters = 99;

/// The roster of SetEnv.INI: every line whose first field is exactly "O" is an entry whose address is
/// the line number. A missing file or an "O" line without a description field gives the default roster.
MeterRoster LoadRoster(const QString& cfgDir);
/// The 99 dialog rows from SetEnv.INI; rows past a failure keep "X" and an empty description.
QList<RosterRow> readRosterRows(const QString& cfgDir);
/// Writes all rows as "use TAB description" CR LF lines. False when the file could not be written.
bool saveRosterRows(const QString& cfgDir, const QList<RosterRow>& rows);
/// The roster the dialog's rows describe: every row (from 1) whose use reads exactly "O", not responding.
MeterRoster rosterFromRows(const QList<RosterRow>& rows);
