#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/// What the simulator was asked to do on its command line. Knows nothing of ports or meters.
struct SimOptions {
    QList<int> meters{1, 2, 3};
    int checksumLength = 0; ///< 0 for STD, 2 for SUM
    int baud = 9600;        ///< 0 sends replies without pacing
    QString linkPath;
    QString devicePath;
    QString logPath;
    QSet<int> silent;
    QSet<int> refusing;
    int badSumEvery = 0;
    int garbageEvery = 0;
    bool split = false;
    int splitGapMs = 60;
    int delayMs = 0;
    int twiceEvery = 0;   ///< every Nth reply is sent a second time
    int twiceGapMs = 250; ///< after this pause behind the first
};

/// The outcome of reading a command line: options, or a usage text to print, or an error.
struct SimOptionsResult {
    SimOptions options;
    bool helpRequested = false;
    QString error;
};

/// Reads the arguments (without the program name); never exits or prints.
SimOptionsResult parseSimOptions(const QStringList& arguments);
/// The text printed for --help and after an error.
QString simUsage();
