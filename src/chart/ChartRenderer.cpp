/*
 * Paints a chart model onto a QPainter in layers: the backdrop (background, title, grid, ticks,
 * labels and axis titles), the data series as 2D lines, dots and dense strokes or as 3D ribbons,
 * then the legend and the cursors. render() runs the layers in that order inside one save/restore.
 * renderImage() reduces the visible series once to count their points and, when there are enough,
 * paints the data layer as vertical strips in parallel over the same image bits, with the backdrop
 * before and the legend after. Under a painter clip, paintData() draws only the pieces of each
 * line that can reach the clip, using reaching() and, for thin 3D lines, endOfSeries(). picture()
 * and print() wrap these for an image and a printer.
 */
#include "ChartRenderer.h"

#include "ChartStrokes.h"
#include "ChartTicks.h"
#include "shared/ParallelWork.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

namespace {

/// Fewer reduced points than this are drawn on the window's thread: a thread costs more than it saves.
constexpr std::size_t kStripPoints = 2000;
/// Strips are drawn at most this many at a time.
constexpr unsigned kMostStrips = 4;

// Replaces NaN and infinities with the fallback so that no such coordinate enters a polygon;
// paintData() passes 0.
double sane(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// The part of a line that draws anything between the pixel columns clip, when every point is drawn
// at most reach pixels to the right of its place or reach to the left: from the first segment that
// reaches clip to the last. It starts on a piece of drawLine()'s, so that it is stroked in the same
// pieces as the whole line, and its ends lie outside clip by reach, where they are joined or capped.
QPolygonF reaching(const QPolygonF& line, std::pair<double, double> clip, double reach)
{
    // A segment spanning left to right, widened by reach on both sides, overlaps the clip. For
    // example, with clip (100, 200) and reach 6, a segment from 90 to 95 reaches it, since 95 + 6
    // >= 100.
    const auto reaches = [&](double left, double right) {
        return right + reach >= clip.first && left - reach <= clip.second;
    };
    const qsizetype n = line.size();
    // A single point is tested as a segment of zero width at its own x.
    if (n == 1)
        return reaches(line[0].x(), line[0].x()) ? line : QPolygonF();
    // first = n and last = -1 mean that no reaching segment has been found yet.
    qsizetype first = n, last = -1;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (reaches(std::min(line[i].x(), line[i + 1].x()), std::max(line[i].x(), line[i + 1].x()))) {
            first = std::min(first, i);
            last = i;
        }
    }
    // When no segment reaches the clip, the empty result makes the caller skip this run.
    if (last < 0)
        return {};
    // Rounds first down to a multiple of kLinePiece - 1, the stride at which drawLine()'s pieces
    // start. With a stride of 4, for example, a first of 10 becomes 8.
    first -= first % (kLinePiece - 1);
    // The length last + 2 - first also takes point last + 1, the far end of the last reaching
    // segment.
    return line.mid(first, last + 2 - first);
}

} // namespace

ChartRenderer::ChartRenderer(const ChartModel& model, const QFont& font, double dpi, double reservedBottom)
    : m_model(model)
    , m_font(font)
    , m_dpi(dpi)
    , m_reservedBottom(reservedBottom)
{
}

// The layout depends on the size alone for a given renderer, so callers may compute it once and
// pass it to both render() and paintCursors().
ChartLayout ChartRenderer::layout(QSizeF size) const
{
    return ChartLayout::compute(m_model, size, m_font, m_dpi, m_reservedBottom);
}

void ChartRenderer::render(QPainter& p, QSizeF size, bool withCursors) const
{
    render(p, layout(size), size, withCursors);
}

// The order is the stacking order: data over the axes, the legend over the data, the cursors over
// everything. save/restore hands the painter back in its former state.
void ChartRenderer::render(QPainter& p, const ChartLayout& l, QSizeF size, bool withCursors) const
{
    p.save();
    paintBackdrop(p, l, size);
    paintData(p, l);
    paintLegend(p, l);
    if (withCursors)
        paintCursors(p, l);
    p.restore();
}

void ChartRenderer::paintBackdrop(QPainter& p, const ChartLayout& l, QSizeF size) const
{
    p.fillRect(QRectF(QPointF(0, 0), size), m_model.background);
    if (!m_model.title.isEmpty()) {
        p.setFont(l.titleFont);
        p.setPen(Qt::black);
        p.drawText(l.titleRect, Qt::AlignHCenter | Qt::AlignVCenter, m_model.title);
    }
    paintAxes(p, l);
}

// Rounds the plot width up to whole columns, at least one; a plot 640.3 wide gives 641.
// renderImage() and paintData() both use it, so they ask for the same reduction.
int ChartRenderer::plotColumns(const ChartLayout& l)
{
    return std::max(1, int(std::ceil(l.front.width())));
}

// Returns the number of strips painted, 1 when painting ran in one pass.
int ChartRenderer::renderImage(QImage& image, const ChartLayout& l, QSizeF size) const
{
    const ChartColumns& data = m_model.columns();
    // Reduced here, once: the strips then only read what the columns keep.
    std::size_t points = 0;
    // Counts the reduced points of the visible series only, as those are what the strips will
    // draw.
    for (int s = 0; s < data.seriesCount(); ++s)
        if (m_model.isSeriesVisible(s))
            points += data.decimated(s, l.view.x0, l.view.x1, plotColumns(l)).points.size();
    const double dpr = image.devicePixelRatio();
    // Whole device pixels from the plot's left edge to the right edge of its back (3D).
    const int left = int(std::floor(l.front.left() * dpr));
    // Takes the 3D depth only when it points right, plus 2 device pixels of margin.
    const int right = int(std::ceil((l.front.right() + std::max(0.0, l.depth.x())) * dpr)) + 2;
    // A single strip is used for fewer than kStripPoints points or under 64 device pixels.
    // Otherwise the count is the least of kMostStrips, the hardware threads (at least 1, since
    // hardware_concurrency() may report 0) and width / 32, so no strip is narrower than 32 pixels.
    // For example, 800 pixels on 8 threads gives min(4, 8, 25) = 4.
    const unsigned strips = points < kStripPoints || right - left < 64
        ? 1
        : std::min({kMostStrips, std::max(1U, std::thread::hardware_concurrency()), unsigned(right - left) / 32});
    // One strip draws everything in one pass, cursors excepted, as in picture().
    if (strips < 2) {
        QPainter p(&image);
        render(p, l, size, false);
        return 1;
    }
    {
        // This painter ends at the closing brace, so the backdrop is finished before the strip
        // painters write into the same pixels.
        QPainter p(&image);
        paintBackdrop(p, l, size);
    }
    // Each strip paints through an image of its own over the same pixels, clipped to columns no other
    // strip touches; lines are cut at the image's edges, not the clip's, so each pixel comes out as
    // one painter would make it. The outer strips reach to the image's edges.
    uchar* bits = image.bits();
    const auto paintStrip = [&](std::size_t k) {
        // Each view wraps the shared buffer without copying it, and it takes the image's device
        // pixel ratio so that logical coordinates map as they do on the image.
        QImage view(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
        view.setDevicePixelRatio(dpr);
        // Strip boundaries split [left, right) evenly, with the product computed in qint64. With
        // left 100, right 900 and 4 strips, strip 1 spans 300 to 500. The first strip starts at 0
        // and the last ends at the image width.
        const int from = k == 0 ? 0 : left + int((right - left) * qint64(k) / strips);
        const int to = k + 1 == strips ? image.width() : left + int((right - left) * qint64(k + 1) / strips);
        QPainter p(&view);
        // The clip is in logical coordinates, hence the division by dpr.
        p.setClipRect(QRectF(from / dpr, 0, (to - from) / dpr, size.height()));
        // strip = true keeps paintData() from taking endOfSeries()'s partial reduction.
        paintData(p, l, true);
    };
    runInParallel(strips, strips, paintStrip);
    QPainter p(&image);
    // The legend goes on after the strips so that it lies over the data; cursors are left to the
    // caller.
    paintLegend(p, l);
    return int(strips);
}

void ChartRenderer::paintAxes(QPainter& p, const ChartLayout& l) const
{
    const ChartColumns& data = m_model.columns();
    const QRectF f = l.front;
    const QPointF d = l.depth;
    const QColor gridColor(0xdd, 0xdd, 0xdd);
    const QColor frameColor(0x70, 0x70, 0x70);
    // Grid and frame are drawn without antialiasing so that one-pixel lines stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);

    // Both value axes tick about every 40 pixels of the plot's height.
    const int valueTicks = std::max(2, int(f.height() / 40));
    const auto resolution = [&](ChartAxisId axis) { return labelResolution(m_model.axis(axis).decimals); };
    const std::vector<double> yTicks = tickValues(l.view.y0, l.view.y1, valueTicks, resolution(ChartAxisId::Primary));
    // X ticks are time ticks when X has text and numeric ticks about every 90 pixels otherwise.
    // With category labels xTicks stays empty, and labelIdx supplies the positions instead.
    std::vector<double> xTicks;
    if (data.hasXText())
        xTicks = timeTickValues(l.view.x0, l.view.x1, l.timeTicks);
    else if (!data.hasLabels())
        xTicks = tickValues(l.view.x0, l.view.x1, std::max(2, int(f.width() / 90)), resolution(ChartAxisId::X));
    std::vector<int> labelIdx;
    if (data.hasLabels())
        labelIdx = thinnedLabelIndices(l.firstLabel, l.lastLabel, l.labelStride);

    // Half a pixel of tolerance keeps ticks that fall on the frame's edges.
    auto inY = [&](double v) {
        const double y = l.yMap.toPixel(v);
        return y >= f.top() - 0.5 && y <= f.bottom() + 0.5;
    };
    auto inX = [&](double px) { return px >= f.left() - 0.5 && px <= f.right() + 0.5; };

    // In 3D the back face, the floor and the left wall are filled first. Grid lines run from the
    // front edge along the depth and then across the back, and the frame outlines are drawn again
    // over the grid.
    if (m_model.threeD) {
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
            if (!inY(t))
                continue;
            const QPointF a(f.left(), l.yMap.toPixel(t));
            p.drawLine(a, a + d);
            p.drawLine(a + d, QPointF(back.right(), a.y() + d.y()));
        }
        auto vertical = [&](double px) {
            const QPointF a(px, f.bottom());
            p.drawLine(a, a + d);
            p.drawLine(a + d, QPointF(px + d.x(), back.top()));
        };
        for (double t : xTicks)
            if (inX(l.xMap.toPixel(t)))
                vertical(l.xMap.toPixel(t));
        for (int i : labelIdx)
            if (inX(l.xMap.toPixel(data.xAt(i))))
                vertical(l.xMap.toPixel(data.xAt(i)));
        p.setPen(frameColor);
        p.drawPolygon(floor);
        p.drawPolygon(wall);
        p.drawLine(back.topLeft(), back.topRight());
        p.drawLine(back.topRight(), back.bottomRight());
    } else {
        p.fillRect(f, Qt::white);
        p.setPen(gridColor);
        for (double t : yTicks)
            if (inY(t))
                p.drawLine(QPointF(f.left(), l.yMap.toPixel(t)), QPointF(f.right(), l.yMap.toPixel(t)));
        for (double t : xTicks)
            if (inX(l.xMap.toPixel(t)))
                p.drawLine(QPointF(l.xMap.toPixel(t), f.top()), QPointF(l.xMap.toPixel(t), f.bottom()));
        for (int i : labelIdx) {
            const double px = l.xMap.toPixel(data.xAt(i));
            if (inX(px))
                p.drawLine(QPointF(px, f.top()), QPointF(px, f.bottom()));
        }
        p.setPen(frameColor);
        p.drawRect(f);
    }

    // Tick labels.
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    p.setPen(QColor(0x30, 0x30, 0x30));
    // A repaint of part of the picture sets out no text outside it.
    const std::optional<QRectF> clip = p.hasClipping() ? std::optional(p.clipBoundingRect()) : std::nullopt;
    const auto drawLabel = [&](const QRectF& r, int flags, const QString& text) {
        if (!clip || clip->intersects(r.adjusted(-4, -4, 4, 4)))
            p.drawText(r, flags, text);
    };
    const int d1 = m_model.axis(ChartAxisId::Primary).decimals;
    // The widest left label is tracked so that the primary axis title can sit just outside the
    // labels.
    double leftLabels = 0;
    for (double t : yTicks) {
        if (!inY(t))
            continue;
        const QString s = chartNumber(t, d1);
        const double w = fm.horizontalAdvance(s);
        leftLabels = std::max(leftLabels, w);
        const double y = l.yMap.toPixel(t);
        p.drawLine(QPointF(f.left() - 4, y), QPointF(f.left(), y));
        drawLabel(QRectF(f.left() - 8 - w, y - fm.height() / 2, w, fm.height()), Qt::AlignRight | Qt::AlignVCenter, s);
    }
    // In 3D the secondary axis stands at the right edge of the back face, so its ticks are shifted
    // by the depth's y.
    const QRectF backFront = m_model.threeD ? f.translated(d) : f;
    double rightLabels = 0;
    if (l.secondaryShown) {
        const int d2 = m_model.axis(ChartAxisId::Secondary).decimals;
        const double x = backFront.right();
        p.drawLine(QPointF(x, backFront.top()), QPointF(x, backFront.bottom()));
        for (double t : tickValues(l.view.z0, l.view.z1, valueTicks, resolution(ChartAxisId::Secondary))) {
            const double y = l.zMap.toPixel(t) + d.y();
            if (y < backFront.top() - 0.5 || y > backFront.bottom() + 0.5)
                continue;
            const QString s = chartNumber(t, d2);
            const double w = fm.horizontalAdvance(s);
            rightLabels = std::max(rightLabels, w);
            p.drawLine(QPointF(x, y), QPointF(x + 4, y));
            drawLabel(QRectF(x + 8, y - fm.height() / 2, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, s);
        }
    }

    const double angle = m_model.xLabelAngle;
    auto drawXLabel = [&](double px, const QString& s) {
        const double w = fm.horizontalAdvance(s);
        p.drawLine(QPointF(px, f.bottom()), QPointF(px, f.bottom() + 4));
        if (angle == 0) {
            drawLabel(QRectF(px - w / 2, f.bottom() + 6, w, fm.height()), Qt::AlignCenter, s);
            return;
        }
        p.save();
        p.translate(px, f.bottom() + 6);
        p.rotate(-angle);
        // Text ends at the tick when it rises to the right, starts there when it falls.
        const QRectF r = angle > 0 ? QRectF(-w, -fm.height() / 2, w, fm.height())
                                   : QRectF(0, -fm.height() / 2, w, fm.height());
        // Lowers rotated text by half its height scaled by |cos(angle)|, so that it hangs below
        // the tick whatever the angle.
        p.translate(0, fm.height() / 2 * std::fabs(std::cos(angle * M_PI / 180)));
        p.drawText(r, (angle > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, s);
        p.restore();
    };
    if (!data.hasLabels()) {
        for (double t : xTicks) {
            const double px = l.xMap.toPixel(t);
            if (inX(px))
                drawXLabel(px, data.hasXText() ? data.xText(t) : chartNumber(t, m_model.axis(ChartAxisId::X).decimals));
        }
    } else {
        for (int i : labelIdx) {
            const double px = l.xMap.toPixel(data.xAt(i));
            if (inX(px))
                drawXLabel(px, data.label(i));
        }
    }

    // Axis titles.
    p.setFont(l.axisTitleFont);
    const QFontMetricsF afm(l.axisTitleFont);
    p.setPen(Qt::black);
    // The X title sits below the tick labels, labelExtent being the space the layout set aside for
    // them.
    if (!m_model.axis(ChartAxisId::X).title.isEmpty())
        p.drawText(QRectF(f.left(), f.bottom() + 6 + l.labelExtent + 2, f.width(), afm.height()), Qt::AlignCenter,
                   m_model.axis(ChartAxisId::X).title);
    auto verticalTitle = [&](double x, const QString& s) {
        p.save();
        p.translate(x, f.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-f.height() / 2, -afm.height() / 2, f.height(), afm.height()), Qt::AlignCenter, s);
        p.restore();
    };
    if (!m_model.axis(ChartAxisId::Primary).title.isEmpty())
        verticalTitle(f.left() - 10 - leftLabels - afm.height() / 2, m_model.axis(ChartAxisId::Primary).title);
    if (l.secondaryShown && !m_model.axis(ChartAxisId::Secondary).title.isEmpty())
        verticalTitle(backFront.right() + 10 + rightLabels + afm.height() / 2,
                      m_model.axis(ChartAxisId::Secondary).title);
}

void ChartRenderer::paintData(QPainter& p, const ChartLayout& l, bool strip) const
{
    const ChartColumns& data = m_model.columns();
    const QRectF f = l.front;
    const int columns = plotColumns(l);
    // Under a clip (a repaint of part of the picture) only the points that can reach it are drawn.
    std::optional<std::pair<double, double>> clipX;
    // Nothing is drawn when the clip misses the front and back of the plot, widened by a pixel.
    if (p.hasClipping()) {
        const QRectF c = p.clipBoundingRect();
        if (!c.intersects(f.united(f.translated(l.depth)).adjusted(-1, -1, 1, 1)))
            return;
        // Only the clip's horizontal extent is used, for cutting lines in logical pixels.
        clipX = std::pair(c.left(), c.right());
    }
    p.save();
    if (m_model.threeD) {
        const QRectF back = f.translated(l.depth);
        // The 3D clip is the outline of the front and back faces together, so ribbons may rise
        // into the space behind the plot.
        p.setClipRegion(QRegion(QPolygonF({f.bottomLeft(), f.bottomRight(), back.bottomRight(), back.topRight(),
                                           back.topLeft(), f.topLeft()})
                                    .toPolygon()),
                        Qt::IntersectClip);
    } else {
        // One pixel beyond the frame, so that lines on the plot's edges are drawn whole.
        p.setClipRect(f.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    }
    p.setRenderHint(QPainter::Antialiasing, true);

    std::vector<int> order;
    for (int s = 0; s < data.seriesCount(); ++s)
        if (m_model.isSeriesVisible(s))
            order.push_back(s);
    const int slotCount = int(order.size());
    // In 3D the series further back are drawn first.
    std::vector<int> drawOrder = order;
    // Clustered series get deeper slots as their index rises, so reversing the order paints the
    // back ones first.
    if (m_model.threeD && m_model.cluster)
        std::reverse(drawOrder.begin(), drawOrder.end());

    QPolygonF line;
    for (int s : drawOrder) {
        const bool secondary = m_model.isSeriesOnSecondary(s);
        const AxisMap& ym = secondary ? l.zMap : l.yMap;
        const QColor color = m_model.seriesColor(s);
        const int width = m_model.seriesLineWidth(s);
        QPointF near, far;
        if (m_model.threeD) {
            // Each slot takes its share of the depth and the ribbon fills the middle 70 percent of
            // it. With 4 slots, slot 1 gives z0 = 0.25 and z1 = 0.5, so near = 0.2875 and far =
            // 0.4625 of the depth.
            const int slot = int(std::find(order.begin(), order.end(), s) - order.begin());
            const double z0 = m_model.cluster ? double(slot) / slotCount : 0.0;
            const double z1 = m_model.cluster ? double(slot + 1) / slotCount : 1.0;
            near = l.depth * (z0 + (z1 - z0) * 0.15);
            far = l.depth * (z0 + (z1 - z0) * 0.85);
        }
        // How far right of its x a point's stroke can reach: the 3D offset plus the pen width plus
        // 4. In 2D far is (0, 0).
        const double reach = far.x() + width + 4;
        // A clip on the right of a 3D plot: the points from the pixel column before
        // the first that can reach it on are reduced as the whole series would be there. (Thin
        // lines only: a wide one is stroked in pieces counted from its start.)
        std::optional<DecimatedSeries> end;
        // from is the data X of the clip's left edge less reach: the first X whose drawing can
        // reach the clip.
        if (clipX && !strip && m_model.threeD && width <= 1)
            end = endOfSeries(s, l, columns, l.xMap.toValue(clipX->first - reach));
        // ds refers either to end, which lives for this loop pass, or to the reduction the columns
        // give.
        const DecimatedSeries& ds = end ? *end : data.decimated(s, l.view.x0, l.view.x1, columns);
        for (std::size_t r = 0; r < ds.runStarts.size(); ++r) {
            const std::size_t a = ds.runStarts[r];
            const std::size_t b = r + 1 < ds.runStarts.size() ? ds.runStarts[r + 1] : ds.points.size();
            line.resize(qsizetype(b - a));
            for (std::size_t i = a; i < b; ++i) {
                const double px = l.xMap.toPixel(ds.points[i].x());
                // Clamping to ±1e6 keeps values far off the axis from producing huge pixel
                // coordinates.
                const double py = std::clamp(ym.toPixel(ds.points[i].y()), -1e6, 1e6);
                line[qsizetype(i - a)] = QPointF(sane(px, 0), sane(py, 0));
            }
            // dense is decided on the whole run before any cut, so a partial repaint chooses the
            // same drawing as a full one.
            const bool dense = !m_model.threeD && line.size() > 1 && isDense(line);
            if (clipX) {
                line = reaching(line, *clipX, reach);
                if (line.isEmpty())
                    continue;
            }
            if (m_model.threeD) {
                const QBrush top(color.lighter(150));
                const QBrush side(color.lighter(120));
                // Without antialiasing the quads meet without seams.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(Qt::NoPen);
                // Each segment becomes a quad between the near and far copies of the line;
                // antialiasing is off here, see above.
                for (qsizetype i = 0; i + 1 < line.size(); ++i) {
                    const QPointF q[4] = {line[i] + near, line[i + 1] + near, line[i + 1] + far, line[i] + far};
                    // A segment that rises shows its underside, one that falls its top.
                    p.setBrush(line[i + 1].y() <= line[i].y() ? side : top);
                    p.drawConvexPolygon(q, 4);
                }
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(QPen(color.darker(115), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                // A single point in 3D is shown as a short line across the depth.
                if (line.size() == 1)
                    p.drawLine(line[0] + near, line[0] + far);
                // The far edge is drawn darker and first, then the near edge over it.
                drawLine(p, line.translated(far));
                p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                drawLine(p, line.translated(near));
            } else {
                p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                // A lone point in 2D has no segment, so it is drawn as a filled dot of radius 1.5
                // + width.
                if (line.size() == 1) {
                    p.setBrush(color);
                    p.drawEllipse(line[0], 1.5 + width, 1.5 + width);
                    p.setBrush(Qt::NoBrush);
                } else if (dense) {
                    drawDense(p, line, color, width);
                } else {
                    drawLine(p, line);
                }
            }
        }
    }
    p.restore();
}

// Returns the reduction of series s starting one pixel column before the first point at or after
// from, or nothing, in which case the caller uses the whole reduction. It applies only to sorted
// double X.
std::optional<DecimatedSeries> ChartRenderer::endOfSeries(int s, const ChartLayout& l, int columns, double from) const
{
    const ChartColumns& data = m_model.columns();
    const double* x = data.x();
    const std::size_t n = data.seriesPoints(s);
    const double lo = l.view.x0, hi = l.view.x1;
    if (!x || !data.isXSorted() || !(hi > lo) || n == 0)
        return std::nullopt;
    // Columns as the reduction numbers them: the points of a whole column, and what follows it.
    const double perColumn = double(columns) / (hi - lo);
    // Uses the same floor formula as the reduction, without its clamp, so that column boundaries
    // agree.
    const auto columnOf = [&](double v) { return std::floor((v - lo) * perColumn); };
    // The index of the first x >= from; x is ascending, so lower_bound applies.
    const std::size_t reaching = std::size_t(std::lower_bound(x, x + n, from) - x);
    // No start is given past the data or when the reaching point lies in one of the first two
    // columns.
    if (reaching >= n || columnOf(x[reaching]) < 2)
        return std::nullopt;
    // Steps back one column so that the column holding the reaching point and the one before it
    // are both reduced whole; a point in column 37 starts the reduction at the first point of
    // column 36.
    const double first = columnOf(x[reaching]) - 1;
    // partition_point is valid because columnOf rises with x on sorted data.
    const std::size_t start = std::size_t(std::partition_point(x, x + n, [&](double v) { return columnOf(v) < first; })
                                          - x);
    return data.decimatedFrom(s, lo, hi, columns, start);
}

void ChartRenderer::paintLegend(QPainter& p, const ChartLayout& l) const
{
    const ChartColumns& data = m_model.columns();
    if (l.legend.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(Qt::white);
    p.drawRect(l.legend);
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    double y = l.legend.top() + 6;
    // The legend has one row per visible series, in index order and font height + 4 apart, each
    // with a sample line and the series' legend text.
    for (int s = 0; s < data.seriesCount(); ++s) {
        if (!m_model.isSeriesVisible(s))
            continue;
        const double mid = y + fm.height() / 2;
        // The sample line is at least 2 wide so that thin series stay visible.
        p.setPen(QPen(m_model.seriesColor(s), std::max(2, m_model.seriesLineWidth(s) + 1)));
        p.drawLine(QPointF(l.legend.left() + 8, mid), QPointF(l.legend.left() + 30, mid));
        p.setPen(Qt::black);
        p.drawText(QRectF(l.legend.left() + 36, y, l.legend.width() - 40, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_model.seriesLegend(s));
        y += fm.height() + 4;
    }
}

void ChartRenderer::paintCursors(QPainter& p, const ChartLayout& l) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The clip extends one pixel right and down so that cursors on the right and bottom edges
    // still show.
    p.setClipRect(l.front.adjusted(0, 0, 1, 1));
    const ChartCursor& v = m_model.cursor(ChartCursorId::Vertical);
    if (v.visible) {
        p.setPen(QPen(v.color, 1, v.style));
        const double x = l.xMap.toPixel(v.value);
        p.drawLine(QPointF(x, l.front.top()), QPointF(x, l.front.bottom()));
    }
    const ChartCursor& h = m_model.cursor(ChartCursorId::Horizontal);
    if (h.visible) {
        p.setPen(QPen(h.color, 1, h.style));
        const double y = l.yMap.toPixel(h.value);
        p.drawLine(QPointF(l.front.left(), y), QPointF(l.front.right(), y));
    }
    p.restore();
}

QImage ChartRenderer::picture(QSize size) const
{
    // The size is raised to at least 1x1, so an empty size still gives an image to paint on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const ChartLayout l = layout(image.size());
    renderImage(image, l, image.size());
    QPainter p(&image);
    // Cursors go on last, as renderImage() draws none.
    paintCursors(p, l);
    return image;
}

bool ChartRenderer::print(QPrinter& printer, QSizeF shown, double top, double bottom, double left, double right) const
{
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    const QRectF page(0, 0, printer.width(), printer.height());
    // The margins are in inches, turned into device pixels by the printer's dots per inch.
    const QRectF target = page.adjusted(left * dpiX, top * dpiY, -right * dpiX, -bottom * dpiY);
    // A target under one pixel in either direction ends the painter and reports failure.
    if (target.width() < 1 || target.height() < 1) {
        p.end();
        return false;
    }
    // Scales the shown size to fit the target with its aspect kept, centred across and aligned to
    // the top. A target of 4000x3000 with 800x600 shown gives a scale of 5.
    const double scale = std::min(target.width() / shown.width(), target.height() / shown.height());
    p.translate(target.left() + (target.width() - shown.width() * scale) / 2, target.top());
    p.scale(scale, scale);
    render(p, shown, true);
    // The result is whether the painter ended without error.
    return p.end();
}
