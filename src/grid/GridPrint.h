#pragma once
#include "GridModel.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <vector>

class QPainter;

/// What printing reads of a table: texts, colours, widths and header layout; rows and columns from 1,
/// 0 = headers. Knows nothing of widgets.
class GridSheet {
public:
    virtual ~GridSheet() = default;
    virtual int sheetColumns() const = 0;
    virtual int sheetRows() const = 0;
    virtual int sheetHeaderRows() const = 0;
    virtual QString sheetText(int column, int row) const = 0;         ///< row ≥ 1; column 0 = row header
    virtual QString sheetHeaderText(int column, int level) const = 0; ///< column 0 = corner
    virtual QColor sheetBackground(int column, int row) const = 0;    ///< invalid = none
    virtual QColor sheetForeground(int column, int row) const = 0;
    /// Horizontal alignment of a cell's text, as the screen shows it.
    virtual Qt::Alignment sheetAlignment(int, int) const { return Qt::AlignLeft; }
    virtual double sheetColumnWidth(int column) const = 0; ///< pixels at 96 dpi; 0 = hidden
    virtual QList<GridSpan> sheetSpans() const = 0;
    virtual int sheetLastUsedRow() const = 0;
};

/// The options of one printout.
struct GridPrintSettings {
    bool border = true;
    bool columnHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool colors = true;
    bool headerShading = true;
    bool allRows = true; ///< false: only up to the last row that holds a text
    QString header;      ///< mark-up
    QString footer;      ///< mark-up
    int marginTop = 720, marginBottom = 720, marginLeft = 720, marginRight = 720; ///< 1/1440 inch
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    bool allPages = true;
    int firstPage = 1, lastPage = 1;
    QString abortMessage = QStringLiteral("Printing - Click Cancel to quit");
    QString jobName = QStringLiteral("Print");
    QString outputFile; ///< PDF file; empty = the default printer
};

/// A font defined in header/footer mark-up.
struct MarkupFont {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false, italic = false, underline = false, strike = false;
    QFont toFont(double scale) const; ///< size in points × scale
};

/// One piece of text of a header or footer line.
struct MarkupRun {
    MarkupFont font;
    QString text;
    bool pageNumber = false;
};

/// One line: left, centred and right-aligned runs; lineFont gives the height of an empty line.
struct MarkupLine {
    std::array<QList<MarkupRun>, 3> parts;
    MarkupFont lineFont;
    double height() const; ///< points
};

/// Parses header/footer mark-up (/fn"", /fz"", /fb /fi /fu /fk, /fsN, /fN, /c, /r, /n, /p); every other
/// character is text as written.
QList<MarkupLine> parseMarkup(const QString& markup);
/// The text of a parsed line as it prints for a page (parts joined by blanks).
QString markupLineText(const MarkupLine& line, int page);
double markupHeight(const QList<MarkupLine>& lines);

/// Where each page of a printout starts and ends; pages go down first, then across.
struct GridPageLayout {
    QSizeF paper; ///< points, oriented
    QRectF body;  ///< printable table area, points
    double headerHeight = 0, footerHeight = 0, columnHeaderHeight = 0, rowHeight = 0, rowHeaderWidth = 0;
    int rows = 0; ///< rows printed
    int rowsPerPage = 1;
    struct Band {
        int first, last;
    };
    std::vector<Band> columnBands;
    int rowPages() const { return rows == 0 ? 1 : (rows + rowsPerPage - 1) / rowsPerPage; }
    int pageCount() const { return rowPages() * int(std::max<std::size_t>(1, columnBands.size())); }
    /// Rows and column band of a page from 1.
    int firstRow(int page) const { return ((page - 1) % rowPages()) * rowsPerPage + 1; }
    int lastRow(int page) const { return std::min(rows, firstRow(page) + rowsPerPage - 1); }
    Band band(int page) const;
};

inline constexpr double kCellFontPoints = 9;
inline constexpr double kPointsPerPixel = 0.75; // 72 / 96

/// Computes the pages in O(columns): every row has the same height.
GridPageLayout layoutPages(const GridSheet& sheet, const GridPrintSettings& settings);

/// Paints page (from 1) in points; fontScale turns point sizes into the painter device's (72 / dpi
/// when the painter is scaled by dpi / 72).
void paintPage(QPainter& painter, const GridSheet& sheet, const GridPrintSettings& settings,
               const GridPageLayout& layout, int page, double fontScale);
