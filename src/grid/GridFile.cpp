/*
 * Reads and writes a grid table as UTF-8 text of CRLF-ended, tab-separated lines: a magic line, a
 * size line of columns, rows and header levels, one head line per header level and one row line
 * per data row each holding columns 0 to the last, optional back lines of cell colours, then an
 * end line. Cell texts are escaped so tabs and line breaks inside them cannot split fields or
 * lines. Table sits between file and model: the GridModel overloads copy into it before writing
 * and out of it only after a whole file has read correctly, so a bad file leaves the model
 * untouched.
 */
#include "GridFile.h"

#include "GridModel.h"
#include "shared/RegularFile.h"

#include <QFile>

namespace {
const QString kMagic = QStringLiteral("VZ3 grid table 1");
}

namespace GridFile {

// Backslash is doubled first among the cases, so unescape can tell an escaped backslash from an
// escape; e.g. a tab becomes the two characters backslash and t.
QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A lone backslash at the end of the text is kept as it is.
        if (ch != u'\\' || i + 1 == text.size()) {
            out += ch;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case 'n':
            out += u'\n';
            break;
        default:
            // An unknown escape yields the character after the backslash, so backslash-backslash
            // gives one backslash.
            out += next;
        }
    }
    return out;
}

// Each list holds columns + 1 texts, index 0 being the row header column.
Table::Table(int columnCount, int rowCount, int headerRows)
    : columns(columnCount)
    , header(std::size_t(headerRows), QStringList(columnCount + 1))
    , rows(std::size_t(rowCount), QStringList(columnCount + 1))
{
}

QString Table::text(int column, int row) const
{
    // Any position outside the table reads as an empty text.
    if (row < 1 || row > int(rows.size()) || column < 0 || column > columns)
        return {};
    return rows[std::size_t(row - 1)].value(column);
}

void Table::setText(int column, int row, const QString& text)
{
    if (row >= 1 && row <= int(rows.size()) && column >= 0 && column <= columns)
        rows[std::size_t(row - 1)][column] = text;
}

void Table::setHeaderText(int column, int level, const QString& text)
{
    if (level >= 0 && level < int(header.size()) && column >= 0 && column <= columns)
        header[std::size_t(level)][column] = text;
}

QColor Table::background(int column, int row) const
{
    QColor color;
    // The last matching entry wins when a cell is listed more than once.
    for (const Background& b : backgrounds)
        if (b.column == column && b.row == row)
            color = b.color;
    return color;
}

bool save(const Table& table, const QString& path, bool withColors)
{
    QString out;
    auto line = [&](const QStringList& fields) { out += fields.join(u'\t') + QLatin1String("\r\n"); };
    line({kMagic});
    line({QStringLiteral("size"), QString::number(table.columns), QString::number(table.rows.size()),
          QString::number(table.header.size())});
    // f is taken by value so each call appends its texts to its own copy of the leading fields;
    // e.g. with 2 columns a row line has 5 fields, the count read checks as columns + 3.
    auto cells = [&](QStringList f, const QStringList& texts) {
        for (int c = 0; c <= table.columns; ++c)
            f << escape(texts.value(c));
        line(f);
    };
    for (std::size_t level = 0; level < table.header.size(); ++level)
        cells({QStringLiteral("head"), QString::number(level)}, table.header[level]);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        cells({QStringLiteral("row"), QString::number(r + 1)}, table.rows[r]);
    if (withColors) {
        for (const Table::Background& b : table.backgrounds)
            if (b.color.isValid())
                line({QStringLiteral("back"), QString::number(b.column), QString::number(b.row), b.color.name()});
    }
    line({QStringLiteral("end")});

    // Replaced by rename: a link in the file's place is refused, never written through.
    return RegularFile::replaceContents(path, out.toUtf8(), nullptr);
}

std::optional<Table> read(const QString& path)
{
    // A FIFO or device under a settings table's name would hold the program at start.
    QFile file;
    if (!RegularFile::openForReading(file, path, nullptr))
        return std::nullopt;
    const QString all = QString::fromUtf8(file.readAll());
    // The trailing CRLF leaves an empty last element, which is never reached because reading stops
    // at the end line.
    const QStringList lines = all.split(QLatin1String("\r\n"));
    if (lines.size() < 3 || lines[0] != kMagic)
        return std::nullopt;
    const QStringList size = lines[1].split(u'\t');
    bool ok1 = false, ok2 = false, ok3 = false;
    if (size.size() != 4 || size[0] != QLatin1String("size"))
        return std::nullopt;
    const int columns = size[1].toInt(&ok1), rows = size[2].toInt(&ok2), headers = size[3].toInt(&ok3);
    // Only one or two header levels are accepted, matching setHeaderRowCount.
    if (!ok1 || !ok2 || !ok3 || columns < 0 || rows < 0 || headers < 1 || headers > 2)
        return std::nullopt;

    // The texts are kept aside until the declared size is known to match the lines, so a size
    // without them (a damaged or crafted file) allocates nothing.
    std::vector<std::pair<int, QStringList>> headLines, rowLines;
    std::vector<Table::Background> backgrounds;
    bool ended = false;
    // Lines after the end line are not read.
    for (qsizetype i = 2; i < lines.size() && !ended; ++i) {
        const QStringList f = lines[i].split(u'\t');
        // split always returns at least one field, so f[0] exists even for an empty line.
        if (f[0] == QLatin1String("end")) {
            ended = true;
        } else if ((f[0] == QLatin1String("row") || f[0] == QLatin1String("head")) && f.size() == columns + 3) {
            const bool head = f[0] == QLatin1String("head");
            const int n = f[1].toInt();
            // Head levels run 0..headers-1, rows 1..rows; any other number rejects the whole file.
            if (head ? (n < 0 || n >= headers) : (n < 1 || n > rows))
                return std::nullopt;
            QStringList texts;
            texts.reserve(columns + 1);
            for (int c = 0; c <= columns; ++c)
                texts << unescape(f[c + 2]);
            (head ? headLines : rowLines).emplace_back(n, std::move(texts));
        } else if (f[0] == QLatin1String("back") && f.size() == 4) {
            const QColor color(f[3]);
            const int c = f[1].toInt(), r = f[2].toInt();
            // Colour positions may include column 0 and row 0, the header cells.
            if (!color.isValid() || c < 0 || c > columns || r < 0 || r > rows)
                return std::nullopt;
            backgrounds.push_back({c, r, color});
        } else {
            return std::nullopt;
        }
    }
    // A saved table holds a line for every header level and row it declares.
    if (!ended || int(headLines.size()) != headers || int(rowLines.size()) != rows)
        return std::nullopt;

    // Only now is storage of the declared size allocated.
    Table table(columns, rows, headers);
    for (auto& [level, texts] : headLines)
        table.header[std::size_t(level)] = std::move(texts);
    for (auto& [row, texts] : rowLines)
        table.rows[std::size_t(row - 1)] = std::move(texts);
    table.backgrounds = std::move(backgrounds);
    return table;
}

bool save(const GridModel& model, const QString& path, bool withColors)
{
    Table table(model.columns(), model.rows(), model.headerRows());
    for (int level = 0; level < model.headerRows(); ++level)
        for (int c = 0; c <= model.columns(); ++c)
            table.setHeaderText(c, level, model.headerText(c, level));
    for (int r = 1; r <= model.rows(); ++r)
        for (int c = 0; c <= model.columns(); ++c)
            table.setText(c, r, model.text(c, r));
    if (withColors) {
        // Colours are gathered from row 0 and column 0 too, and only cells whose colour is valid
        // are written.
        for (int r = 0; r <= model.rows(); ++r)
            for (int c = 0; c <= model.columns(); ++c)
                if (const QColor b = model.cellBackground(c, r); b.isValid())
                    table.backgrounds.push_back({c, r, b});
    }
    return save(table, path, withColors);
}

bool load(GridModel& model, const QString& path)
{
    const std::optional<Table> table = read(path);
    if (!table)
        return false;
    // The model is sized from the file before any text is written, so the loops below address
    // cells that exist.
    model.setSize(table->columns, 0);
    model.setRows(int(table->rows.size()));
    model.setHeaderRows(int(table->header.size()));
    for (std::size_t level = 0; level < table->header.size(); ++level)
        for (int c = 0; c <= table->columns; ++c)
            model.setHeaderText(c, int(level), table->header[level][c]);
    for (int r = 1; r <= int(table->rows.size()); ++r)
        for (int c = 0; c <= table->columns; ++c)
            model.setText(c, r, table->text(c, r));
    // Colours are applied after the texts; a file without back lines leaves every cell without a
    // colour.
    for (const Table::Background& b : table->backgrounds)
        model.setBackground(b.column, b.row, b.color);
    return true;
}

} // namespace GridFile
