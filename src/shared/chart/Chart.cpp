/*
 * Draws line charts of several series over shared x values, on screen, into images and onto
 * printers. Data comes in whole through setData or point by point between beginData and endData.
 * dataChanged then checks whether x ascends, builds a per-series M4Pyramid when it does, and drops
 * cached ranges, decimations and zoom. Every drawing starts from layoutFor, which turns the
 * current view and fonts into the plot rectangle and three AxisMaps. render then paints axes,
 * data, legend and cursors in that order, and the widget keeps that picture as a layer image,
 * painting cursors and the zoom band over it.
 */
#include "Chart.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace {

// Series colours are taken in turn by series index and wrap after the last, both for newly made
// series and for seriesColor of an unknown index.
const QColor kDefaultColors[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                                 QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                 QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};
constexpr double kMargin = 8;
// Scroll bar positions run from 0 to kScrollRange whatever the data; onScroll and updateScrollBar
// convert between a position and the view's x start.
constexpr int kScrollRange = 10000;

QString formatNumber(double v, int decimals)
{
    // Decimals are clamped here as well, so any caller's count gives a valid QString::number
    // precision.
    return QString::number(v, 'f', std::clamp(decimals, 0, 10));
}

// A wide pen strokes a polyline by filling its outline, which slows down badly with the length of a
// zigzag line; short pieces keep the cost in proportion to the points. Thin pens draw it whole.
void drawLine(QPainter& p, const QPolygonF& line)
{
    constexpr qsizetype kPiece = 48;
    if (p.pen().widthF() <= 1 || line.size() <= kPiece) {
        p.drawPolyline(line);
        return;
    }
    // The pieces overlap by one point, so each piece starts where the last ended and the line
    // stays whole. With 100 points the pieces start at 0, 47 and 94, and the last one holds 6
    // points.
    for (qsizetype i = 0; i + 1 < line.size(); i += kPiece - 1)
        p.drawPolyline(line.constData() + i, int(std::min(kPiece, line.size() - i)));
}

// Fills opaque rectangles straight into the pixels when the painter works on a plain 32-bit image
// without scaling and with at most a clip rectangle: the paint engine spends tens of instructions per
// row of a narrow rectangle, which is most of the cost of a dense series. False: nothing done.
bool fillOnImage(QPainter& p, const std::vector<QRect>& rects, const QColor& color)
{
    // Only an opaque colour composed with SourceOver equals a plain overwrite of the pixel.
    // Anything else is left to the paint engine.
    if (color.alpha() != 255 || p.compositionMode() != QPainter::CompositionMode_SourceOver || !p.device()
        || p.device()->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(p.device());
    const QImage::Format format = image->format();
    // Each accepted format stores one 32-bit QRgb per pixel, and an opaque rgba() value is the
    // same premultiplied or not. A shared image would be copied by bits(), so only an unshared one
    // is written directly.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
         && format != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached())
        return false;
    const QTransform t = p.deviceTransform();
    // Only a translation by whole pixels maps rectangle corners onto pixel corners. Rotation,
    // scaling or a half-pixel shift goes through the engine.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return false;
    const int dx = int(t.dx()), dy = int(t.dy());
    QRect clip = image->rect();
    if (p.hasClipping()) {
        // A clip made of several rectangles cannot be applied by one intersection.
        if (p.clipRegion().rectCount() > 1)
            return false;
        // Pixels whose centres lie inside the clip rectangle.
        const QRectF c = t.mapRect(p.clipBoundingRect());
        // A clip left edge of 10.0 keeps pixel 10, because its centre 10.5 lies inside. A left
        // edge of 10.6 starts at pixel 11. A right edge of 20.0 ends at pixel 19.
        clip &= QRect(QPoint(int(std::ceil(c.left() - 0.5)), int(std::ceil(c.top() - 0.5))),
                      QPoint(int(std::ceil(c.right() - 0.5)) - 1, int(std::ceil(c.bottom() - 0.5)) - 1));
    }
    const QRgb pixel = color.rgba();
    const qsizetype stride = image->bytesPerLine();
    uchar* bits = image->bits();
    for (const QRect& r : rects) {
        // Each rectangle is moved into device pixels and intersected with the image and clip, so
        // every row written below lies inside the buffer; an empty intersection writes nothing.
        const QRect d = r.translated(dx, dy) & clip;
        for (int y = d.top(); y <= d.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + d.left(), d.width(), pixel);
    }
    return true;
}

// A run with several points per pixel column zigzags up and down each column; stroking that costs
// per pixel crossed, several times over. One bar per column over its range, reaching halfway to the
// neighbouring columns' ends, covers the pixels the line would, at a fraction of the cost.
bool isDense(const QPolygonF& line)
{
    // A line spanning 100 pixels counts as dense from 304 points on, which is more than three per
    // column.
    const double span = std::fabs(line.last().x() - line.first().x());
    return line.size() > 3 * (span + 1);
}

void drawDense(QPainter& p, const QPolygonF& line, const QColor& color, int width)
{
    // One pixel column of the line: its floored x, the y range of its points, and the indices of
    // the first and last point that fell in it.
    struct Column {
        double x, top, bottom;
        qsizetype first, last;
    };
    std::vector<Column> columns;
    for (qsizetype a = 0; a < line.size();) {
        // Consecutive points with the same floored x fold into one Column, so the columns follow
        // the line's order.
        Column c{std::floor(line[a].x()), line[a].y(), line[a].y(), a, a};
        for (++a; a < line.size() && std::floor(line[a].x()) == c.x; ++a) {
            c.top = std::min(c.top, line[a].y());
            c.bottom = std::max(c.bottom, line[a].y());
            c.last = a;
        }
        columns.push_back(c);
    }
    std::vector<QLineF> joins;
    for (std::size_t k = 0; k + 1 < columns.size(); ++k) {
        Column& c = columns[k];
        Column& next = columns[k + 1];
        // Columns more than one pixel apart get no bars between them; a real segment joins the
        // last point of one to the first point of the next.
        if (next.x != c.x + 1) {
            joins.emplace_back(line[c.last], line[next.first]);
            continue;
        }
        // Both adjacent columns stretch to the midpoint between the last y of one and the first y
        // of the next, so their bars meet where the segment between them would. A last y of 10 and
        // a next first y of 30 both reach 20.
        const double mid = (line[c.last].y() + line[next.first].y()) / 2;
        c.top = std::min(c.top, mid);
        c.bottom = std::max(c.bottom, mid);
        next.top = std::min(next.top, mid);
        next.bottom = std::max(next.bottom, mid);
    }
    // Neighbouring bars mostly cover the same rows, so they are filled as horizontal strips that
    // run on while the rows stay covered: far fewer, longer spans than one per row and column.
    struct Strip {
        int top, bottom, left; ///< rows top..bottom, open from pixel column left on
    };
    std::vector<QRect> rects;
    std::deque<Strip> strips; // top to bottom, touching
    // Ends strip s before pixel column x and records its rectangle, from column s.left to x-1 over
    // its rows.
    auto close = [&](const Strip& s, int x) { rects.emplace_back(s.left, s.top, x - s.left, s.bottom - s.top + 1); };
    // A pen of width w covers grow pixels before the line's pixel and w-1-grow after it. Width 3
    // gives grow 1, one pixel on each side; width 2 gives grow 0 and one extra pixel after.
    const int grow = (width - 1) / 2;
    for (std::size_t k = 0; k < columns.size();) {
        // e ends a run of adjacent columns. Each run is filled on its own, and all its strips are
        // closed at its end.
        std::size_t e = k + 1;
        while (e < columns.size() && columns[e].x == columns[e - 1].x + 1)
            ++e;
        const int first = int(columns[k].x), last = int(columns[e - 1].x);
        // The run's pixel columns widen by the pen. For width 3 they go from first-1 to last+1.
        const int x0 = first - grow, x1 = last - grow + width - 1;
        // The step past x1 closes every open strip at x1+1, so each keeps its full width.
        for (int x = x0; x <= x1 + 1; ++x) {
            if (x > x1) {
                for (const Strip& s : strips) close(s, x);
                strips.clear();
                break;
            }
            // The pen's width: every bar within reach of this pixel column counts.
            int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
            // These are the bars whose pen reaches column x. For width 3 and grow 1, column x
            // takes the bars of x-1 to x+1, limited to the run.
            for (int c = std::max(first, x + grow - width + 1); c <= std::min(last, x + grow); ++c) {
                const Column& col = columns[k + std::size_t(c - first)];
                top = std::min(top, int(std::floor(col.top)));
                bottom = std::max(bottom, int(std::floor(col.bottom)));
            }
            // The pen widens the row range the same way it widens the columns.
            top -= grow;
            bottom += width - 1 - grow;
            // A row range that touches no open strip ends them all, so the open strips always form
            // one touching stack.
            if (!strips.empty() && (bottom < strips.front().top || top > strips.back().bottom)) {
                for (const Strip& s : strips) close(s, x);
                strips.clear();
            }
            if (strips.empty()) {
                strips.push_back({top, bottom, x});
                continue;
            }
            // Rows above the new top leave the stack. A strip wholly above is closed at x; a strip
            // cut through is split, its upper part closed at x and the rest kept open.
            while (strips.front().top < top) {
                Strip& s = strips.front();
                if (s.bottom < top) {
                    close(s, x);
                    strips.pop_front();
                } else {
                    close({s.top, top - 1, s.left}, x);
                    s.top = top;
                }
            }
            // The same happens at the bottom: strips wholly below the new range close, and a strip
            // cut through keeps only its rows down to bottom.
            while (strips.back().bottom > bottom) {
                Strip& s = strips.back();
                if (s.top > bottom) {
                    close(s, x);
                    strips.pop_back();
                } else {
                    close({bottom + 1, s.bottom, s.left}, x);
                    s.bottom = bottom;
                }
            }
            // Rows beyond either end of the stack open new strips starting at x, so the stack
            // again covers exactly top to bottom.
            if (top < strips.front().top)
                strips.push_front({top, strips.front().top - 1, x});
            if (bottom > strips.back().bottom)
                strips.push_back({strips.back().bottom + 1, bottom, x});
        }
        k = e;
    }
    // The direct pixel fill is tried first. Otherwise the same pixel-aligned rectangles go through
    // the painter with antialiasing off, so their edges are not blended.
    if (!fillOnImage(p, rects, color)) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRects(rects.data(), int(rects.size()));
        p.restore();
    }
    // The joins use the painter's current pen, which paintData set to the series colour and width.
    if (!joins.empty())
        p.drawLines(joins.data(), int(joins.size()));
}

// Replaces NaN or infinity, as paintData does for pixel coordinates of points it cannot place.
double sane(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

// Everything one drawing needs, computed by layoutFor for a given size so that the screen, image
// and printer paths share it.
struct Chart::Layout {
    QSizeF size;
    QRectF titleRect;
    QRectF front;       ///< plot front face
    QPointF depth;      ///< offset of the back wall from the front face
    QRectF legend;
    bool secondaryShown = false;
    View view{};
    AxisMap xMap, yMap, zMap;
    // The height the x labels take below the axis, capped at 35% of the chart height.
    double labelExtent = 0;
    // Every labelStride-th label in view is drawn.
    int labelStride = 1;
    // The index range of points whose labels fall in view. The default range from 0 to -1 is
    // empty.
    int firstLabel = 0, lastLabel = -1;
    int visibleSeries = 0;
    QFont font, titleFont, axisTitleFont;
};

// The background starts as the palette's Button colour.
Chart::Chart(QWidget* parent)
    : QWidget(parent)
    , m_background(palette().color(QPalette::Button))
{
    setMouseTracking(true);
    // paintEvent covers the whole widget with the layer image, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The secondary axis starts with one decimal; the other axes keep Axis's default.
    m_axes[int(ChartAxisId::Secondary)].decimals = 1;
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    // A range of 0 to 0 keeps the bar inert until a zoom gives it something to scroll.
    m_scrollBar->setRange(0, 0);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &Chart::onScroll);
}

Chart::~Chart() = default;

// ---- data ---------------------------------------------------------------------------------------------

void Chart::setData(ChartData data)
{
    const std::size_t n = data.x.size();
    // Each series is padded with kNoValue or cut to the number of x values, so values[s][i] exists
    // for every point.
    for (auto& v : data.values)
        v.resize(n, kNoValue);
    m_data = std::move(data);
    // Labels are trimmed to the number of points; fewer labels are kept as they are.
    if (m_data.labels.size() > qsizetype(n))
        m_data.labels.resize(qsizetype(n));
    dataChanged();
}

void Chart::beginData(int seriesCount, int pointCount)
{
    // Negative counts become 0.
    seriesCount = std::max(0, seriesCount);
    pointCount = std::max(0, pointCount);
    // m_inBatch makes invalidate do nothing until endData, so no setValue or setPoint causes a
    // redraw.
    m_inBatch = true;
    m_data.values.assign(std::size_t(seriesCount), std::vector<double>(std::size_t(pointCount), kNoValue));
    m_data.x.resize(std::size_t(pointCount));
    // x defaults to the point index, so a batch without setPoint plots at 0, 1, 2 and so on.
    for (int i = 0; i < pointCount; ++i)
        m_data.x[std::size_t(i)] = i;
    m_data.labels.clear();
    m_data.labelOf = nullptr;
}

void Chart::setValue(int series, int point, double value)
{
    if (series >= 0 && series < seriesCount() && point >= 0 && point < pointCount()) {
        m_data.values[std::size_t(series)][std::size_t(point)] = value;
        // A changed value outdates only this series' pyramid. decimated rebuilds a missing pyramid
        // when it next needs it.
        if (std::size_t(series) < m_pyramids.size())
            m_pyramids[std::size_t(series)].reset();
    }
}

void Chart::setPoint(int point, double x, const QString& label)
{
    if (point < 0 || point >= pointCount())
        return;
    m_data.x[std::size_t(point)] = x;
    // A new x outdates every pyramid, because all series share the x values.
    m_pyramids.clear();
    // When m_data.labelOf is set, labels are not stored here.
    if (m_data.labelOf)
        return;
    // The label array is made when the first non-empty label arrives. From then on every point's
    // label is written, empty or not.
    if (!label.isEmpty() && !m_data.hasLabels())
        m_data.labels.resize(pointCount());
    if (m_data.hasLabels())
        m_data.labels[point] = label;
}

void Chart::endData()
{
    m_inBatch = false;
    dataChanged();
}

double Chart::value(int series, int point) const
{
    if (series < 0 || series >= seriesCount() || point < 0 || point >= pointCount())
        return kNoValue;
    return m_data.values[std::size_t(series)][std::size_t(point)];
}

void Chart::dataChanged()
{
    // The pyramids and the pyramid path in decimated need ascending x; otherwise decimated calls
    // decimateM4 on the raw data.
    m_xSorted = isAscending(m_data.x.data(), m_data.x.size());
    m_decimation.clear();
    // Built now so that later redraws at any width or zoom cost only the pixel columns.
    m_pyramids.assign(std::size_t(seriesCount()), std::nullopt);
    if (m_xSorted)
        for (std::size_t s = 0; s < m_pyramids.size(); ++s)
            m_pyramids[s].emplace(m_data.x.data(), m_data.values[s].data(), m_data.x.size());
    for (auto& r : m_dataRange)
        r.reset();
    // New data drops the zoom history and the view, so the chart shows the full fixed or automatic
    // ranges again.
    m_zoomStack.clear();
    m_view.reset();
    // Makes sure m_series has an entry, with default colour and legend, for every data series.
    if (int(m_series.size()) < seriesCount())
        series(seriesCount() - 1);
    invalidate();
}

// ---- series -------------------------------------------------------------------------------------------

Chart::Series& Chart::series(int index)
{
    // Asking for an index beyond the known series creates every series up to it. Series k gets
    // colour k from kDefaultColors, wrapping, and the legend "Series k+1".
    index = std::max(0, index);
    while (int(m_series.size()) <= index) {
        Series s;
        const int k = int(m_series.size());
        s.color = kDefaultColors[k % std::size(kDefaultColors)];
        s.legend = QStringLiteral("Series %1").arg(k + 1);
        m_series.push_back(s);
    }
    return m_series[std::size_t(index)];
}

const Chart::Series* Chart::seriesAt(int index) const
{
    // The const lookup never creates a series; for unknown indices the getters below fall back to
    // defaults.
    return index >= 0 && index < int(m_series.size()) ? &m_series[std::size_t(index)] : nullptr;
}

void Chart::setSeriesLegend(int s, const QString& text) { series(s).legend = text; invalidate(); }
QString Chart::seriesLegend(int s) const { auto p = seriesAt(s); return p ? p->legend : QString(); }
// An invalid colour becomes black.
void Chart::setSeriesColor(int s, QColor color) { series(s).color = color.isValid() ? color.toRgb() : QColor(Qt::black); invalidate(); }
QColor Chart::seriesColor(int s) const
{
    auto p = seriesAt(s);
    return p ? p->color : kDefaultColors[std::size_t(std::max(0, s)) % std::size(kDefaultColors)];
}
// Visibility decides which series count toward the automatic y and secondary ranges, so those two
// caches are dropped; the x range stays.
void Chart::setSeriesVisible(int s, bool visible) { series(s).visible = visible; m_dataRange[1].reset(); m_dataRange[2].reset(); invalidate(); }
bool Chart::isSeriesVisible(int s) const { auto p = seriesAt(s); return p ? p->visible : true; }
void Chart::setSeriesLineWidth(int s, int width) { series(s).width = std::clamp(width, 1, 3); invalidate(); }
int Chart::seriesLineWidth(int s) const { auto p = seriesAt(s); return p ? p->width : 1; }
void Chart::setSeriesOnSecondary(int s, bool secondary) { series(s).secondary = secondary; m_dataRange[1].reset(); m_dataRange[2].reset(); invalidate(); }
bool Chart::isSeriesOnSecondary(int s) const { auto p = seriesAt(s); return p && p->secondary; }

// ---- axes ---------------------------------------------------------------------------------------------

void Chart::setAxisRange(ChartAxisId id, double minimum, double maximum)
{
    Axis& a = axis(id);
    // Fixing a range also drops any zoom, since the stored views were taken in the old ranges.
    a.automatic = false;
    a.min = minimum;
    a.max = maximum;
    m_zoomStack.clear();
    m_view.reset();
    invalidate();
}

// Setting one end keeps the other at its current value, which for an automatic axis is the
// computed range, and makes the axis fixed.
void Chart::setAxisMinimum(ChartAxisId id, double minimum) { setAxisRange(id, minimum, axisMaximum(id)); }
void Chart::setAxisMaximum(ChartAxisId id, double maximum) { setAxisRange(id, axisMinimum(id), maximum); }

void Chart::setAxisAuto(ChartAxisId id)
{
    axis(id).automatic = true;
    m_zoomStack.clear();
    m_view.reset();
    invalidate();
}

bool Chart::isAxisAuto(ChartAxisId id) const { return axis(id).automatic; }
// Both ends come from fullRange: the fixed range, or for an automatic axis the cached data range.
double Chart::axisMinimum(ChartAxisId id) const { return fullRange(id).first; }
double Chart::axisMaximum(ChartAxisId id) const { return fullRange(id).second; }
void Chart::setAxisDecimals(ChartAxisId id, int decimals) { axis(id).decimals = std::clamp(decimals, 0, 10); invalidate(); }
int Chart::axisDecimals(ChartAxisId id) const { return axis(id).decimals; }
void Chart::setAxisTitle(ChartAxisId id, const QString& title) { axis(id).title = title; invalidate(); }
QString Chart::axisTitle(ChartAxisId id) const { return axis(id).title; }
void Chart::setXLabelAngle(int degrees) { m_xLabelAngle = std::clamp(degrees, -90, 90); invalidate(); }

std::pair<double, double> Chart::fullRange(ChartAxisId id) const
{
    const Axis& a = axis(id);
    if (!a.automatic)
        return {a.min, a.max};
    auto& cached = m_dataRange[int(id)];
    // The range is computed once per cache reset; dataChanged and the visibility and secondary
    // setters reset it.
    if (!cached) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        if (id == ChartAxisId::X) {
            for (double x : m_data.x)
                if (std::isfinite(x)) { lo = std::min(lo, x); hi = std::max(hi, x); }
            // Without any finite x the range is 0 to 1. A single x value gets a span of 1, so the
            // map never divides by zero.
            if (!(lo <= hi)) { lo = 0; hi = 1; }
            if (lo == hi) hi = lo + 1;
            cached = std::make_pair(lo, hi);
        } else {
            const bool secondary = id == ChartAxisId::Secondary;
            for (int s = 0; s < seriesCount(); ++s) {
                // Only visible series on this axis count. The primary axis takes every visible
                // series not on the secondary one.
                if (!isSeriesVisible(s) || isSeriesOnSecondary(s) != secondary)
                    continue;
                for (double v : m_data.values[std::size_t(s)])
                    if (!isNoValue(v)) { lo = std::min(lo, v); hi = std::max(hi, v); }
            }
            // niceRange widens the found range to round numbers. An axis with no values shows 0 to
            // 100.
            const AxisRange r = lo <= hi ? niceRange(lo, hi, 8) : AxisRange{0, 100};
            cached = std::make_pair(r.min, r.max);
        }
    }
    return *cached;
}

Chart::View Chart::currentView() const
{
    // m_view holds a zoomed or scrolled view; without it the full ranges are shown.
    if (m_view)
        return *m_view;
    const auto x = fullRange(ChartAxisId::X);
    const auto y = fullRange(ChartAxisId::Primary);
    const auto z = fullRange(ChartAxisId::Secondary);
    return {x.first, x.second, y.first, y.second, z.first, z.second};
}

// ---- chart settings -----------------------------------------------------------------------------------

void Chart::setBackgroundColor(QColor color) { m_background = color; invalidate(); }
void Chart::setTitle(const QString& title) { m_title = title; invalidate(); }
void Chart::set3D(bool on) { m_3d = on; invalidate(); }
void Chart::setCluster(bool on) { m_cluster = on; invalidate(); }

void Chart::setScrollBarVisible(bool on)
{
    m_scrollBarOn = on;
    m_scrollBar->setVisible(on);
    invalidate();
}

void Chart::setZoomEnabled(bool on)
{
    m_zoomOn = on;
    // Turning zoom off also ends a band drag in progress.
    if (!on)
        m_banding = false;
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

void Chart::zoomBack()
{
    if (m_zoomStack.empty())
        return;
    // The popped view is the one shown before the latest zoom. When the first zoom is undone the
    // stack is empty, and the full ranges are shown without a stored view.
    m_view = m_zoomStack.back();
    m_zoomStack.pop_back();
    if (m_zoomStack.empty())
        m_view.reset();
    invalidate();
}

void Chart::resetZoom()
{
    m_zoomStack.clear();
    m_view.reset();
    invalidate();
}

void Chart::zoomToX(double from, double to)
{
    // An empty or non-finite range is ignored and leaves the zoom stack unchanged.
    if (!(from != to) || !std::isfinite(from) || !std::isfinite(to))
        return;
    View v = currentView();
    // The current view goes on the stack so zoomBack can return to it. Only x changes, and the y
    // ranges are kept.
    m_zoomStack.push_back(v);
    v.x0 = from;
    v.x1 = to;
    m_view = v;
    invalidate();
}

void Chart::onScroll(int value)
{
    // Scrolling only moves a zoomed view.
    if (!m_view)
        return;
    const auto full = fullRange(ChartAxisId::X);
    const double span = m_view->x1 - m_view->x0;
    const double room = (full.second - full.first) - span;
    // With full x 0 to 100 and a view span of 20 the room is 80, so position 5000 starts the view
    // at 40, giving 40 to 60.
    const double start = full.first + room * value / kScrollRange;
    // A move within 1e-12 of the span counts as none and causes no redraw.
    if (std::fabs(start - m_view->x0) < 1e-12 * std::max(1.0, std::fabs(span)))
        return;
    m_view->x0 = start;
    m_view->x1 = start + span;
    // Only the layer is marked stale and repainted; the bar already shows this position.
    m_layerValid = false;
    update();
}

void Chart::updateScrollBar()
{
    // Signals are blocked so that setting the range and value here does not reach onScroll and
    // move the view.
    const QSignalBlocker block(m_scrollBar);
    const int h = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(0, height() - h, width(), h);
    const auto full = fullRange(ChartAxisId::X);
    const double fullSpan = full.second - full.first;
    if (!m_view || fullSpan == 0) {
        m_scrollBar->setRange(0, 0);
        m_scrollBar->setEnabled(false);
        return;
    }
    const double span = m_view->x1 - m_view->x0;
    const double room = fullSpan - span;
    // The bar works only when the view is narrower than the full range and runs the same way. A
    // room of 0, or a view wider than the data, disables it.
    m_scrollBar->setEnabled(room != 0 && (room > 0) == (fullSpan > 0));
    m_scrollBar->setRange(0, kScrollRange);
    // The page step shows the view's share of the data: a view over a fifth of the data gives
    // 2000.
    m_scrollBar->setPageStep(std::max(1, int(kScrollRange * std::fabs(span / fullSpan))));
    // The value places the view's start within the room. With full 0 to 100 and a view of 40 to 60
    // that is 0.5, so 5000.
    m_scrollBar->setValue(room == 0 ? 0 : int(std::lround(std::clamp((m_view->x0 - full.first) / room, 0.0, 1.0) * kScrollRange)));
}

// ---- cursors ------------------------------------------------------------------------------------------

void Chart::setCursorPosition(ChartCursorId c, double value) { m_cursors[int(c)].value = value; update(); }
double Chart::cursorPosition(ChartCursorId c) const { return m_cursors[int(c)].value; }
void Chart::setCursorPen(ChartCursorId c, QColor color, Qt::PenStyle style)
{
    m_cursors[int(c)].color = color;
    m_cursors[int(c)].style = style;
    update();
}
void Chart::setCursorVisible(ChartCursorId c, bool visible) { m_cursors[int(c)].visible = visible; update(); }
bool Chart::isCursorVisible(ChartCursorId c) const { return m_cursors[int(c)].visible; }

// ---- layout -------------------------------------------------------------------------------------------

Chart::Layout Chart::layoutFor(QSizeF size) const
{
    Layout l;
    l.size = size;
    l.view = currentView();
    // An empty view range is widened to a span of 1, so the maps below never divide by zero.
    if (l.view.x0 == l.view.x1) l.view.x1 = l.view.x0 + 1;
    if (l.view.y0 == l.view.y1) l.view.y1 = l.view.y0 + 1;
    if (l.view.z0 == l.view.z1) l.view.z1 = l.view.z0 + 1;
    // Pixel-sized fonts scale with the painter, so a printout matches the screen.
    const double pointPixels = logicalDpiY() / 72.0;
    // A font sized in pixels reports no point size, so 9 points is assumed.
    const double basePoints = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
    l.font = font();
    // 9 points at 96 dpi give a 12 px font, and 16 px for the title at 1.35 times.
    l.font.setPixelSize(std::max(6, int(std::lround(basePoints * pointPixels))));
    l.titleFont = l.font;
    l.titleFont.setBold(true);
    l.titleFont.setPixelSize(std::max(8, int(std::lround(basePoints * 1.35 * pointPixels))));
    l.axisTitleFont = l.font;
    l.axisTitleFont.setBold(true);
    const QFontMetricsF fm(l.font);
    const QFontMetricsF tfm(l.titleFont);
    const QFontMetricsF afm(l.axisTitleFont);

    double top = kMargin;
    if (!m_title.isEmpty()) {
        l.titleRect = QRectF(0, kMargin, size.width(), tfm.height());
        top += tfm.height() + 6;
    }
    double bottom = kMargin;
    if (m_scrollBarOn)
        bottom += m_scrollBar->sizeHint().height();

    for (int s = 0; s < seriesCount(); ++s)
        l.secondaryShown |= isSeriesOnSecondary(s) && isSeriesVisible(s);
    // The secondary axis is shown when a visible series uses it or it has a title.
    l.secondaryShown |= !axis(ChartAxisId::Secondary).title.isEmpty();

    // Legend on the right, one line per visible series.
    double legendWidth = 0;
    int legendLines = 0;
    // Series that m_series knows but the data lacks are skipped, so the legend lists only series
    // with data.
    for (int s = 0; s < std::max(seriesCount(), int(m_series.size())); ++s) {
        if (!isSeriesVisible(s) || s >= seriesCount())
            continue;
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(seriesLegend(s)));
        ++legendLines;
        ++l.visibleSeries;
    }
    double right = kMargin;
    if (legendLines > 0) {
        // The 44 px beyond the widest text hold the sample line and gaps that paintLegend draws,
        // with the line from 8 to 30 px and the text from 36 px.
        const double w = legendWidth + 44;
        l.legend = QRectF(size.width() - kMargin - w, top, w, legendLines * (fm.height() + 4) + 10);
        right += w + 10;
    }

    // The width of the widest tick label for a range, from up to 10 ticks, sets the side margin
    // taken by that axis.
    auto tickWidth = [&](double a, double b, int decimals) {
        double w = 0;
        for (double t : tickValues(a, b, 10))
            w = std::max(w, fm.horizontalAdvance(formatNumber(t, decimals)));
        return w;
    };
    double left = kMargin + tickWidth(l.view.y0, l.view.y1, axis(ChartAxisId::Primary).decimals) + 8;
    if (!axis(ChartAxisId::Primary).title.isEmpty())
        left += afm.height() + 4;
    if (l.secondaryShown) {
        right += tickWidth(l.view.z0, l.view.z1, axis(ChartAxisId::Secondary).decimals) + 8;
        if (!axis(ChartAxisId::Secondary).title.isEmpty())
            right += afm.height() + 4;
    }

    // X labels: measure a sample of the labels in view to know how far they reach below the axis.
    const double angle = m_xLabelAngle;
    const double rad = angle * M_PI / 180.0;
    double labelWidth = 0;
    if (m_data.hasLabels() && pointCount() > 0) {
        // lo and hi order the view's x ends, so a reversed view finds the same labels.
        const double lo = std::min(l.view.x0, l.view.x1), hi = std::max(l.view.x0, l.view.x1);
        if (m_xSorted) {
            // With ascending x, binary search finds the first and last point in view. Unsorted x
            // treats every point as in view.
            l.firstLabel = int(std::lower_bound(m_data.x.begin(), m_data.x.end(), lo) - m_data.x.begin());
            l.lastLabel = int(std::upper_bound(m_data.x.begin(), m_data.x.end(), hi) - m_data.x.begin()) - 1;
        } else {
            l.firstLabel = 0;
            l.lastLabel = pointCount() - 1;
        }
        const int count = l.lastLabel - l.firstLabel + 1;
        // At most 64 labels are measured, spread evenly. With 1000 labels in view the indices are
        // firstLabel plus 0, 15, 31 and so on up to 999.
        const int samples = std::min(count, 64);
        for (int k = 0; k < samples; ++k) {
            const int i = l.firstLabel + int((long long)(count - 1) * k / std::max(1, samples - 1));
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(m_data.label(i)));
        }
    } else {
        labelWidth = tickWidth(l.view.x0, l.view.x1, axis(ChartAxisId::X).decimals);
    }
    // A label rotated by angle reaches width times |sin| plus height times |cos| below the axis. A
    // label 60 px wide at 90 degrees reaches 60 px.
    l.labelExtent = std::min(labelWidth * std::fabs(std::sin(rad)) + fm.height() * std::fabs(std::cos(rad)),
                             size.height() * 0.35);
    bottom += l.labelExtent + 6;
    if (!axis(ChartAxisId::X).title.isEmpty())
        bottom += afm.height() + 4;

    QRectF plot(left, top, std::max(10.0, size.width() - left - right), std::max(10.0, size.height() - top - bottom));
    if (m_3d) {
        // In a cluster the depth grows with the number of slots, but it stays within 18% of the
        // plot's smaller side. One slot gives 22 px.
        const int slotCount = m_cluster ? std::max(1, l.visibleSeries) : 1;
        const double d = std::min(std::min(plot.width(), plot.height()) * 0.18, 10.0 + 12.0 * slotCount);
        // The back wall lies up and to the right, at 0.8 and 0.6 of the depth. The front face
        // shrinks by that offset so the back wall fits in the same rectangle.
        l.depth = QPointF(d * 0.8, -d * 0.6);
        plot.adjust(0, -l.depth.y(), -l.depth.x(), 0);
    }
    l.front = plot;
    l.xMap = {l.view.x0, l.view.x1, plot.left(), plot.right()};
    // The y maps run from bottom to top, so larger values are drawn higher.
    l.yMap = {l.view.y0, l.view.y1, plot.bottom(), plot.top()};
    l.zMap = {l.view.z0, l.view.z1, plot.bottom(), plot.top()};

    if (m_data.hasLabels() && l.lastLabel >= l.firstLabel) {
        // The average number of pixels per point across the labels in view sets how many labels to
        // skip. A single point gets the whole plot width.
        const double perPoint = l.lastLabel > l.firstLabel
            ? (l.xMap.toPixel(m_data.x[std::size_t(l.lastLabel)]) - l.xMap.toPixel(m_data.x[std::size_t(l.firstLabel)]))
                  / (l.lastLabel - l.firstLabel)
            : plot.width();
        l.labelStride = labelStride(perPoint, labelSpacing(labelWidth, fm.height(), angle, fm.averageCharWidth() * 1.5));
    }
    return l;
}

QRectF Chart::plotRect() const
{
    return layoutFor(size()).front;
}

// Each of these computes a whole new layout for the current size, so it follows the latest view
// and fonts.
double Chart::xValueAt(QPointF pixel) const { return layoutFor(size()).xMap.toValue(pixel.x()); }
double Chart::primaryValueAt(QPointF pixel) const { return layoutFor(size()).yMap.toValue(pixel.y()); }
double Chart::secondaryValueAt(QPointF pixel) const { return layoutFor(size()).zMap.toValue(pixel.y()); }
QPointF Chart::pixelAt(double x, double y) const
{
    const Layout l = layoutFor(size());
    return {l.xMap.toPixel(x), l.yMap.toPixel(y)};
}

// ---- drawing ------------------------------------------------------------------------------------------

const DecimatedSeries& Chart::decimated(int s, double from, double to, int columns) const
{
    if (m_decimation.size() < std::size_t(seriesCount()))
        m_decimation.resize(std::size_t(seriesCount()));
    DecimationCache& c = m_decimation[std::size_t(s)];
    // A series is decimated again only when the view's x range or the column count changes;
    // repainting the same view at the same size reuses the result.
    if (c.columns != columns || c.from != from || c.to != to) {
        const double* y = m_data.values[std::size_t(s)].data();
        const std::size_t n = m_data.x.size();
        if (m_xSorted) {
            if (m_pyramids.size() < std::size_t(seriesCount()))
                m_pyramids.resize(std::size_t(seriesCount()));
            std::optional<M4Pyramid>& pyramid = m_pyramids[std::size_t(s)];
            // A missing pyramid, after setValue or setPoint, or one built for another point count
            // is rebuilt here.
            if (!pyramid || pyramid->size() != n)
                pyramid.emplace(m_data.x.data(), y, n);
            c.series = pyramid->decimate(m_data.x.data(), y, n, true, from, to, columns);
        } else {
            c.series = decimateM4(m_data.x.data(), y, n, false, from, to, columns);
        }
        c.from = from;
        c.to = to;
        c.columns = columns;
    }
    return c.series;
}

void Chart::render(QPainter& p, QSizeF size, bool withCursors) const
{
    const Layout l = layoutFor(size);
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), size), m_background);
    if (!m_title.isEmpty()) {
        p.setFont(l.titleFont);
        p.setPen(Qt::black);
        p.drawText(l.titleRect, Qt::AlignHCenter | Qt::AlignVCenter, m_title);
    }
    // Grid and axes go under the data, and the legend and cursors over it.
    paintAxes(p, l);
    paintData(p, l);
    paintLegend(p, l);
    if (withCursors)
        paintCursors(p, l);
    p.restore();
}

void Chart::paintAxes(QPainter& p, const Layout& l) const
{
    const QRectF f = l.front;
    const QPointF d = l.depth;
    const QColor gridColor(0xdd, 0xdd, 0xdd);
    const QColor frameColor(0x70, 0x70, 0x70);
    p.setRenderHint(QPainter::Antialiasing, false);

    // There is about one y tick per 40 px and one x tick per 90 px of plot, at least 2 of each.
    // Labels replace numeric x ticks when the data has them.
    const std::vector<double> yTicks = tickValues(l.view.y0, l.view.y1, std::max(2, int(f.height() / 40)));
    std::vector<double> xTicks;
    if (!m_data.hasLabels())
        xTicks = tickValues(l.view.x0, l.view.x1, std::max(2, int(f.width() / 90)));
    std::vector<int> labelIdx;
    if (m_data.hasLabels())
        labelIdx = thinnedLabelIndices(l.firstLabel, l.lastLabel, l.labelStride);

    // Half a pixel of slack keeps ticks that fall exactly on the frame.
    auto inY = [&](double v) { const double y = l.yMap.toPixel(v); return y >= f.top() - 0.5 && y <= f.bottom() + 0.5; };
    auto inX = [&](double px) { return px >= f.left() - 0.5 && px <= f.right() + 0.5; };

    if (m_3d) {
        // In 3D the back wall, floor and left wall are filled first. Grid lines then run from the
        // front edge back across the floor or left wall and over the back wall, and the frame is
        // stroked again over the grid.
        const QRectF back = f.translated(d);
        const QPolygonF floor({f.bottomLeft(), f.bottomRight(), back.bottomRight(), back.bottomLeft()});
        const QPolygonF wall({f.bottomLeft(), f.topLeft(), back.topLeft(), back.bottomLeft()});
        p.setPen(frameColor);
        p.setBrush(Qt::white);
        p.drawRect(back);
        p.setBrush(QColor(0xee, 0xee, 0xee));
        p.drawPolygon(floor);
        p.setBrush(QColor(0xf6, 0xf6, 0xf6));
        p.drawPolygon(wall);
        p.setBrush(Qt::NoBrush);
        p.setPen(gridColor);
        for (double t : yTicks) {
            if (!inY(t)) continue;
            const QPointF a(f.left(), l.yMap.toPixel(t));
            p.drawLine(a, a + d);
            p.drawLine(a + d, QPointF(back.right(), a.y() + d.y()));
        }
        auto vertical = [&](double px) {
            const QPointF a(px, f.bottom());
            p.drawLine(a, a + d);
            p.drawLine(a + d, QPointF(px + d.x(), back.top()));
        };
        for (double t : xTicks) if (inX(l.xMap.toPixel(t))) vertical(l.xMap.toPixel(t));
        for (int i : labelIdx) if (inX(l.xMap.toPixel(m_data.x[std::size_t(i)]))) vertical(l.xMap.toPixel(m_data.x[std::size_t(i)]));
        p.setPen(frameColor);
        p.drawPolygon(floor);
        p.drawPolygon(wall);
        p.drawLine(back.topLeft(), back.topRight());
        p.drawLine(back.topRight(), back.bottomRight());
    } else {
        p.fillRect(f, Qt::white);
        p.setPen(gridColor);
        for (double t : yTicks)
            if (inY(t)) p.drawLine(QPointF(f.left(), l.yMap.toPixel(t)), QPointF(f.right(), l.yMap.toPixel(t)));
        for (double t : xTicks)
            if (inX(l.xMap.toPixel(t))) p.drawLine(QPointF(l.xMap.toPixel(t), f.top()), QPointF(l.xMap.toPixel(t), f.bottom()));
        for (int i : labelIdx) {
            const double px = l.xMap.toPixel(m_data.x[std::size_t(i)]);
            if (inX(px)) p.drawLine(QPointF(px, f.top()), QPointF(px, f.bottom()));
        }
        p.setPen(frameColor);
        p.drawRect(f);
    }

    // Tick labels.
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    p.setPen(QColor(0x30, 0x30, 0x30));
    const int d1 = axis(ChartAxisId::Primary).decimals;
    double leftLabels = 0;
    for (double t : yTicks) {
        if (!inY(t)) continue;
        const QString s = formatNumber(t, d1);
        const double w = fm.horizontalAdvance(s);
        leftLabels = std::max(leftLabels, w);
        const double y = l.yMap.toPixel(t);
        p.drawLine(QPointF(f.left() - 4, y), QPointF(f.left(), y));
        p.drawText(QRectF(f.left() - 8 - w, y - fm.height() / 2, w, fm.height()), Qt::AlignRight | Qt::AlignVCenter, s);
    }
    // In 3D the secondary axis stands at the right edge of the back wall.
    const QRectF backFront = m_3d ? f.translated(d) : f;
    double rightLabels = 0;
    if (l.secondaryShown) {
        const int d2 = axis(ChartAxisId::Secondary).decimals;
        const double x = backFront.right();
        p.drawLine(QPointF(x, backFront.top()), QPointF(x, backFront.bottom()));
        for (double t : tickValues(l.view.z0, l.view.z1, std::max(2, int(f.height() / 40)))) {
            // Secondary ticks move up by the depth, since they stand on the back wall.
            const double y = l.zMap.toPixel(t) + d.y();
            if (y < backFront.top() - 0.5 || y > backFront.bottom() + 0.5) continue;
            const QString s = formatNumber(t, d2);
            rightLabels = std::max(rightLabels, fm.horizontalAdvance(s));
            p.drawLine(QPointF(x, y), QPointF(x + 4, y));
            p.drawText(QRectF(x + 8, y - fm.height() / 2, fm.horizontalAdvance(s), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, s);
        }
    }

    const double angle = m_xLabelAngle;
    auto drawXLabel = [&](double px, const QString& s) {
        const double w = fm.horizontalAdvance(s);
        p.drawLine(QPointF(px, f.bottom()), QPointF(px, f.bottom() + 4));
        // Level labels are centred under their tick.
        if (angle == 0) {
            p.drawText(QRectF(px - w / 2, f.bottom() + 6, w, fm.height()), Qt::AlignCenter, s);
            return;
        }
        p.save();
        p.translate(px, f.bottom() + 6);
        p.rotate(-angle);
        // Text ends at the tick when it rises to the right, starts there when it falls.
        const QRectF r = angle > 0 ? QRectF(-w, -fm.height() / 2, w, fm.height()) : QRectF(0, -fm.height() / 2, w, fm.height());
        p.translate(angle > 0 ? 0 : 0, fm.height() / 2 * std::fabs(std::cos(angle * M_PI / 180)));
        p.drawText(r, (angle > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, s);
        p.restore();
    };
    if (!m_data.hasLabels()) {
        for (double t : xTicks) {
            const double px = l.xMap.toPixel(t);
            if (inX(px)) drawXLabel(px, formatNumber(t, axis(ChartAxisId::X).decimals));
        }
    } else {
        for (int i : labelIdx) {
            const double px = l.xMap.toPixel(m_data.x[std::size_t(i)]);
            if (inX(px)) drawXLabel(px, m_data.label(i));
        }
    }

    // Axis titles.
    p.setFont(l.axisTitleFont);
    const QFontMetricsF afm(l.axisTitleFont);
    p.setPen(Qt::black);
    if (!axis(ChartAxisId::X).title.isEmpty())
        p.drawText(QRectF(f.left(), f.bottom() + 6 + l.labelExtent + 2, f.width(), afm.height()), Qt::AlignCenter,
                   axis(ChartAxisId::X).title);
    auto verticalTitle = [&](double x, const QString& s) {
        p.save();
        p.translate(x, f.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-f.height() / 2, -afm.height() / 2, f.height(), afm.height()), Qt::AlignCenter, s);
        p.restore();
    };
    if (!axis(ChartAxisId::Primary).title.isEmpty())
        verticalTitle(f.left() - 10 - leftLabels - afm.height() / 2, axis(ChartAxisId::Primary).title);
    if (l.secondaryShown && !axis(ChartAxisId::Secondary).title.isEmpty())
        verticalTitle(backFront.right() + 10 + rightLabels + afm.height() / 2, axis(ChartAxisId::Secondary).title);
}

void Chart::paintData(QPainter& p, const Layout& l) const
{
    const QRectF f = l.front;
    // There is one decimation column per pixel of plot width.
    const int columns = std::max(1, int(std::ceil(f.width())));
    p.save();
    // The 3D clip is the front face plus the back wall's top and right, so lines drawn at depth
    // stay inside the box.
    if (m_3d) {
        const QRectF back = f.translated(l.depth);
        p.setClipRegion(QRegion(QPolygonF({f.bottomLeft(), f.bottomRight(), back.bottomRight(), back.topRight(),
                                           back.topLeft(), f.topLeft()}).toPolygon()));
    } else {
        p.setClipRect(f.adjusted(-1, -1, 1, 1));
    }
    p.setRenderHint(QPainter::Antialiasing, true);

    std::vector<int> order;
    for (int s = 0; s < seriesCount(); ++s)
        if (isSeriesVisible(s))
            order.push_back(s);
    const int slotCount = int(order.size());
    // In 3D the series further back are drawn first.
    std::vector<int> drawOrder = order;
    if (m_3d && m_cluster)
        std::reverse(drawOrder.begin(), drawOrder.end());

    QPolygonF line;
    for (int s : drawOrder) {
        const bool secondary = isSeriesOnSecondary(s);
        const AxisMap& ym = secondary ? l.zMap : l.yMap;
        const DecimatedSeries& ds = decimated(s, l.view.x0, l.view.x1, columns);
        const QColor color = seriesColor(s);
        const int width = seriesLineWidth(s);
        QPointF near, far;
        if (m_3d) {
            // The slot is the series' place among the visible series. In a cluster each series
            // takes 1/slotCount of the depth, and its ribbon spans 15% to 85% of its slot; with 2
            // series the second runs from 0.575 to 0.925 of the depth.
            const int slot = int(std::find(order.begin(), order.end(), s) - order.begin());
            const double z0 = m_cluster ? double(slot) / slotCount : 0.0;
            const double z1 = m_cluster ? double(slot + 1) / slotCount : 1.0;
            near = l.depth * (z0 + (z1 - z0) * 0.15);
            far = l.depth * (z0 + (z1 - z0) * 0.85);
        }
        // Each run of the decimated series is drawn as its own polyline, and runs are not joined
        // to each other.
        for (std::size_t r = 0; r < ds.runStarts.size(); ++r) {
            const std::size_t a = ds.runStarts[r];
            const std::size_t b = r + 1 < ds.runStarts.size() ? ds.runStarts[r + 1] : ds.points.size();
            line.resize(qsizetype(b - a));
            for (std::size_t i = a; i < b; ++i) {
                const double px = l.xMap.toPixel(ds.points[i].x());
                // Pixel y is clamped to plus or minus 1e6, so values far outside a zoomed view
                // stay in a bounded range. sane turns NaN into 0.
                const double py = std::clamp(ym.toPixel(ds.points[i].y()), -1e6, 1e6);
                line[qsizetype(i - a)] = QPointF(sane(px, 0), sane(py, 0));
            }
            if (m_3d) {
                const QColor top = color.lighter(150);
                const QColor side = color.lighter(120);
                // Without antialiasing the quads meet without seams.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(Qt::NoPen);
                for (qsizetype i = 0; i + 1 < line.size(); ++i) {
                    const QPointF q[4] = {line[i] + near, line[i + 1] + near, line[i + 1] + far, line[i] + far};
                    // A segment that rises shows its underside, one that falls its top.
                    p.setBrush(line[i + 1].y() <= line[i].y() ? side : top);
                    p.drawConvexPolygon(q, 4);
                }
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(QPen(color.darker(115), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                // A single point in 3D becomes a line from the near edge to the far edge.
                if (line.size() == 1)
                    p.drawLine(line[0] + near, line[0] + far);
                // The back edge is drawn first in a darker shade, and the front edge last in the
                // series colour.
                drawLine(p, line.translated(far));
                p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                drawLine(p, line.translated(near));
            } else {
                p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                if (line.size() == 1) {
                    p.setBrush(color);
                    // A single point is a filled dot whose radius grows with the width; width 1
                    // gives 2.5 px.
                    p.drawEllipse(line[0], 1.5 + width, 1.5 + width);
                    p.setBrush(Qt::NoBrush);
                } else if (isDense(line)) {
                    drawDense(p, line, color, width);
                } else {
                    drawLine(p, line);
                }
            }
        }
    }
    p.restore();
}

void Chart::paintLegend(QPainter& p, const Layout& l) const
{
    // Without visible series the legend rectangle stays empty and nothing is drawn.
    if (l.legend.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(Qt::white);
    p.drawRect(l.legend);
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    double y = l.legend.top() + 6;
    for (int s = 0; s < seriesCount(); ++s) {
        if (!isSeriesVisible(s))
            continue;
        const double mid = y + fm.height() / 2;
        // The sample line is at least 2 px wide.
        p.setPen(QPen(seriesColor(s), std::max(2, seriesLineWidth(s) + 1)));
        p.drawLine(QPointF(l.legend.left() + 8, mid), QPointF(l.legend.left() + 30, mid));
        p.setPen(Qt::black);
        p.drawText(QRectF(l.legend.left() + 36, y, l.legend.width() - 40, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   seriesLegend(s));
        y += fm.height() + 4;
    }
}

void Chart::paintCursors(QPainter& p, const Layout& l) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The clip is one pixel larger, so a cursor on the right or bottom edge still shows.
    p.setClipRect(l.front.adjusted(0, 0, 1, 1));
    const Cursor& v = m_cursors[int(ChartCursorId::Vertical)];
    if (v.visible) {
        p.setPen(QPen(v.color, 1, v.style));
        const double x = l.xMap.toPixel(v.value);
        p.drawLine(QPointF(x, l.front.top()), QPointF(x, l.front.bottom()));
    }
    const Cursor& h = m_cursors[int(ChartCursorId::Horizontal)];
    if (h.visible) {
        p.setPen(QPen(h.color, 1, h.style));
        // The horizontal cursor is in primary axis units.
        const double y = l.yMap.toPixel(h.value);
        p.drawLine(QPointF(l.front.left(), y), QPointF(l.front.right(), y));
    }
    p.restore();
}

// ---- widget -------------------------------------------------------------------------------------------

void Chart::invalidate()
{
    // During a batch, invalidation waits for endData, which goes through dataChanged to
    // invalidate.
    if (m_inBatch)
        return;
    m_layerValid = false;
    updateScrollBar();
    update();
}

void Chart::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    // The layer is redrawn when invalidated, or when the widget's size in device pixels changed,
    // for example with a new pixel ratio.
    if (!m_layerValid || m_dataLayer.size() != size() * dpr) {
        m_dataLayer = QImage(size() * dpr, QImage::Format_RGB32);
        m_dataLayer.setDevicePixelRatio(dpr);
        QPainter lp(&m_dataLayer);
        // Cursors are left out of the layer, so moving a cursor repaints only the overlay.
        render(lp, size(), false);
        m_layerValid = true;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_dataLayer);
    paintCursors(p, layoutFor(size()));
    if (m_banding) {
        p.setPen(QPen(QColor(0x20, 0x60, 0xc0), 1, Qt::DashLine));
        p.setBrush(QColor(0x20, 0x60, 0xc0, 40));
        p.drawRect(QRect(m_bandStart, m_bandEnd).normalized());
    }
}

void Chart::resizeEvent(QResizeEvent*)
{
    // This only marks the layer stale; the next paint redraws it at the new size.
    m_layerValid = false;
    updateScrollBar();
}

void Chart::changeEvent(QEvent* event)
{
    // A new font changes every measurement of the layout, so the layer is redrawn.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        invalidate();
    QWidget::changeEvent(event);
}

void Chart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_banding) {
        m_bandEnd = event->position().toPoint();
        update();
    }
    emit mouseMoved(event->position().toPoint());
}

void Chart::mousePressEvent(QMouseEvent* event)
{
    // With zoom off, presses go to the base widget.
    if (!m_zoomOn)
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_banding = true;
        m_bandStart = m_bandEnd = event->position().toPoint();
    } else if (event->button() == Qt::RightButton) {
        // The right button undoes one zoom.
        zoomBack();
    }
}

void Chart::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_banding || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_banding = false;
    const QRect band = QRect(m_bandStart, event->position().toPoint()).normalized();
    update();
    // A band under 4 px in either direction counts as a click and zooms nothing.
    if (band.width() < 4 || band.height() < 4)
        return;
    const Layout l = layoutFor(size());
    View v = l.view;
    // The view before the zoom goes on the stack. The band's edges become the new x, y and
    // secondary ranges, with the bottom edge as minimum since y grows upward.
    m_zoomStack.push_back(currentView());
    v.x0 = l.xMap.toValue(band.left());
    v.x1 = l.xMap.toValue(band.right());
    v.y0 = l.yMap.toValue(band.bottom());
    v.y1 = l.yMap.toValue(band.top());
    v.z0 = l.zMap.toValue(band.bottom());
    v.z1 = l.zMap.toValue(band.top());
    m_view = v;
    invalidate();
}

void Chart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_zoomOn && event->button() == Qt::LeftButton)
        resetZoom();
}

void Chart::leaveEvent(QEvent*)
{
    m_banding = false;
    emit mouseLeft();
}

// ---- output -------------------------------------------------------------------------------------------

QImage Chart::picture() const
{
    // The image is at least 1 by 1, so a zero-sized widget still gives an image. Unlike the layer,
    // it includes the cursors.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    render(p, image.size(), true);
    return image;
}

bool Chart::exportBitmap(const QString& path) const
{
    return picture().save(path, "BMP");
}

bool Chart::print(QPrinter& printer, double top, double bottom, double left, double right) const
{
    // Full-page mode makes the arguments the only margins.
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    const QRectF page(0, 0, printer.width(), printer.height());
    // The margins are multiplied by dots per inch, so they are given in inches.
    const QRectF target = page.adjusted(left * dpiX, top * dpiY, -right * dpiX, -bottom * dpiY);
    if (target.width() < 1 || target.height() < 1) {
        p.end();
        return false;
    }
    // A widget that has never been sized prints at its size hint.
    const QSizeF shown = size().isEmpty() ? QSizeF(sizeHint()) : QSizeF(size());
    // The chart is scaled to fit the target with the widget's proportions, centred across and
    // aligned to the top. An 800 by 600 chart in a 4000 by 3000 target scales by 5, and its
    // pixel-sized fonts scale with it.
    const double scale = std::min(target.width() / shown.width(), target.height() / shown.height());
    p.translate(target.left() + (target.width() - shown.width() * scale) / 2, target.top());
    p.scale(scale, scale);
    render(p, shown, true);
    return p.end();
}

bool Chart::printOnDefaultPrinter(double top, double bottom, double left, double right) const
{
    QPrinter printer(QPrinter::HighResolution);
    // The page orientation follows the widget's shape.
    printer.setPageOrientation(width() > height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return print(printer, top, bottom, left, right);
}
