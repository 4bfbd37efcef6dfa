#pragma once
#include <QString>

class GridModel;

/// Saves and loads a whole table as one UTF-8 text file with CR LF line ends; knows nothing of which
/// window's table it is. Texts are escaped so that any text (TABs, line breaks, backslashes) returns.
namespace GridFile {

/// Writes size, header rows, every cell text and, when withColors, the cell background colours.
/// Replaces the file as a whole or not at all, keeping its mode; refuses a symbolic link or anything
/// else that is not a regular file in its place.
bool save(const GridModel& model, const QString& path, bool withColors);
/// Reads a file written by save into model (its size, texts and colours). A file of another layout,
/// or one that is not a regular file (never waited on), leaves model unchanged and returns false.
bool load(GridModel& model, const QString& path);

QString escape(const QString& text);
QString unescape(const QString& text);

} // namespace GridFile
