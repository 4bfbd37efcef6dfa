#pragma once
#include "viewer/ViewerTypes.h"

#include <QString>
#include <QStringList>

/// The exports run from the command line, without a window:
///   VZ3_GView --export-text OUT [--from T] [--to T] [--labels datetime|time|elapsed] FILE
///   VZ3_GView --export-excel OUT [same options] FILE
///   VZ3_GView --help
/// Knows only the words; runExportCommand runs them.
struct ExportCommand {
    enum class Kind { Help, Text, Excel };
    Kind kind = Kind::Help;
    QString out;
    QString file;
    QString from; ///< "YYYY-MM-DD HH:MM:SS"; empty = from the file's first sample
    QString to;   ///< empty = to the file's last sample
    XLabelFormat labels = XLabelFormat::DateTime;
};

struct ParsedExportCommand {
    ExportCommand command;
    QString error; ///< one line; empty when the arguments were good
    bool ok() const { return error.isEmpty(); }
};

/// Parses the arguments after the program name.
ParsedExportCommand parseExportCommand(const QStringList& arguments);

/// True when the arguments ask for the command line rather than the window: any argument that
/// starts with "--" (Qt's own one-dash options still reach the window).
bool wantsCommandLine(const QStringList& arguments);

/// A time as --from and --to take it: "YYYY-MM-DD HH:MM:SS" of a real date and time.
bool isCommandTime(const QString& text);

/// The --help text.
QString exportUsage();

/// text with control characters and line separators written as \xHH or \uHHHH, so that a message
/// quoting an argument or a path stays one line and sends nothing to the terminal.
QString printableText(const QString& text);
