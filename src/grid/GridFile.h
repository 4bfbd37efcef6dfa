#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class GridModel;

/// Saves and loads a whole table as one UTF-8 text file with CR LF line ends; knows nothing of which
/// window's table it is. Texts are escaped so that any text (TABs, line breaks, backslashes) returns.
namespace GridFile {

/// A table as its file holds it, without a model: settings that are tables are read and written
/// through this, whatever window shows them.
struct Table {
    int columns = 0;                 ///< data columns; column 0 holds the row captions
    std::vector<QStringList> header; ///< per header level (1 or 2): columns + 1 texts
    std::vector<QStringList> rows;   ///< per row from row 1: columns + 1 texts
    struct Background {
        int column, row; ///< row 0 is the header
        QColor color;
    };
    std::vector<Background> backgrounds; ///< in file order; a later one for the same cell wins

    Table() = default;
    /// Empty texts in every cell.
    Table(int columns, int rows, int headerRows = 1);
    QString text(int column, int row) const; ///< row from 1; empty outside the table
    void setText(int column, int row, const QString& text);
    void setHeaderText(int column, int level, const QString& text);
    QColor background(int column, int row) const; ///< invalid when none
};

/// Writes size, header rows, every cell text and, when withColors, the cell background colours.
/// Same rules as the model's save below.
bool save(const Table& table, const QString& path, bool withColors);
/// Reads a file written by save; nothing for a file of another layout or one that is not a regular file.
std::optional<Table> read(const QString& path);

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
