#pragma once
#include <QString>
#include <QStringList>

class QTextStream;

/// VZ3_GView --stats [--from T] [--to T] FILE...: the statistics of the time window of each file,
/// one line per file and series in StatsText's layout, on standard output. Exit status as the
/// exports': 0, 1 when a file could not be read (its message on standard error, the other files
/// still printed), 2 for wrong arguments. Needs no display.
namespace StatsCommand {

struct Parsed {
    QStringList files;
    QString from, to; ///< "YYYY-MM-DD HH:MM:SS"; empty = the file's first or last sample
    QString error;    ///< one line; empty when the arguments were good
};

/// True when the arguments ask for the statistics.
bool wanted(const QStringList& arguments);
Parsed parse(const QStringList& arguments);
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace StatsCommand
