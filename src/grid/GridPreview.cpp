/*
 * A scrolling print preview that places the pages of a bound sheet in a grid one or more pages
 * wide, sizes them by the chosen view type, and paints only the rows of pages in sight by handing
 * each page to paintPage. Binding computes the page layout once, and every setter ends in
 * relayout, which rebuilds the scroll ranges from the first page's rectangle and scrolls back to
 * the current page. Scrolling derives the current page from a point a third of the way down the
 * view. m_settingPage keeps that derivation quiet while setCurrentPage itself scrolls, and
 * pageChanged is emitted only when the current page really changes.
 */
#include "GridPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kGap = 12; // pixels between pages
// 96 screen pixels to 72 points, so at NormalSize one point is about 1.333 pixels.
constexpr double kScreenPerPoint = 96.0 / 72.0;
} // namespace

GridPreview::GridPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    // The paint event fills only what the pages leave bare: a page is most of the view, and filling
    // it twice costs as much memory traffic as drawing it.
    viewport()->setAutoFillBackground(false);
    // With this attribute Qt does not clear the viewport before painting, so paintEvent must fill
    // every exposed pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridPreview::bind(const GridSheet* sheet, const GridPrintSettings& settings)
{
    m_sheet = sheet;
    m_settings = settings;
    // Without a sheet the default layout still counts one page, because rowPages and pageCount
    // both floor at 1.
    m_layout = sheet ? layoutPages(*sheet, settings) : GridPageLayout();
    relayout();
}

void GridPreview::setViewType(int code)
{
    // Codes outside 0 to 5 leave the view type and the layout as they were.
    if (code < WholePage || code > MultiplePage)
        return;
    m_viewType = code;
    relayout();
}

void GridPreview::setZoomPercent(int percent)
{
    // At 150 percent the scale is 1.333 × 1.5, which is 2 pixels per point.
    m_zoom = std::clamp(percent, 5, 1000);
    relayout();
}

void GridPreview::setPagesAcross(int across)
{
    m_across = std::max(1, across);
    relayout();
}
void GridPreview::setPagesDown(int down)
{
    m_down = std::max(1, down);
    relayout();
}

double GridPreview::scale() const
{
    // A fallback size keeps the divisions below away from a zero paper size before anything is
    // bound.
    const QSizeF paper = m_layout.paper.isEmpty() ? QSizeF(595, 842) : m_layout.paper;
    // The usable size is the viewport less a gap on each side, never under 50 pixels, so a tiny
    // view still yields a positive scale.
    const double w = std::max(50.0, viewport()->width() - 2 * kGap);
    const double h = std::max(50.0, viewport()->height() - 2 * kGap);
    switch (m_viewType) {
    case NormalSize:
        return kScreenPerPoint;
    case Percentage:
        return kScreenPerPoint * m_zoom / 100.0;
    case PageWidth:
        return w / paper.width();
    case PageHeight:
        return h / paper.height();
    case MultiplePage:
        // For example, two pages across in a 600-pixel-wide view gives w = 576, and an A4 width
        // gives (576 − 12) / (2 × 595) ≈ 0.474 pixels per point.
        return std::min((w - (m_across - 1) * kGap) / (m_across * paper.width()),
                        (h - (m_down - 1) * kGap) / (m_down * paper.height()));
    default:
        // WholePage and any other stored code fit one whole page both ways.
        return std::min(w / paper.width(), h / paper.height());
    }
}

int GridPreview::columnsShown() const
{
    // Only MultiplePage shows several columns; m_down affects the scale but never the column
    // count.
    return m_viewType == MultiplePage ? m_across : 1;
}

QRectF GridPreview::pageRect(int page) const
{
    const double s = scale();
    const QSizeF size = m_layout.paper * s;
    const int cols = columnsShown();
    // Pages run left to right, then down: with 2 columns, page 3 is column 0 of row 1.
    const int column = (page - 1) % cols;
    const int row = (page - 1) / cols;
    const double rowWidth = cols * size.width() + (cols - 1) * kGap;
    // A row narrower than the view is centred, but never starts closer than one gap to the left
    // edge.
    const double left = std::max(kGap, (viewport()->width() - rowWidth) / 2);
    return QRectF(left + column * (size.width() + kGap), kGap + row * (size.height() + kGap), size.width(),
                  size.height());
}

void GridPreview::relayout()
{
    const int pages = pageCount();
    const int cols = columnsShown();
    const int rows = (pages + cols - 1) / cols;
    const QRectF first = pageRect(1);
    // Content height is a top gap plus one page height and one gap per row; the width comes from
    // the right edge of page 1.
    const double contentHeight = kGap + rows * (first.height() + kGap);
    const double contentWidth = first.right() + kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    // A line step is a tenth of a page height, and the +1 keeps it above zero when the page has no
    // height.
    verticalScrollBar()->setSingleStep(int(first.height() / 10) + 1);
    verticalScrollBar()->setRange(0, std::max(0, int(contentHeight) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, int(contentWidth) - viewport()->width()));
    // After a change in page count, the current page is pulled back into range and the view is
    // scrolled to its top again.
    m_current = std::clamp(m_current, 1, std::max(1, pages));
    setCurrentPage(m_current);
    viewport()->update();
}

void GridPreview::setCurrentPage(int page)
{
    page = std::clamp(page, 1, std::max(1, pageCount()));
    const int old = m_current;
    m_settingPage = true; // the scroll below must not pick a neighbour of the asked page
    // The page's top is placed one gap below the top of the view; the setValue can run
    // scrollContentsBy, whose updateCurrent is skipped through m_settingPage.
    verticalScrollBar()->setValue(int(pageRect(page).top() - kGap));
    m_settingPage = false;
    m_current = page;
    if (old != page)
        emit pageChanged(page);
}

// With a page height of 800 and a step of 812, a scroll value of 1000 and a view height of 600
// give y = 1200, which is row (1194 / 812) = 1, so in one column page 2 becomes current.
void GridPreview::updateCurrent()
{
    // Also skipped while setCurrentPage scrolls, so the page asked for is kept rather than the
    // page found under the probe point.
    if (!m_sheet || m_settingPage)
        return;
    const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
    const double step = pageRect(1).height() + kGap;
    const int row = std::max(0, int((y - kGap / 2) / step));
    const int page = std::clamp(row * columnsShown() + 1, 1, std::max(1, pageCount()));
    if (page != m_current) {
        m_current = page;
        emit pageChanged(page);
    }
}

// The deltas are ignored: painting reads the scroll bar values directly, so the whole viewport is
// repainted.
void GridPreview::scrollContentsBy(int, int)
{
    updateCurrent();
    viewport()->update();
}

void GridPreview::resizeEvent(QResizeEvent*)
{
    relayout();
}

void GridPreview::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    // The region starts as everything to be painted; page interiors are cut out of it, and
    // whatever remains gets the background.
    QRegion bare = event->region();
    const QColor background = viewport()->palette().color(QPalette::Dark);
    if (!m_sheet) {
        for (const QRect& r : bare)
            p.fillRect(r, background);
        return;
    }
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF visible(QPointF(0, 0), viewport()->size());
    const double s = scale();
    const int cols = columnsShown();
    const double step = pageRect(1).height() + kGap;
    // Only the rows of pages in sight are rendered.
    const int firstRow = std::max(0, int((-offset.y() - kGap) / step));
    // The rows in sight come from the scroll offset divided by the row step; row numbers past the
    // last page are dropped by the check below.
    const int lastRow = int((-offset.y() + visible.height()) / step);
    QList<QRectF> pages;
    QList<int> numbers;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int c = 0; c < cols; ++c) {
            const int page = row * cols + c + 1;
            const QRectF r = pageRect(page).translated(offset);
            // Skipped: slots past the last page in a partial last row, and pages outside the view.
            if (page > pageCount() || !r.intersects(visible))
                continue;
            pages << r;
            numbers << page;
            // Pixels the page covers wholly need no background.
            bare -= QRect(QPoint(int(std::ceil(r.left())), int(std::ceil(r.top()))),
                          QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
        }
    }
    for (const QRect& r : bare)
        p.fillRect(r, background);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QRectF& r = pages[i];
        const QColor shadow(0, 0, 0, 60);
        // The shadow strips are 3 pixels wide, offset by 3, and drawn before the white page so the
        // page overlaps them.
        p.fillRect(QRectF(r.right(), r.top() + 3, 3, r.height()), shadow);
        p.fillRect(QRectF(r.left() + 3, r.bottom(), r.width() - 3, 3), shadow);
        p.fillRect(r, Qt::white);
        p.save();
        p.setClipRect(r);
        p.translate(r.topLeft());
        // From here on, the painter's units are points with the origin at the page's top-left
        // corner, as paintPage expects.
        p.scale(s, s);
        // Passing 72 over the logical DPI cancels the device's own point-to-pixel conversion of
        // font sizes, so text is sized by the painter's scale alone, like the rest of the page.
        paintPage(p, *m_sheet, m_settings, m_layout, numbers[i], 72.0 / viewport()->logicalDpiY());
        p.restore();
    }
}
