/*
 * Draws the small pictures of the alarm-type picker into a given rectangle. drawAlarmPicture lays
 * a value axis along the bottom with an output line above it. For each shape it shades the region
 * where the alarm is on, steps the output high over that region and marks the trip points. Loop
 * and sensor breaks get small diagrams instead. Standby and latch types get a lettered badge in
 * the top-right corner. drawHeaterBreakPicture draws a heating coil cut in the middle. Both
 * functions save and restore the painter, so the fonts and pens set here stay inside them.
 */
#include "monitor/ui/AlarmPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using Shape = AlarmTypes::Shape;

// Translucent red, so the axis and the output line drawn over it stay visible.
const QColor kOnShade(0xFF, 0x40, 0x40, 70);
const QColor kOnLine(0xD0, 0x00, 0x00);
const QColor kAxis(0x20, 0x20, 0x60);
const QColor kSv(0x00, 0x70, 0x00);

/// A point marker on the axis with a short caption above it.
void marker(QPainter& p, int x, int axisY, int top, const QString& caption, const QColor& colour, bool dashed)
{
    p.setPen(QPen(colour, 1, dashed ? Qt::DashLine : Qt::SolidLine));
    // The line starts below the 12-pixel caption box and ends at the axis.
    p.drawLine(x, top + 12, x, axisY);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(x - 16, top, 32, 12), Qt::AlignCenter, caption);
    QPolygon tri;
    // A small filled triangle below the axis, pointing up at the trip point.
    tri << QPoint(x - 4, axisY + 6) << QPoint(x + 4, axisY + 6) << QPoint(x, axisY);
    // The pen is turned off so the triangle fills without an outline. The brush is cleared
    // afterwards so later shapes are not filled.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tri);
    p.setBrush(Qt::NoBrush);
}

/// The output line: high (on) over the given x spans, low elsewhere.
void output(QPainter& p, int left, int right, int onY, int offY, const QList<std::pair<int, int>>& onSpans)
{
    QPainterPath path;
    int x = left;
    // Each span adds a rising and a falling edge. Spans must come in ascending x order and must
    // not overlap for the line to run left to right.
    path.moveTo(left, offY);
    for (const auto& [from, to] : onSpans) {
        path.lineTo(from, offY);
        path.lineTo(from, onY);
        path.lineTo(to, onY);
        path.lineTo(to, offY);
        x = to;
    }
    path.lineTo(right, offY);
    Q_UNUSED(x);
    p.setPen(QPen(kOnLine, 2));
    p.drawPath(path);
}

void badge(QPainter& p, const QRect& area, const QString& text, const QColor& colour)
{
    // A 14-pixel circle placed one pixel in from the top-right corner.
    const QRect b(area.right() - 15, area.top() + 1, 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(b);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(b, Qt::AlignCenter, text);
}

} // namespace

void drawAlarmPicture(QPainter& p, const QRect& area, const AlarmTypes::Type& type)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPointSizeF(7);
    p.setFont(f);

    const int left = area.left() + 6;
    const int right = area.right() - 6;
    const int top = area.top() + 2;
    // Leaves 14 pixels under the axis for the quantity label. The output is high at onY, 20 pixels
    // below the top and under the marker captions. It is low 6 pixels above the axis.
    const int axisY = area.bottom() - 14;
    const int onY = top + 20;
    const int offY = axisY - 6;
    const int w = right - left;

    // The quantity the alarm watches, along the bottom.
    QString quantity = QStringLiteral("PV");
    // Only the SV and MV shapes change the label; the deviation and break shapes keep PV.
    if (type.shape == Shape::SvHigh || type.shape == Shape::SvLow)
        quantity = QStringLiteral("SV");
    else if (type.shape == Shape::MvHigh || type.shape == Shape::MvLow)
        quantity = QStringLiteral("MV");

    // Shades from the high output level down to the axis.
    const auto shade = [&](int from, int to) { p.fillRect(QRect(from, onY, to - from, axisY - onY), kOnShade); };
    // Called after the shading, so the axis is drawn on top of it.
    const auto axis = [&] {
        p.setPen(QPen(kAxis, 1.5));
        p.drawLine(left, axisY, right, axisY);
        QPolygon head;
        head << QPoint(right, axisY) << QPoint(right - 5, axisY - 3) << QPoint(right - 5, axisY + 3);
        p.setBrush(kAxis);
        p.drawPolygon(head);
        p.setBrush(Qt::NoBrush);
        p.drawText(QRect(right - 30, axisY + 2, 30, 12), Qt::AlignRight | Qt::AlignVCenter, quantity);
    };

    // The high trip sits at 55% of the width and the low trip at 40%. SV is in the middle, with a
    // band of a fifth of the width on each side. With w = 100, +A is at 70 and -A at 30.
    const int a = left + w * 55 / 100;
    const int lowA = left + w * 40 / 100;
    const int sv = left + w / 2;
    const int band = w / 5;
    switch (type.shape) {
    case Shape::AbsoluteHigh:
    case Shape::SvHigh:
    case Shape::MvHigh:
        shade(a, right);
        axis();
        output(p, left, right, onY, offY, {{a, right}});
        marker(p, a, axisY, top, QStringLiteral("A"), kOnLine, false);
        break;
    case Shape::AbsoluteLow:
    case Shape::SvLow:
    case Shape::MvLow:
        shade(left, lowA);
        axis();
        output(p, left, right, onY, offY, {{left, lowA}});
        marker(p, lowA, axisY, top, QStringLiteral("A"), kOnLine, false);
        break;
    case Shape::DeviationHigh:
        shade(sv + band, right);
        axis();
        output(p, left, right, onY, offY, {{sv + band, right}});
        marker(p, sv, axisY, top, QStringLiteral("SV"), kSv, true);
        marker(p, sv + band, axisY, top, QStringLiteral("+A"), kOnLine, false);
        break;
    case Shape::DeviationLow:
        shade(left, sv - band);
        axis();
        output(p, left, right, onY, offY, {{left, sv - band}});
        marker(p, sv, axisY, top, QStringLiteral("SV"), kSv, true);
        marker(p, sv - band, axisY, top, QStringLiteral("-A"), kOnLine, false);
        break;
    case Shape::DeviationOutside:
        shade(left, sv - band);
        shade(sv + band, right);
        axis();
        output(p, left, right, onY, offY, {{left, sv - band}, {sv + band, right}});
        marker(p, sv, axisY, top, QStringLiteral("SV"), kSv, true);
        marker(p, sv - band, axisY, top, QStringLiteral("-A"), kOnLine, false);
        marker(p, sv + band, axisY, top, QStringLiteral("+A"), kOnLine, false);
        break;
    case Shape::DeviationInside:
        shade(sv - band, sv + band);
        axis();
        output(p, left, right, onY, offY, {{sv - band, sv + band}});
        marker(p, sv, axisY, top, QStringLiteral("SV"), kSv, true);
        marker(p, sv - band, axisY, top, QStringLiteral("-A"), kOnLine, false);
        marker(p, sv + band, axisY, top, QStringLiteral("+A"), kOnLine, false);
        break;
    case Shape::LoopBreak: {
        // A control loop (meter -> heater -> sensor -> meter) cut open.
        const QRect loop(left + w / 6, onY - 4, w * 2 / 3, axisY - onY);
        p.setPen(QPen(kAxis, 2));
        // The arc runs 280° counter-clockwise from 40°, ending at 320°, which leaves a gap on the
        // right where the cross goes.
        p.drawArc(loop, 40 * 16, 280 * 16);
        QPolygon head;
        // NOLINTBEGIN(bugprone-integer-division): half sizes in whole pixels
        const QPoint end(loop.center().x() + int(loop.width() / 2 * 0.77),
                         loop.center().y() - int(loop.height() / 2 * 0.64));
        // NOLINTEND(bugprone-integer-division)
        head << end << end + QPoint(-7, -1) << end + QPoint(-2, 6);
        p.setBrush(kAxis);
        p.drawPolygon(head);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kOnLine, 2.5));
        // The cross sits just right of the arc's rightmost point, inside its gap.
        const QPoint gap(loop.right() + 2, loop.center().y());
        p.drawLine(gap + QPoint(-7, -7), gap + QPoint(5, 5));
        p.drawLine(gap + QPoint(-7, 5), gap + QPoint(5, -7));
        p.setPen(kAxis);
        p.drawText(QRect(left, axisY - 2, w, 14), Qt::AlignCenter, QStringLiteral("no PV response"));
        break;
    }
    case Shape::SensorBreak: {
        // A thermocouple with its wire broken.
        p.setPen(QPen(kAxis, 2));
        const int y = (onY + axisY) / 2;
        // The wire is drawn in two pieces with a 16-pixel break at the middle, where two red
        // strokes mark the broken ends. The filled circle sits at its right end.
        p.drawLine(left + 4, y, sv - 8, y);
        p.drawLine(sv + 8, y, right - 14, y);
        p.setBrush(QColor(0xFF, 0xC0, 0x40));
        p.drawEllipse(QPoint(right - 10, y), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kOnLine, 2.5));
        p.drawLine(sv - 8, y, sv - 2, y - 8);
        p.drawLine(sv + 8, y, sv + 2, y + 8);
        p.setPen(kAxis);
        p.drawText(QRect(left, axisY - 2, w, 14), Qt::AlignCenter, QStringLiteral("burn-out"));
        break;
    }
    }
    // Standby gets a blue S and latch a purple L; Hold::None draws no badge.
    if (type.hold == AlarmTypes::Hold::Standby)
        badge(p, area, QStringLiteral("S"), QColor(0x20, 0x60, 0xC0));
    else if (type.hold == AlarmTypes::Hold::Latch)
        badge(p, area, QStringLiteral("L"), QColor(0x90, 0x20, 0x90));
    p.restore();
}

void drawHeaterBreakPicture(QPainter& p, const QRect& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const int y = area.center().y();
    const int left = area.left() + 4;
    const int right = area.right() - 4;
    const int w = right - left;
    QPainterPath coil;
    coil.moveTo(left, y);
    const int turns = 5;
    const int coilLeft = left + w / 5;
    const int coilRight = right - w / 5;
    coil.lineTo(coilLeft, y);
    // Five arches span the middle three fifths of the width.
    const double step = double(coilRight - coilLeft) / turns;
    for (int i = 0; i < turns; ++i) {
        const double x = coilLeft + i * step;
        coil.cubicTo(x + step * 0.2, y - 9, x + step * 0.8, y - 9, x + step, y);
        // After the third arch the path jumps 5 pixels right to leave the gap the cross marks. The
        // fourth arch starts there and is 5 pixels narrower.
        if (i == 2)
            coil.moveTo(x + step + 5, y);
    }
    coil.lineTo(right, y);
    p.setPen(QPen(QColor(0xC0, 0x40, 0x00), 2));
    p.drawPath(coil);
    p.setPen(QPen(QColor(0xD0, 0x00, 0x00), 2.5));
    // The end of the third arch plus 2, about the middle of the 5-pixel gap.
    const int gx = int(coilLeft + 3 * step) + 2;
    p.drawLine(gx - 5, y - 6, gx + 5, y + 6);
    p.drawLine(gx - 5, y + 6, gx + 5, y - 6);
    p.restore();
}
