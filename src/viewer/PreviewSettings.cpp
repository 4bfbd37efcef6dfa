/*
 * Keeps print-preview options per report title as rows of 12 TAB-separated, escaped cells in a
 * text file. load replaces every row from the file and save writes them all back in one
 * replacement; options and store translate between a row and PreviewOptions in between. Because
 * unescapeRow pads every row to 12 cells, the fixed cell indices used by options and store always
 * exist.
 */
#include "viewer/PreviewSettings.h"

#include "shared/NumberText.h"
#include "shared/RegularFile.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDevice>
#include <cerrno>

namespace {

// Cells by index: title, view-mode code, columns, rows, percent, four margins, header, footer and
// orientation.
constexpr int kColumns = 12;

// One row per line, cells separated by TAB; a header or footer may hold any character, so TAB,
// line ends and the escape itself are written as \t, \r, \n and \\.
QString escape(const QString& cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar c : cell) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QStringList unescapeRow(const QString& line)
{
    // Starts with one empty cell so a line without a TAB is one cell, and each TAB opens a new
    // one; rows longer than 12 cells are kept as they are.
    QStringList cells(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\t') {
            cells.append(QString());
        } else if (c == u'\\' && i + 1 < line.size()) {
            const QChar n = line[++i];
            // A backslash before any other character yields that character; a lone backslash at
            // the line's end is kept as itself.
            cells.last() += n == u't' ? QChar(u'\t') : n == u'r' ? QChar(u'\r') : n == u'n' ? QChar(u'\n') : n;
        } else {
            cells.last() += c;
        }
    }
    while (cells.size() < kColumns)
        cells.append(QString());
    return cells;
}

} // namespace

const QStringList& PreviewSettings::viewModes()
{
    // A mode's index in this list is its numeric code in the file.
    static const QStringList modes{QStringLiteral("WHOLE PAGE"),  QStringLiteral("NORMAL SIZE"),
                                   QStringLiteral("PERCENTAGE"),  QStringLiteral("PAGE WIDTH"),
                                   QStringLiteral("PAGE HEIGHT"), QStringLiteral("MULTIPLE PAGE")};
    return modes;
}

int PreviewSettings::viewModeCode(const QString& text)
{
    // Case is ignored, and an unknown text gives -1.
    return int(viewModes().indexOf(text.toUpper()));
}

bool PreviewSettings::load(const QString& path)
{
    // Cleared first, so a failed read leaves no rows rather than stale ones.
    m_rows.clear();
    const auto lines = SettingsFile::readLines(path);
    if (!lines)
        return false;
    for (const QString& line : *lines)
        if (!line.isEmpty())
            m_rows.append(unescapeRow(line));
    return true;
}

bool PreviewSettings::save(const QString& path, QString* error) const
{
    QByteArray bytes;
    for (const QStringList& row : m_rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(escape(cell));
        // Rows end in CR LF and are saved as UTF-8.
        bytes += cells.join(u'\t').toUtf8() + "\r\n";
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Replaced whole, never written through a link or into a FIFO or device in the file's place.
    QString reason;
    // errno is zeroed so that an error code left from earlier is not reported; without one,
    // QFileDevice::WriteError stands in its place in the message.
    errno = 0;
    if (RegularFile::replaceContents(path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("%1 : %2").arg(errno != 0 ? errno : int(QFileDevice::WriteError)).arg(reason);
    return false;
}

std::optional<PreviewOptions> PreviewSettings::options(const QString& title) const
{
    for (const QStringList& row : m_rows) {
        if (row[0] != title)
            continue;
        PreviewOptions o;
        const QString code = row[1].trimmed();
        bool number = false;
        const int n = code.toInt(&number);
        // A code that is not a number, or is 0, gives WHOLE PAGE; 1 to 5 give the matching mode;
        // any other number leaves the default of PreviewOptions.
        if (!number || n == 0)
            o.viewMode = viewModes()[0];
        else if (n >= 1 && n <= 5)
            o.viewMode = viewModes()[n];
        o.columns = row[2];
        o.rows = row[3];
        o.percent = row[4];
        for (int m = 0; m < 4; ++m)
            o.margins[std::size_t(m)] = row[5 + m];
        o.header = row[9];
        o.footer = row[10];
        // Only a leading number of 2 means landscape, as store writes "2 " or "1 ".
        o.landscape = NumberText::leadingNumber(row[11]) == 2;
        return o;
    }
    return std::nullopt;
}

void PreviewSettings::store(const QString& title, const PreviewOptions& o)
{
    QStringList* row = nullptr;
    // The loop does not stop at a match, so with repeated titles the last matching row is the one
    // changed.
    for (QStringList& r : m_rows)
        if (r[0] == title)
            row = &r;
    if (!row) {
        // A new row starts as 12 empty cells, with only the title set.
        m_rows.append(unescapeRow(QString()));
        row = &m_rows.last();
        (*row)[0] = title;
    }
    // A view mode not in the list leaves the stored code as it was, which is empty for a new row
    // and then reads back as WHOLE PAGE.
    if (const int code = viewModeCode(o.viewMode); code >= 0)
        (*row)[1] = QString::number(code);
    (*row)[2] = o.columns;
    (*row)[3] = o.rows;
    (*row)[4] = o.percent;
    for (int m = 0; m < 4; ++m)
        (*row)[5 + m] = o.margins[std::size_t(m)];
    (*row)[9] = o.header;
    (*row)[10] = o.footer;
    (*row)[11] = o.landscape ? QStringLiteral("2 ") : QStringLiteral("1 ");
}
