#pragma once
#include "viewer/export/ExportCommandLine.h"

#include <QStringList>

class QTextStream;

/// Runs the command-line exports with the same loader, range filter, labels and writers as the
/// window's commands; needs no display. Knows no window.
namespace CommandLineExport {

enum ExitStatus { Success = 0, Failure = 1, BadArguments = 2 };

/// Parses the arguments after the program name and runs them: --help text to out, a one-line
/// message to err on failure. Returns the process's exit status.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

/// Runs a parsed export; err gets the one-line reason of a failure.
int runExport(const ExportCommand& command, QTextStream& err);

} // namespace CommandLineExport
