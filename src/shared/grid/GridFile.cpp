/*
 * Writes a GridModel to a tab-separated UTF-8 text with CR LF line ends and reads it back. save
 * builds the whole text in memory and hands it to RegularFile::replaceContents. The text is a
 * magic line, a size line, one head line per header level, one row line per data row, optional
 * back lines for valid backgrounds, and an end line. load first collects every cell into a Pending
 * list and touches the model only after the whole file has passed its checks, so a rejected file
 * leaves the model as it was. escape and unescape keep TAB, CR, LF and backslash inside a field
 * from breaking the tab and CR LF splits.
 */
#include "GridFile.h"

#include "GridModel.h"
#include "shared/RegularFile.h"

#include <QFile>

namespace {
const QString kMagic = QStringLiteral("VZ3 grid table 1");
}

namespace GridFile {

// Doubles each backslash and turns TAB, CR and LF into a backslash plus t, r or n, so the output
// holds no raw separator; "a<TAB>b" becomes the four characters a, backslash, t, b.
QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += ch;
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
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (ch != u'\\' || i + 1 == text.size()) {
            out += ch;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        // An unknown escape yields just its second character, so "\x" gives "x" and a doubled
        // backslash gives one backslash.
        default: out += next;
        }
    }
    return out;
}

bool save(const GridModel& model, const QString& path, bool withColors)
{
    QString out;
    // Every line, including the last, ends in CR LF, which is exactly what load splits on.
    auto line = [&](const QStringList& fields) { out += fields.join(u'\t') + QLatin1String("\r\n"); };
    line({kMagic});
    line({QStringLiteral("size"), QString::number(model.columns()), QString::number(model.rows()),
          QString::number(model.headerRows())});
    for (int level = 0; level < model.headerRows(); ++level) {
        QStringList f{QStringLiteral("head"), QString::number(level)};
        // Columns run from 0 to columns inclusive, so each head or row line holds tag, index and
        // columns+1 texts; with 2 columns that is 5 fields, the columns + 3 that load demands.
        for (int c = 0; c <= model.columns(); ++c)
            f << escape(model.headerText(c, level));
        line(f);
    }
    for (int r = 1; r <= model.rows(); ++r) {
        QStringList f{QStringLiteral("row"), QString::number(r)};
        for (int c = 0; c <= model.columns(); ++c)
            f << escape(model.text(c, r));
        line(f);
    }
    if (withColors) {
        // Row 0 and column 0 are included here, so header cells keep their colours too; name()
        // writes #RRGGBB, so alpha is not stored.
        for (int r = 0; r <= model.rows(); ++r)
            for (int c = 0; c <= model.columns(); ++c)
                if (const QColor b = model.cellBackground(c, r); b.isValid())
                    line({QStringLiteral("back"), QString::number(c), QString::number(r), b.name()});
    }
    line({QStringLiteral("end")});

    // Replaced by rename: a link in the file's place is refused, never written through.
    return RegularFile::replaceContents(path, out.toUtf8(), nullptr);
}

bool load(GridModel& model, const QString& path)
{
    // A FIFO or device under a settings table's name would hold the program at start.
    QFile file;
    if (!RegularFile::openForReading(file, path, nullptr))
        return false;
    const QString all = QString::fromUtf8(file.readAll());
    const QStringList lines = all.split(QLatin1String("\r\n"));
    // The shortest valid file is magic, size and end: three lines.
    if (lines.size() < 3 || lines[0] != kMagic)
        return false;
    const QStringList size = lines[1].split(u'\t');
    bool ok1 = false, ok2 = false, ok3 = false;
    if (size.size() != 4 || size[0] != QLatin1String("size"))
        return false;
    const int columns = size[1].toInt(&ok1), rows = size[2].toInt(&ok2), headers = size[3].toInt(&ok3);
    // Only one or two header levels are accepted; any other count rejects the file.
    if (!ok1 || !ok2 || !ok3 || columns < 0 || rows < 0 || headers < 1 || headers > 2)
        return false;

    // isBack selects a background entry; otherwise level >= 0 marks header text for that level and
    // -1 marks a data cell.
    struct Pending { int column, row; QString text; QColor back; bool isBack; int level; };
    std::vector<Pending> cells;
    bool ended = false;
    int headLines = 0, rowLines = 0;
    // Parsing stops at the end line, so whatever follows it, including the empty piece after the
    // final CR LF, is ignored.
    for (qsizetype i = 2; i < lines.size() && !ended; ++i) {
        const QStringList f = lines[i].split(u'\t');
        if (f[0] == QLatin1String("end")) {
            ended = true;
        } else if ((f[0] == QLatin1String("row") || f[0] == QLatin1String("head")) && f.size() == columns + 3) {
            const bool head = f[0] == QLatin1String("head");
            // A repeated index is counted again, and when the cells are applied its later texts
            // overwrite the earlier ones.
            ++(head ? headLines : rowLines);
            // A non-numeric index reads as 0, which a row line rejects (rows start at 1) but a
            // head line takes as level 0.
            const int n = f[1].toInt();
            if (head ? (n < 0 || n >= headers) : (n < 1 || n > rows))
                return false;
            for (int c = 0; c <= columns; ++c)
                cells.push_back({c, head ? 0 : n, unescape(f[c + 2]), {}, false, head ? n : -1});
        } else if (f[0] == QLatin1String("back") && f.size() == 4) {
            const QColor color(f[3]);
            // Non-numeric column or row values also read as 0 and so address column or row 0.
            const int c = f[1].toInt(), r = f[2].toInt();
            if (!color.isValid() || c < 0 || c > columns || r < 0 || r > rows)
                return false;
            cells.push_back({c, r, {}, color, true, -1});
        } else {
            return false;
        }
    }
    // A saved table holds a line for every header level and row it declares; a size without them
    // (a damaged or crafted file) would make the model allocate or lay out more than the file holds.
    if (!ended || headLines != headers || rowLines != rows)
        return false;

    // The model is resized only here, once every line has been accepted.
    model.setSize(columns, 0);
    model.setRows(rows);
    model.setHeaderRows(headers);
    // Cells are applied in file order, so when two lines address the same cell, the later one
    // wins.
    for (const Pending& p : cells) {
        if (p.isBack)
            model.setBackground(p.column, p.row, p.back);
        else if (p.level >= 0)
            model.setHeaderText(p.column, p.level, p.text);
        else
            model.setText(p.column, p.row, p.text);
    }
    return true;
}

} // namespace GridFile
