#pragma once
#include "viewer/export/ExportCommandLine.h"

#include <QStringList>

class QTextStream;
class SelectedRange;

/// Runs the command-line exports with the same loader, range filter, labels and writers as the
/// window's commands; needs no display. Knows no window.
namespace CommandLineExport {

enum ExitStatus { Success = 0, Failure = 1, BadArguments = 2 };

/// Parses the arguments after the program name and runs them: --help text to out, a one-line
/// message to err on failure. Returns the process's exit status.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

/// Narrows range (a whole file) to the times from..to, both included; an empty end is the file's
/// first or last real time, both empty leave the whole file. False when no sample lies there.
bool selectTimes(SelectedRange& range, const QString& from, const QString& to);

/// Runs a parsed export; err gets the one-line reason of a failure.
int runExport(const ExportCommand& command, QTextStream& err);

} // namespace CommandLineExport
