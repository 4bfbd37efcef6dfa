/*
 * Displays a ChartModel as a widget. It caches two things that most of the code maintains: a
 * data-layer image holding everything except the cursors and the zoom band, and a layout used for
 * pixel/value conversion. Setters change the model and call invalidate, which drops the layout
 * and, outside a batch, drops the layer, updates the scroll bar and queues a single showChanges
 * per event-loop turn. showChanges asks ChartGrowth which rectangles are out of date. paintEvent
 * redraws the layer, either whole or only those rectangles, copies the exposed region and draws
 * the cursors and band on top. Mouse drags build a band that becomes a zoom view, and the scroll
 * bar pans a zoomed X window.
 */
#include "Chart.h"

#include "ChartRenderer.h"
#include "shared/LargeArray.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
// The scroll bar's resolution: a bar value divided by this is the fraction of the free room to the
// left of the view, so 2500 means a quarter of the way.
constexpr int kScrollRange = 10000;

/// An image for the data layer, as big as the widget: its memory is taken as the columns' is, so a
/// first paint does not fault in its pixels a small page at a time.
QImage layerImage(QSize size)
{
    // Format_RGB32 takes four bytes per pixel, so a width of 800 gives 3200 bytes per line.
    const qsizetype perLine = qsizetype(size.width()) * 4;
    // A negative height counts as zero, so an empty size falls through to an ordinary QImage
    // rather than an allocation of zero bytes.
    const std::size_t bytes = std::size_t(perLine) * std::size_t(std::max(0, size.height()));
    if (bytes == 0)
        return QImage(size, QImage::Format_RGB32);
    using Block = std::pair<void*, std::size_t>;
    // The block records both pointer and length because deallocate needs both. It lives on the
    // heap so it outlasts this function as the cleanup argument.
    auto* block = new Block(LargeArray::allocate(bytes), bytes);
    // QImage calls this when the last image sharing the buffer goes away; it frees the large
    // allocation and then the block itself.
    auto release = [](void* info) {
        auto* b = static_cast<Block*>(info);
        LargeArray::deallocate(b->first, b->second);
        delete b;
    };
    // The image wraps the memory in place with perLine as its bytes per line; ownership passes to
    // the cleanup function.
    return QImage(static_cast<uchar*>(block->first), size.width(), size.height(), perLine, QImage::Format_RGB32,
                  release, block);
}
} // namespace

Chart::Chart(QWidget* parent)
    : QWidget(parent)
{
    // The default background comes from the palette; paintEvent checks its alpha to decide whether
    // the layer's memory can be reused.
    m_model.background = palette().color(QPalette::Button);
    setMouseTracking(true);
    // paintEvent fills every exposed pixel from the layer, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    // The range stays empty until updateScrollBar finds a zoomed view, and the bar stays hidden
    // until setScrollBarVisible.
    m_scrollBar->setRange(0, 0);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &Chart::onScroll);
}

Chart::~Chart() = default;

ChartRenderer Chart::renderer() const
{
    // A new renderer is built for each use from the current font and resolution. The scroll bar's
    // height goes in only while the bar is shown, so toggling the bar changes the layout.
    return ChartRenderer(m_model, font(), logicalDpiY(), m_scrollBarOn ? m_scrollBar->sizeHint().height() : 0);
}

// ---- data ---------------------------------------------------------------------------------------------

void Chart::setData(ChartData data)
{
    // The identity is taken before the move empties data; ChartGrowth later compares it to tell
    // whether new data only grew.
    m_columnsId = ChartGrowth::columnsOf(data);
    m_model.columns().set(std::move(data));
    m_model.dataChanged();
    invalidate();
}

void Chart::beginData(int seriesCount, int pointCount)
{
    // While this flag is set, invalidate keeps the drawn layer, so the widget shows the old
    // picture until endData.
    m_inBatch = true;
    // Batch data become the chart's own columns, so nothing can be compared with lent columns for
    // growth.
    m_columnsId.reset();
    m_model.columns().reset(seriesCount, pointCount);
}

void Chart::setValue(int series, int point, double value)
{
    m_columnsId.reset(); // lent columns become the chart's own
    m_model.columns().setValue(series, point, value);
}

void Chart::setPoint(int point, double x, const QString& label)
{
    // Same reason as in setValue: an edit copies lent columns, so their identity no longer
    // applies.
    m_columnsId.reset();
    m_model.columns().setPoint(point, x, label);
}

void Chart::endData()
{
    // The flag is cleared before invalidate so that invalidate drops the layer and queues the
    // repaint.
    m_inBatch = false;
    // Order checks and summaries are rebuilt once for the whole batch rather than once per
    // setValue.
    m_model.columns().refresh();
    m_model.dataChanged();
    invalidate();
}

double Chart::value(int series, int point) const
{
    return m_model.columns().value(series, point);
}

// ---- series -------------------------------------------------------------------------------------------

void Chart::setSeriesLegend(int s, const QString& text)
{
    m_model.series(s).legend = text;
    invalidate();
}
QString Chart::seriesLegend(int s) const
{
    return m_model.seriesLegend(s);
}
void Chart::setSeriesColor(int s, QColor color)
{
    // An invalid color falls back to black; a valid one is converted to RGB.
    m_model.series(s).color = color.isValid() ? color.toRgb() : QColor(Qt::black);
    invalidate();
}
QColor Chart::seriesColor(int s) const
{
    return m_model.seriesColor(s);
}
void Chart::setSeriesVisible(int s, bool visible)
{
    m_model.series(s).visible = visible;
    // Visibility changes which series the axes are scaled from, so the model is told before the
    // redraw.
    m_model.seriesPlacementChanged();
    invalidate();
}
bool Chart::isSeriesVisible(int s) const
{
    return m_model.isSeriesVisible(s);
}
void Chart::setSeriesLineWidth(int s, int width)
{
    // Widths outside 1..3 are pulled in: 0 becomes 1 and 5 becomes 3.
    m_model.series(s).width = std::clamp(width, 1, 3);
    invalidate();
}
int Chart::seriesLineWidth(int s) const
{
    return m_model.seriesLineWidth(s);
}
void Chart::setSeriesOnSecondary(int s, bool secondary)
{
    m_model.series(s).secondary = secondary;
    m_model.seriesPlacementChanged();
    invalidate();
}
bool Chart::isSeriesOnSecondary(int s) const
{
    return m_model.isSeriesOnSecondary(s);
}

// ---- axes ---------------------------------------------------------------------------------------------

void Chart::setAxisRange(ChartAxisId id, double minimum, double maximum)
{
    ChartAxis& a = m_model.axis(id);
    // An explicit range turns automatic scaling off for this axis.
    a.automatic = false;
    a.min = minimum;
    a.max = maximum;
    // Zoom steps are cleared together with the new range.
    m_model.resetZoom();
    invalidate();
}

void Chart::setAxisMinimum(ChartAxisId id, double minimum)
{
    // The other end is read as currently in effect, which for an automatic axis is the scaled
    // value. Setting one end therefore fixes both and leaves automatic mode.
    setAxisRange(id, minimum, axisMaximum(id));
}
void Chart::setAxisMaximum(ChartAxisId id, double maximum)
{
    setAxisRange(id, axisMinimum(id), maximum);
}

void Chart::setAxisAuto(ChartAxisId id)
{
    m_model.axis(id).automatic = true;
    m_model.resetZoom();
    invalidate();
}

bool Chart::isAxisAuto(ChartAxisId id) const
{
    return m_model.axis(id).automatic;
}
double Chart::axisMinimum(ChartAxisId id) const
{
    return m_model.fullRange(id).first;
}
double Chart::axisMaximum(ChartAxisId id) const
{
    return m_model.fullRange(id).second;
}
void Chart::setAxisDecimals(ChartAxisId id, int decimals)
{
    // Decimals are kept within 0..10; 12 becomes 10.
    m_model.axis(id).decimals = std::clamp(decimals, 0, 10);
    invalidate();
}
int Chart::axisDecimals(ChartAxisId id) const
{
    return m_model.axis(id).decimals;
}
void Chart::setAxisTitle(ChartAxisId id, const QString& title)
{
    m_model.axis(id).title = title;
    invalidate();
}
QString Chart::axisTitle(ChartAxisId id) const
{
    return m_model.axis(id).title;
}
void Chart::setXLabelAngle(int degrees)
{
    // The label angle is kept within -90..90 degrees.
    m_model.xLabelAngle = std::clamp(degrees, -90, 90);
    invalidate();
}

// ---- chart settings -----------------------------------------------------------------------------------

void Chart::setBackgroundColor(QColor color)
{
    m_model.background = color;
    invalidate();
}
void Chart::setTitle(const QString& title)
{
    m_model.title = title;
    invalidate();
}
void Chart::set3D(bool on)
{
    m_model.threeD = on;
    invalidate();
}
void Chart::setCluster(bool on)
{
    m_model.cluster = on;
    invalidate();
}

void Chart::setScrollBarVisible(bool on)
{
    m_scrollBarOn = on;
    m_scrollBar->setVisible(on);
    invalidate();
}

void Chart::setZoomEnabled(bool on)
{
    m_zoomOn = on;
    // Turning zoom off also cancels a band that is being dragged.
    if (!on)
        m_banding = false;
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    // Only the cursor shape and overlay change, so the layer is kept and update suffices.
    update();
}

void Chart::zoomBack()
{
    m_model.zoomBack();
    invalidate();
}

void Chart::resetZoom()
{
    m_model.resetZoom();
    invalidate();
}

void Chart::zoomToX(double from, double to)
{
    // The negated comparison rejects equal ends, and isfinite rejects NaN and infinities. A
    // reversed window (from > to) passes through.
    if (!(from != to) || !std::isfinite(from) || !std::isfinite(to))
        return;
    // The current Y and secondary windows are kept; only X is replaced.
    ChartView v = m_model.currentView();
    v.x0 = from;
    v.x1 = to;
    m_model.zoomTo(v);
    invalidate();
}

void Chart::onScroll(int value)
{
    // Without a zoomed view there is nothing to pan.
    const auto& view = m_model.zoomedView();
    if (!view)
        return;
    const auto full = m_model.fullRange(ChartAxisId::X);
    // The room is the full span minus the view span. With a full range of 0..100 and a view 20
    // wide, room is 80, and a value of 5000 puts x0 at 0 + 80 * 0.5 = 40.
    const double room = (full.second - full.first) - (view->x1 - view->x0);
    // If the model reports that nothing moved, no repaint is made.
    if (!m_model.scrollXTo(full.first + room * value / kScrollRange))
        return;
    // invalidate is skipped because the bar already holds this value. The layer is dropped and the
    // whole widget repainted.
    dropLayer();
    update();
}

void Chart::updateScrollBar()
{
    // Signals are blocked so that setting the range and value here does not call onScroll and move
    // the view back.
    const QSignalBlocker block(m_scrollBar);
    const int h = m_scrollBar->sizeHint().height();
    // The bar runs along the bottom edge at its natural height.
    m_scrollBar->setGeometry(0, height() - h, width(), h);
    const auto full = m_model.fullRange(ChartAxisId::X);
    const double fullSpan = full.second - full.first;
    const auto& view = m_model.zoomedView();
    // When the view is not zoomed, or the full span is zero (which would also divide by zero
    // below), the bar is left empty and disabled.
    if (!view || fullSpan == 0) {
        m_scrollBar->setRange(0, 0);
        m_scrollBar->setEnabled(false);
        return;
    }
    const double span = view->x1 - view->x0;
    const double room = fullSpan - span;
    // The bar is enabled only when there is room to pan and the room has the same sign as the full
    // span. A view as wide as the whole range, with room 0, disables it.
    m_scrollBar->setEnabled(room != 0 && (room > 0) == (fullSpan > 0));
    m_scrollBar->setRange(0, kScrollRange);
    // The page step is the view's share of the range, with a minimum of 1: a view 20 wide of 100
    // gives 2000.
    m_scrollBar->setPageStep(std::max(1, int(kScrollRange * std::fabs(span / fullSpan))));
    // This is the inverse of onScroll: x0 at 40 with room 80 gives 0.5, which is 5000. The
    // fraction is clamped so that a view starting outside the range pins the bar to an end.
    m_scrollBar->setValue(
        room == 0 ? 0 : int(std::lround(std::clamp((view->x0 - full.first) / room, 0.0, 1.0) * kScrollRange)));
}

// ---- cursors ------------------------------------------------------------------------------------------

void Chart::setCursorPosition(ChartCursorId c, double value)
{
    m_model.cursor(c).value = value;
    // Cursors are drawn over the layer at paint time, so only a repaint is needed and the layer
    // stays valid.
    update();
}
double Chart::cursorPosition(ChartCursorId c) const
{
    return m_model.cursor(c).value;
}
void Chart::setCursorPen(ChartCursorId c, QColor color, Qt::PenStyle style)
{
    m_model.cursor(c).color = color;
    m_model.cursor(c).style = style;
    update();
}
void Chart::setCursorVisible(ChartCursorId c, bool visible)
{
    m_model.cursor(c).visible = visible;
    update();
}
bool Chart::isCursorVisible(ChartCursorId c) const
{
    return m_model.cursor(c).visible;
}

// ---- pixels -------------------------------------------------------------------------------------------

// The read-out asks for three values at every mouse move; the layout is worked out once until the
// chart or its size changes.
const ChartLayout& Chart::layout() const
{
    // The layout is recomputed when it was dropped or the size has changed. The members are
    // mutable so that const lookups can fill the cache.
    if (!m_layout || m_layoutSize != size()) {
        m_layout = renderer().layout(size());
        m_layoutSize = size();
    }
    return *m_layout;
}

QRectF Chart::plotRect() const
{
    return layout().front;
}
double Chart::xValueAt(QPointF pixel) const
{
    return layout().xMap.toValue(pixel.x());
}
double Chart::primaryValueAt(QPointF pixel) const
{
    return layout().yMap.toValue(pixel.y());
}
double Chart::secondaryValueAt(QPointF pixel) const
{
    return layout().zMap.toValue(pixel.y());
}
QPointF Chart::pixelAt(double x, double y) const
{
    const ChartLayout& l = layout();
    // Only the primary Y axis is mapped; there is no secondary counterpart.
    return {l.xMap.toPixel(x), l.yMap.toPixel(y)};
}

// ---- widget -------------------------------------------------------------------------------------------

void Chart::dropLayer()
{
    m_layerValid = false;
    // The layout is built from the same model as the layer, so the two go stale together.
    m_layout.reset();
}

void Chart::invalidate()
{
    // Inside a batch the layer stays as drawn until its end; questions about pixels see the new data.
    m_layout.reset();
    // During a batch nothing else is done; endData calls invalidate again.
    if (m_inBatch)
        return;
    dropLayer();
    // The scroll bar follows every change, since zoom and range may have moved.
    updateScrollBar();
    // Several changes in a row are shown once; what to show again is known when they are done.
    if (!m_showQueued) {
        // The queued call runs after the current event, so a run of setters yields one
        // showChanges; the flag stops a second one being queued.
        m_showQueued = true;
        QMetaObject::invokeMethod(this, &Chart::showChanges, Qt::QueuedConnection);
    }
}

void Chart::showChanges()
{
    // The flag is cleared first, so any change made from here on queues again.
    m_showQueued = false;
    if (m_layerValid)
        return; // painted meanwhile
    // Growth is checked only when the kept layer matches the device-pixel size; otherwise the
    // whole widget is repainted.
    const qreal dpr = devicePixelRatioF();
    const std::optional<std::vector<QRect>> parts = m_dataLayer.size() == size() * dpr
        ? m_growth.staleParts(m_model, layout(), size(), m_columnsId)
        : std::nullopt;
    if (!parts)
        return update();
    // Only the stale rectangles are repainted; paintEvent finds the layer invalid and redraws only
    // those parts of it.
    for (const QRect& part : *parts)
        update(part);
}

void Chart::paintEvent(QPaintEvent* event)
{
    // The renderer and layout are fetched once and shared by the layer redraw, the cursors and the
    // band.
    const ChartRenderer r = renderer();
    const qreal dpr = devicePixelRatioF();
    const ChartLayout& l = layout();
    // A size mismatch also covers a change of device pixel ratio, such as moving to another
    // screen.
    if (!m_layerValid || m_dataLayer.size() != size() * dpr) {
        // A layer of the same size that an opaque background covers whole keeps its memory.
        const bool covered = m_model.background.alpha() == 255 && dpr == std::floor(dpr);
        // Keeping the layer requires the same size and ratio. Only a kept layer still holds the
        // old picture that a partial redraw depends on.
        const bool kept = covered && m_dataLayer.size() == size() * dpr && m_dataLayer.devicePixelRatio() == dpr;
        if (!kept) {
            // At a ratio of 2, a 400x300 widget gets an 800x600 image, and setDevicePixelRatio
            // lets painting use widget coordinates.
            m_dataLayer = layerImage(size() * dpr);
            m_dataLayer.setDevicePixelRatio(dpr);
        }
        // Points added to the end of the data (a file followed as it grows) redraw only the end
        // of the plot and the X labels on the picture kept.
        const std::optional<std::vector<QRect>> stale = kept ? m_growth.staleParts(m_model, l, size(), m_columnsId)
                                                             : std::nullopt;
        // Without a list of stale parts, the whole layer is drawn anew.
        if (!stale) {
            r.renderImage(m_dataLayer, l, size());
        } else {
            QPainter lp(&m_dataLayer);
            // Each stale rectangle is clipped in turn, so the whole chart is rendered but only
            // those pixels change.
            for (const QRect& part : *stale) {
                lp.setClipRect(part);
                r.render(lp, l, size(), false);
            }
        }
        // ChartGrowth records what the layer now shows; the last argument tells it whether the
        // layer was drawn whole.
        m_growth.drawn(m_model, l, size(), m_columnsId, !stale);
        m_layerValid = true;
    }
    QPainter p(this);
    // Only the exposed rectangles are copied, with the source scaled by the ratio: at 2, the
    // rectangle (10,10 50x20) reads (20,20 100x40).
    for (const QRect& r : event->region())
        p.drawImage(QRectF(r), m_dataLayer, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    // Cursors and the band are drawn on the widget, not the layer, so moving them costs only a
    // copy.
    r.paintCursors(p, l);
    if (m_banding) {
        p.setPen(QPen(QColor(0x20, 0x60, 0xc0), 1, Qt::DashLine));
        p.setBrush(QColor(0x20, 0x60, 0xc0, 40));
        // normalized gives a positive size when the drag goes up or left.
        p.drawRect(QRect(m_bandStart, m_bandEnd).normalized());
    }
}

void Chart::resizeEvent(QResizeEvent*)
{
    // No showChanges is queued; the layer is rebuilt at its new size on the next paint.
    dropLayer();
    // The bar's position depends on the widget's size.
    updateScrollBar();
}

void Chart::changeEvent(QEvent* event)
{
    // The font feeds the renderer, so a font change must redraw the layer.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        invalidate();
    QWidget::changeEvent(event);
}

void Chart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_banding) {
        // The band follows the mouse only while the left button is held in zoom mode.
        m_bandEnd = event->position().toPoint();
        update();
    }
    // Mouse tracking is on, so this is emitted on every move, with or without a button held.
    emit mouseMoved(event->position().toPoint());
}

void Chart::mousePressEvent(QMouseEvent* event)
{
    // With zoom off, presses go to the base class.
    if (!m_zoomOn)
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_banding = true;
        m_bandStart = m_bandEnd = event->position().toPoint();
    } else if (event->button() == Qt::RightButton) {
        // A right click steps back one zoom level.
        zoomBack();
    }
}

void Chart::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases that do not end a band go to the base class.
    if (!m_banding || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_banding = false;
    const QRect band = QRect(m_bandStart, event->position().toPoint()).normalized();
    // The band overlay is cleared even when the band is too small to zoom.
    update();
    // A band under 4 pixels in either direction counts as a click and does not zoom.
    if (band.width() < 4 || band.height() < 4)
        return;
    const ChartLayout& l = layout();
    // The rest of the current view is kept; the X, Y and secondary windows are replaced.
    ChartView v = l.view;
    v.x0 = l.xMap.toValue(band.left());
    v.x1 = l.xMap.toValue(band.right());
    // Pixel Y grows downward, so the band's bottom gives the lower value.
    v.y0 = l.yMap.toValue(band.bottom());
    v.y1 = l.yMap.toValue(band.top());
    // The secondary axis is zoomed by the same band.
    v.z0 = l.zMap.toValue(band.bottom());
    v.z1 = l.zMap.toValue(band.top());
    m_model.zoomTo(v);
    invalidate();
}

void Chart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A left double-click returns to the whole range.
    if (m_zoomOn && event->button() == Qt::LeftButton)
        resetZoom();
}

void Chart::leaveEvent(QEvent*)
{
    // Leaving the widget cancels a band in progress.
    m_banding = false;
    emit mouseLeft();
}

// ---- output -------------------------------------------------------------------------------------------

void Chart::render(QPainter& painter, QSizeF size, bool withCursors) const
{
    renderer().render(painter, size, withCursors);
}

QImage Chart::picture() const
{
    return renderer().picture(size());
}

bool Chart::exportBitmap(const QString& path) const
{
    return picture().save(path, "BMP");
}

bool Chart::print(QPrinter& printer, double top, double bottom, double left, double right) const
{
    // A widget that has never been laid out prints at sizeHint, 640x400.
    const QSizeF shown = size().isEmpty() ? QSizeF(sizeHint()) : QSizeF(size());
    return renderer().print(printer, shown, top, bottom, left, right);
}

bool Chart::printOnDefaultPrinter(double top, double bottom, double left, double right) const
{
    QPrinter printer(QPrinter::HighResolution);
    // The page orientation follows the widget's aspect ratio.
    printer.setPageOrientation(width() > height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return print(printer, top, bottom, left, right);
}
