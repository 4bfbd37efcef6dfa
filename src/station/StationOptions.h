#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

/// What the command line of vz3-station asks for.
struct StationOptions {
    QString configDir; ///< empty: the folder VZ3 uses
    QString port;      ///< empty: the port Comm.CFG names
    bool check = false;
    bool help = false;
    int backupMeter = 0;      ///< --backup: the meter whose settings are saved to settingsFile
    QList<int> restoreMeters; ///< --restore: the meters settingsFile is written to, in turn
    QString settingsFile;
    bool dryRun = false; ///< --dry-run: a restore that compares and writes nothing
};

/// One option of the command line: an entry here is all an option needs.
struct StationOption {
    QString name;       ///< "--config"
    QStringList values; ///< names of the values that follow it, for the usage text ("DIR")
    QString help;
    /// Takes the option's values; returns why they are wrong, empty when they are fine.
    std::function<QString(StationOptions& options, const QStringList& values)> apply;
};

const QList<StationOption>& stationOptions();

struct ParsedStationOptions {
    StationOptions options;
    QString error; ///< empty when the command line was understood
};

/// Reads the arguments after the program's name. "--name value" and "--name=value" both work.
ParsedStationOptions parseStationOptions(const QStringList& arguments);

/// The usage text: the synopsis and one line per option.
QString stationUsage();
