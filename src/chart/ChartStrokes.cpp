#include "ChartStrokes.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace {

// Fills opaque rectangles straight into the pixels when the painter works on a plain 32-bit image
// without scaling and with at most a clip rectangle: the paint engine spends tens of instructions per
// row of a narrow rectangle, which is most of the cost of a dense series. False: nothing done.
bool fillOnImage(QPainter& p, const std::vector<QRect>& rects, const QColor& color)
{
    if (color.alpha() != 255 || p.compositionMode() != QPainter::CompositionMode_SourceOver || !p.device()
        || p.device()->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(p.device());
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
         && format != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached())
        return false;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return false;
    const int dx = int(t.dx()), dy = int(t.dy());
    QRect clip = image->rect();
    if (p.hasClipping()) {
        if (p.clipRegion().rectCount() > 1)
            return false;
        // Pixels whose centres lie inside the clip rectangle.
        const QRectF c = t.mapRect(p.clipBoundingRect());
        clip &= QRect(QPoint(int(std::ceil(c.left() - 0.5)), int(std::ceil(c.top() - 0.5))),
                      QPoint(int(std::ceil(c.right() - 0.5)) - 1, int(std::ceil(c.bottom() - 0.5)) - 1));
    }
    const QRgb pixel = color.rgba();
    const qsizetype stride = image->bytesPerLine();
    uchar* bits = image->bits();
    for (const QRect& r : rects) {
        const QRect d = r.translated(dx, dy) & clip;
        for (int y = d.top(); y <= d.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + d.left(), d.width(), pixel);
    }
    return true;
}

} // namespace

// A wide pen strokes a polyline by filling its outline, which slows down badly with the length of a
// zigzag line; short pieces keep the cost in proportion to the points. Thin pens draw it whole. Wide
// is counted in device pixels: on a screen of two device pixels a pixel, a pen of one is two wide.
void drawLine(QPainter& p, const QPolygonF& line)
{
    const QPen& pen = p.pen();
    const QTransform t = p.deviceTransform();
    const double scale = pen.isCosmetic() ? 1.0 : std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    if (pen.widthF() * scale <= 1 || line.size() <= kLinePiece) {
        p.drawPolyline(line);
        return;
    }
    for (qsizetype i = 0; i + 1 < line.size(); i += kLinePiece - 1)
        p.drawPolyline(line.constData() + i, int(std::min(kLinePiece, line.size() - i)));
}

// A run with several points per pixel column zigzags up and down each column; stroking that costs
// per pixel crossed, several times over. One bar per column over its range, reaching halfway to the
// neighbouring columns' ends, covers the pixels the line would, at a fraction of the cost.
bool isDense(const QPolygonF& line)
{
    const double span = std::fabs(line.last().x() - line.first().x());
    return line.size() > 3 * (span + 1);
}

void drawDense(QPainter& p, const QPolygonF& line, const QColor& color, int width)
{
    struct Column {
        double x, top, bottom;
        qsizetype first, last;
    };
    std::vector<Column> columns;
    for (qsizetype a = 0; a < line.size();) {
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
        if (next.x != c.x + 1) {
            joins.emplace_back(line[c.last], line[next.first]);
            continue;
        }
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
    auto close = [&](const Strip& s, int x) { rects.emplace_back(s.left, s.top, x - s.left, s.bottom - s.top + 1); };
    const int grow = (width - 1) / 2;
    for (std::size_t k = 0; k < columns.size();) {
        std::size_t e = k + 1;
        while (e < columns.size() && columns[e].x == columns[e - 1].x + 1)
            ++e;
        const int first = int(columns[k].x), last = int(columns[e - 1].x);
        const int x0 = first - grow, x1 = last - grow + width - 1;
        for (int x = x0; x <= x1 + 1; ++x) {
            if (x > x1) {
                for (const Strip& s : strips)
                    close(s, x);
                strips.clear();
                break;
            }
            // The pen's width: every bar within reach of this pixel column counts.
            int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
            for (int c = std::max(first, x + grow - width + 1); c <= std::min(last, x + grow); ++c) {
                const Column& col = columns[k + std::size_t(c - first)];
                top = std::min(top, int(std::floor(col.top)));
                bottom = std::max(bottom, int(std::floor(col.bottom)));
            }
            top -= grow;
            bottom += width - 1 - grow;
            if (!strips.empty() && (bottom < strips.front().top || top > strips.back().bottom)) {
                for (const Strip& s : strips)
                    close(s, x);
                strips.clear();
            }
            if (strips.empty()) {
                strips.push_back({top, bottom, x});
                continue;
            }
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
            if (top < strips.front().top)
                strips.push_front({top, strips.front().top - 1, x});
            if (bottom > strips.back().bottom)
                strips.push_back({strips.back().bottom + 1, bottom, x});
        }
        k = e;
    }
    if (!fillOnImage(p, rects, color)) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRects(rects.data(), int(rects.size()));
        p.restore();
    }
    if (!joins.empty())
        p.drawLines(joins.data(), int(joins.size()));
}
