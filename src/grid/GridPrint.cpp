/*
 * Lays out and paints the printed pages of a GridSheet in points. layoutPages turns the twip
 * margins into a printable area, measures the header and footer mark-up through parseMarkup and
 * markupHeight, fixes one row height for all rows, and greedily splits the visible columns into
 * bands that fit the body width. Pages run through every row page of one band before the next
 * band. paintPage repeats the same margin arithmetic, draws the header and footer through
 * paintMarkup, and then the spanned column headers, row headers and cells for the page's band and
 * rows. parseMarkup turns mark-up into lines of left, centred and right runs.
 */
#include "GridPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont MarkupFont::toFont(double scale) const
{
    QFont f(name);
    // A size of zero or less is floored to 1 point before scaling, so a bad /fz value still gives
    // a drawable font.
    f.setPointSizeF(std::max(1.0, size) * scale);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    return f;
}

double MarkupLine::height() const
{
    double h = lineFont.size;
    for (const auto& part : parts)
        for (const MarkupRun& r : part)
            h = std::max(h, r.font.size);
    // The height is the tallest run's font, or the line font when the line has no runs, plus 25
    // percent leading; a 10-point line with a 16-point run is 20 points.
    return h * 1.25;
}

QList<MarkupLine> parseMarkup(const QString& markup)
{
    // There is always at least one line.
    QList<MarkupLine> lines(1);
    // Font codes never change the printing font directly: /fn, /fz, /fb and the others edit
    // defining, /fsN stores a copy under digit N, and /fN makes slot N current. "/fb1/fs1/f1Bold"
    // therefore prints "Bold" in bold.
    MarkupFont defining; // the font being defined by /fn /fz /fb ...
    MarkupFont current;  // the font text prints in
    QHash<int, MarkupFont> stored;
    int align = 0;
    lines.last().lineFont = current;

    auto add = [&](const QString& text, bool page) {
        QList<MarkupRun>& part = lines.last().parts[align];
        // Plain text joins the previous run of the same part when every font field matches;
        // page-number markers always get a run of their own, so they can be replaced per page.
        if (!page && !part.isEmpty() && !part.last().pageNumber && part.last().font.name == current.name
            && part.last().font.size == current.size && part.last().font.bold == current.bold
            && part.last().font.italic == current.italic && part.last().font.underline == current.underline
            && part.last().font.strike == current.strike)
            part.last().text += text;
        else
            part.append({current, text, page});
    };
    // Reads "..." after position i; returns the text and moves i past the closing quote.
    auto quoted = [&](qsizetype& i, QString& out) {
        // If there is no opening quote, or the closing quote is missing, i is left unmoved and the
        // caller treats the code as text.
        if (i >= markup.size() || markup[i] != u'"')
            return false;
        const qsizetype end = markup.indexOf(u'"', i + 1);
        if (end < 0)
            return false;
        out = markup.mid(i + 1, end - i - 1);
        i = end + 1;
        return true;
    };

    qsizetype i = 0;
    while (i < markup.size()) {
        const QChar ch = markup[i];
        // A trailing lone slash is printed like any other character.
        if (ch != u'/' || i + 1 >= markup.size()) {
            add(QString(ch), false);
            ++i;
            continue;
        }
        const QChar code = markup[i + 1];
        qsizetype j = i + 2;
        bool done = true;
        if (code == u'c') {
            // Alignment holds for the rest of the line; only /n sets it back to left.
            align = 1;
        } else if (code == u'r') {
            align = 2;
        } else if (code == u'n') {
            lines.append(MarkupLine());
            // The new line takes the current font, so an empty line still has a height.
            lines.last().lineFont = current;
            align = 0;
        } else if (code == u'p') {
            add(QString(), true);
        } else if (code == u'f' && j < markup.size()) {
            const QChar what = markup[j];
            QString value;
            qsizetype k = j + 1;
            if (what == u'n' && quoted(k, value)) {
                defining.name = value;
                j = k;
            } else if (what == u'z' && quoted(k, value)) {
                // A size that is not a number becomes 0, which toFont later floors to 1 point.
                defining.size = value.toDouble();
                j = k;
            } else if ((what == u'b' || what == u'i' || what == u'u' || what == u'k') && k < markup.size()
                       && (markup[k] == u'0' || markup[k] == u'1')) {
                const bool on = markup[k] == u'1';
                (what == u'b'       ? defining.bold
                     : what == u'i' ? defining.italic
                     : what == u'u' ? defining.underline
                                    : defining.strike)
                    = on;
                j = k + 1;
            } else if (what == u's' && k < markup.size() && markup[k].isDigit()) {
                // A copy is stored, so later edits to defining leave slot N as it was.
                stored[markup[k].digitValue()] = defining;
                j = k + 1;
            } else if (what.isDigit()) {
                // Selecting an empty slot keeps the current font.
                current = stored.value(what.digitValue(), current);
                lines.last().lineFont = current;
                j = j + 1;
            } else {
                done = false;
            }
        } else {
            done = false;
        }
        if (done) {
            i = j;
        } else {
            // For an unknown code only the slash is printed and parsing resumes at the next
            // character, so "/x" prints as "/x".
            add(QString(ch), false);
            ++i;
        }
    }
    return lines;
}

QString markupLineText(const MarkupLine& line, int page)
{
    QStringList parts;
    for (const auto& part : line.parts) {
        QString s;
        for (const MarkupRun& r : part)
            s += r.pageNumber ? QString::number(page) : r.text;
        parts << s;
    }
    // Empty parts are joined too, so a line with only left text "A" gives "A" followed by two
    // blanks.
    return parts.join(u' ');
}

double markupHeight(const QList<MarkupLine>& lines)
{
    bool any = false;
    for (const MarkupLine& l : lines)
        for (const auto& part : l.parts)
            any |= !part.isEmpty();
    // Mark-up holding only line breaks or font codes takes no room at all; otherwise every line
    // counts, empty ones included.
    if (!any)
        return 0;
    double h = 0;
    for (const MarkupLine& l : lines)
        h += l.height();
    return h;
}

GridPageLayout::Band GridPageLayout::band(int page) const
{
    if (columnBands.empty())
        return {1, 0};
    // Pages go down first, so with 3 row pages, page 5 lies in band (4 / 3) = 1; the clamp keeps
    // pages beyond the count on the last band.
    const int b = std::clamp((page - 1) / rowPages(), 0, int(columnBands.size()) - 1);
    return columnBands[std::size_t(b)];
}

GridPageLayout layoutPages(const GridSheet& sheet, const GridPrintSettings& s)
{
    GridPageLayout l;
    const QSizeF portrait = s.pageSize.size(QPageSize::Point);
    l.paper = s.orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
    // With the default 720-twip margins, each margin is 36 points.
    const double twip = 1.0 / 20.0; // points per 1/1440 inch
    QRectF area(s.marginLeft * twip, s.marginTop * twip, l.paper.width() - (s.marginLeft + s.marginRight) * twip,
                l.paper.height() - (s.marginTop + s.marginBottom) * twip);
    l.headerHeight = markupHeight(parseMarkup(s.header));
    l.footerHeight = markupHeight(parseMarkup(s.footer));
    // The 6 points are the gap between the header and the table body; the same applies to the
    // footer.
    if (l.headerHeight > 0)
        l.headerHeight += 6;
    if (l.footerHeight > 0)
        l.footerHeight += 6;
    l.body = area.adjusted(0, l.headerHeight, 0, -l.footerHeight);
    // Every row is 9 × 1.6 = 14.4 points, which keeps page breaks a plain division.
    l.rowHeight = kCellFontPoints * 1.6;
    l.columnHeaderHeight = s.columnHeaders ? l.rowHeight * sheet.sheetHeaderRows() : 0;
    l.rowHeaderWidth = s.rowHeaders ? sheet.sheetColumnWidth(0) * kPointsPerPixel : 0;
    l.rows = s.allRows ? sheet.sheetRows() : sheet.sheetLastUsedRow();
    // For example, a 770-point body with one header level holds floor((770 − 14.4) / 14.4) = 52
    // rows; at least one row is taken even when the body is too short.
    l.rowsPerPage = std::max(1, int(std::floor((l.body.height() - l.columnHeaderHeight) / l.rowHeight)));

    // The room never drops below 1 point, even if the row header fills the whole body width.
    const double room = std::max(1.0, l.body.width() - l.rowHeaderWidth);
    int first = 0;
    double used = 0;
    for (int c = 1; c <= sheet.sheetColumns(); ++c) {
        const double w = sheet.sheetColumnWidth(c) * kPointsPerPixel;
        if (w <= 0)
            continue;
        // The first visible column of a band is always taken, so a column wider than the room
        // still prints, alone in its band.
        if (first == 0) {
            first = c;
            used = w;
        } else if (used + w > room) {
            l.columnBands.push_back({first, c - 1});
            first = c;
            used = w;
        } else {
            used += w;
        }
    }
    if (first != 0)
        l.columnBands.push_back({first, sheet.sheetColumns()});
    return l;
}

namespace {

// Lines stack down from the area's top by their heights. In each line, each of the three parts is
// measured run by run and then placed at the left edge, centred, or against the right edge, with
// page-number runs showing the page given.
void paintMarkup(QPainter& p, const QList<MarkupLine>& lines, QRectF area, int page, double fontScale)
{
    double y = area.top();
    for (const MarkupLine& line : lines) {
        const double h = line.height();
        for (int a = 0; a < 3; ++a) {
            const QList<MarkupRun>& runs = line.parts[a];
            if (runs.isEmpty())
                continue;
            double width = 0;
            std::vector<double> widths;
            for (const MarkupRun& r : runs) {
                const QFontMetricsF fm(r.font.toFont(fontScale), p.device());
                // The painter works in points and the font is sized for that, so advances are points.
                widths.push_back(fm.horizontalAdvance(r.pageNumber ? QString::number(page) : r.text));
                width += widths.back();
            }
            double x = a == 0 ? area.left() : a == 1 ? area.center().x() - width / 2 : area.right() - width;
            for (std::size_t k = 0; k < std::size_t(runs.size()); ++k) {
                const MarkupRun& r = runs[qsizetype(k)];
                p.setFont(r.font.toFont(fontScale));
                // The extra point and TextDontClip keep a run whose measured width is fractional
                // from being cut. Bottom alignment lines up runs of different sizes on the bottom
                // of the line box.
                p.drawText(QRectF(x, y, widths[k] + 1, h), Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip,
                           r.pageNumber ? QString::number(page) : r.text);
                x += widths[k];
            }
        }
        y += h;
    }
}

} // namespace

void paintPage(QPainter& p, const GridSheet& sheet, const GridPrintSettings& s, const GridPageLayout& l, int page,
               double fontScale)
{
    p.save();
    p.setPen(Qt::black);
    const double twip = 1.0 / 20.0;
    // This must match the area used in layoutPages, or the header, footer and body will not line
    // up with the measured layout.
    const QRectF area(s.marginLeft * twip, s.marginTop * twip, l.paper.width() - (s.marginLeft + s.marginRight) * twip,
                      l.paper.height() - (s.marginTop + s.marginBottom) * twip);
    if (l.headerHeight > 0)
        paintMarkup(p, parseMarkup(s.header), QRectF(area.left(), area.top(), area.width(), l.headerHeight), page,
                    fontScale);
    if (l.footerHeight > 0)
        paintMarkup(p, parseMarkup(s.footer),
                    QRectF(area.left(), area.bottom() - l.footerHeight + 6, area.width(), l.footerHeight), page,
                    fontScale);

    const GridPageLayout::Band band = l.band(page);
    // Only the x position and the width of each rectangle are used; hidden columns of the band are
    // left out.
    std::vector<std::pair<int, QRectF>> cols; // column, x range (top/height unused)
    double x = l.body.left() + l.rowHeaderWidth;
    for (int c = band.first; c <= band.last; ++c) {
        const double w = sheet.sheetColumnWidth(c) * kPointsPerPixel;
        if (w <= 0)
            continue;
        cols.push_back({c, QRectF(x, 0, w, 0)});
        x += w;
    }
    const double right = x;
    const double top = l.body.top();
    const int r1 = l.firstRow(page), r2 = l.lastRow(page);
    // Used only for the border. The max guards a sheet with no rows, where lastRow is 0 and
    // firstRow is 1.
    const double bottom = top + l.columnHeaderHeight + std::max(0, r2 - r1 + 1) * l.rowHeight;
    QFont cellFont(QStringLiteral("Arial"));
    cellFont.setPointSizeF(kCellFontPoints * fontScale);
    QFont headFont = cellFont;
    headFont.setBold(true);
    const QColor shade(0xe4, 0xe4, 0xe4);
    const QPen gridPen(QColor(0x80, 0x80, 0x80), 0.5);
    const int levels = sheet.sheetHeaderRows();
    const double pad = 2;

    auto cellText = [&](const QRectF& r, const QString& t, Qt::Alignment a) {
        p.drawText(r.adjusted(pad, 0, -pad, 0), a | Qt::AlignVCenter, t);
    };

    // Column headers, with spans.
    if (s.columnHeaders) {
        p.setFont(headFont);
        const QList<GridSpan> spans = sheet.sheetSpans();
        auto colRect = [&](int c) -> const QRectF* {
            for (const auto& [cc, r] : cols)
                if (cc == c)
                    return &r;
            return nullptr;
        };
        for (int level = 0; level < levels; ++level) {
            const double y = top + level * l.rowHeight;
            for (const auto& [c, xr] : cols) {
                QRectF cell(xr.left(), y, xr.width(), l.rowHeight);
                QString text = sheet.sheetHeaderText(c, level);
                bool covered = false;
                for (const GridSpan& sp : spans) {
                    const bool inCols = c >= sp.column && c < sp.column + sp.columns;
                    const bool inLevels = level >= sp.level && level < sp.level + sp.levels;
                    if (!inCols || !inLevels)
                        continue;
                    // Paint the span once, at its first column on this page, in its first level.
                    const bool firstHere = level == sp.level
                        && (c == sp.column || c == cols.front().first || !colRect(c - 1));
                    if (!firstHere) {
                        covered = true;
                        break;
                    }
                    // The drawn span reaches the right edge of the last of its columns shown on
                    // this page, and its text comes from the span's first cell.
                    double x2 = xr.right();
                    for (int k = c + 1; k < sp.column + sp.columns; ++k)
                        if (const QRectF* r = colRect(k))
                            x2 = r->right();
                    cell = QRectF(xr.left(), top + sp.level * l.rowHeight, x2 - xr.left(), sp.levels * l.rowHeight);
                    text = sheet.sheetHeaderText(sp.column, sp.level);
                }
                if (covered)
                    continue;
                if (s.headerShading)
                    p.fillRect(cell, shade);
                if (s.gridLines) {
                    p.setPen(gridPen);
                    p.drawRect(cell);
                    p.setPen(Qt::black);
                }
                cellText(cell, text, Qt::AlignHCenter);
            }
        }
        if (s.rowHeaders && l.rowHeaderWidth > 0) {
            // The corner cell sits above the row headers and takes the header text of column 0,
            // level 0.
            const QRectF corner(l.body.left(), top, l.rowHeaderWidth, l.columnHeaderHeight);
            if (s.headerShading)
                p.fillRect(corner, shade);
            if (s.gridLines) {
                p.setPen(gridPen);
                p.drawRect(corner);
                p.setPen(Qt::black);
            }
            cellText(corner, sheet.sheetHeaderText(0, 0), Qt::AlignHCenter);
        }
    }

    // Rows.
    for (int r = r1; r <= r2; ++r) {
        const double y = top + l.columnHeaderHeight + (r - r1) * l.rowHeight;
        if (s.rowHeaders && l.rowHeaderWidth > 0) {
            const QRectF cell(l.body.left(), y, l.rowHeaderWidth, l.rowHeight);
            p.setFont(headFont);
            if (s.headerShading)
                p.fillRect(cell, shade);
            if (s.gridLines) {
                p.setPen(gridPen);
                p.drawRect(cell);
            }
            // The pen goes back to black outside the grid-line branch, so the text never uses the
            // grey grid pen.
            p.setPen(Qt::black);
            const QString t = sheet.sheetText(0, r);
            // An empty row header falls back to the row number.
            cellText(cell, t.isEmpty() ? QString::number(r) : t, Qt::AlignHCenter);
        }
        p.setFont(cellFont);
        for (const auto& [c, xr] : cols) {
            const QRectF cell(xr.left(), y, xr.width(), l.rowHeight);
            if (s.colors) {
                const QColor b = sheet.sheetBackground(c, r);
                if (b.isValid())
                    p.fillRect(cell, b);
            }
            if (s.gridLines) {
                p.setPen(gridPen);
                p.drawRect(cell);
            }
            // An invalid colour, or colours turned off, gives black text.
            const QColor f = s.colors ? sheet.sheetForeground(c, r) : QColor();
            p.setPen(f.isValid() ? f : QColor(Qt::black));
            cellText(cell, sheet.sheetText(c, r), sheet.sheetAlignment(c, r));
        }
    }
    if (s.border && !cols.empty()) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // The border encloses the column headers and this page's rows, from the body's left edge
        // to the right edge of the last column shown.
        p.drawRect(QRectF(l.body.left(), top, right - l.body.left(), bottom - top));
    }
    p.restore();
}
