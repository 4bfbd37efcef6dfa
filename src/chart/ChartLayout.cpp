/*
 * Places the title, legend, tick and X labels and the plot for one chart size, working from the
 * outside in. Margins for the title, the legend and the widest tick and label texts are taken
 * first, and the plot front gets what is left. A 3D depth is then cut from it, and the axis maps
 * and the X label thinning are set from the final plot. Fonts are sized from the base font's point
 * size and the dpi, so one model gives matching layouts at any resolution. chartNumber formats the
 * tick values measured here.
 */
#include "ChartLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kMargin = 8;

/// How far a label of width w and height h reaches to the left and right of its tick at angle
/// degrees, drawn as the renderer does: centred when level, ending at the tick when it rises to the
/// right, starting there when it falls.
std::pair<double, double> labelReach(double w, double h, double angle)
{
    // Example: w 60, h 12 at 45 degrees gives along 42.4 and across 4.2, so the label reaches 46.7
    // to the left and 4.2 to the right.
    if (angle == 0)
        return {w / 2, w / 2};
    const double rad = std::fabs(angle) * M_PI / 180.0;
    const double along = w * std::fabs(std::cos(rad)), across = h / 2 * std::fabs(std::sin(rad));
    return angle > 0 ? std::pair(along + across, across) : std::pair(across, along + across);
}
} // namespace

QString chartNumber(double v, int decimals)
{
    // Decimals are clamped to 0..10 before formatting.
    const QString fixed = QString::number(v, 'f', std::clamp(decimals, 0, 10));
    // One huge value (1E+307) would give a label of hundreds of digits that pushes the plot out.
    return fixed.size() <= kMaxFixedLabel ? fixed : QString::number(v, 'G', 6);
}

ChartLayout ChartLayout::compute(const ChartModel& model, QSizeF size, const QFont& baseFont, double dpi,
                                 double reservedBottom)
{
    const ChartColumns& data = model.columns();
    ChartLayout l;
    l.view = model.currentView();
    // A zero-width window is widened by one so that each axis map spans a nonzero range of values.
    if (l.view.x0 == l.view.x1)
        l.view.x1 = l.view.x0 + 1;
    if (l.view.y0 == l.view.y1)
        l.view.y1 = l.view.y0 + 1;
    if (l.view.z0 == l.view.z1)
        l.view.z1 = l.view.z0 + 1;
    // Pixel-sized fonts scale with the painter, so a printout matches the screen.
    const double pointPixels = dpi / 72.0;
    // A pixel-sized font has no point size (Qt gives -1) and falls back to 9 points. Example: 9 pt
    // at 96 dpi gives 12 px, and the title 9 * 1.35 * 1.333 = 16.2, so 16 px.
    const double basePoints = baseFont.pointSizeF() > 0 ? baseFont.pointSizeF() : 9.0;
    l.font = baseFont;
    l.font.setPixelSize(std::max(6, int(std::lround(basePoints * pointPixels))));
    l.titleFont = l.font;
    l.titleFont.setBold(true);
    l.titleFont.setPixelSize(std::max(8, int(std::lround(basePoints * 1.35 * pointPixels))));
    l.axisTitleFont = l.font;
    l.axisTitleFont.setBold(true);
    const QFontMetricsF fm(l.font);
    const QFontMetricsF tfm(l.titleFont);
    const QFontMetricsF afm(l.axisTitleFont);
    const ChartAxis& xAxis = model.axis(ChartAxisId::X);
    const ChartAxis& yAxis = model.axis(ChartAxisId::Primary);
    const ChartAxis& zAxis = model.axis(ChartAxisId::Secondary);

    double top = kMargin;
    if (!model.title.isEmpty()) {
        l.titleRect = QRectF(0, kMargin, size.width(), tfm.height());
        top += tfm.height() + 6;
    }
    double bottom = kMargin + reservedBottom;

    const int seriesCount = data.seriesCount();
    // The right axis is shown for any visible series on it, or when it has a title.
    for (int s = 0; s < seriesCount; ++s)
        l.secondaryShown |= model.isSeriesOnSecondary(s) && model.isSeriesVisible(s);
    l.secondaryShown |= !zAxis.title.isEmpty();

    // Legend on the right, one line per visible series.
    double legendWidth = 0;
    for (int s = 0; s < seriesCount; ++s) {
        if (!model.isSeriesVisible(s))
            continue;
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(model.seriesLegend(s)));
        ++l.visibleSeries;
    }
    double right = kMargin;
    if (l.visibleSeries > 0) {
        const double w = legendWidth + 44;
        // The legend is 44 pixels wider than its widest text, 4 pixels per line taller plus 10,
        // and takes its width plus 10 from the right margin.
        l.legend = QRectF(size.width() - kMargin - w, top, w, l.visibleSeries * (fm.height() + 4) + 10);
        right += w + 10;
    }

    // The width of the widest tick label that tickValues yields for a range at the axis's
    // decimals.
    auto tickWidth = [&](double a, double b, int decimals) {
        double w = 0;
        for (double t : tickValues(a, b, 10, labelResolution(decimals)))
            w = std::max(w, fm.horizontalAdvance(chartNumber(t, decimals)));
        return w;
    };
    double left = kMargin + tickWidth(l.view.y0, l.view.y1, yAxis.decimals) + 8;
    if (!yAxis.title.isEmpty())
        left += afm.height() + 4;
    if (l.secondaryShown) {
        right += tickWidth(l.view.z0, l.view.z1, zAxis.decimals) + 8;
        if (!zAxis.title.isEmpty())
            right += afm.height() + 4;
    }

    // X labels: measure a sample of the labels in view to know how far they reach below the axis.
    const double angle = model.xLabelAngle;
    const double rad = angle * M_PI / 180.0;
    double labelWidth = 0;
    const int points = data.pointCount();
    if (data.hasLabels() && points > 0) {
        const double lo = std::min(l.view.x0, l.view.x1), hi = std::max(l.view.x0, l.view.x1);
        // With ascending X, binary searches find the points inside the window; otherwise every
        // point counts. When none are in view lastLabel < firstLabel, and the sampling below does
        // nothing.
        if (data.isXSorted()) {
            const double* x = data.x();
            l.firstLabel = int(std::lower_bound(x, x + points, lo) - x);
            l.lastLabel = int(std::upper_bound(x, x + points, hi) - x) - 1;
        } else {
            l.firstLabel = 0;
            l.lastLabel = points - 1;
        }
        const int count = l.lastLabel - l.firstLabel + 1;
        // Up to 64 evenly spread samples, including the first and last. Example: for count 1000, k
        // = 63 gives first + 999 * 63 / 63, the last label. long long keeps the product from
        // overflowing.
        const int samples = std::min(count, 64);
        for (int k = 0; k < samples; ++k) {
            const int i = l.firstLabel + int((long long)(count - 1) * k / std::max(1, samples - 1));
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(data.label(i)));
        }
    } else if (data.hasXText()) {
        for (double t : timeTickValues(l.view.x0, l.view.x1, 10))
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(data.xText(t)));
    } else {
        labelWidth = tickWidth(l.view.x0, l.view.x1, xAxis.decimals);
    }
    // The height of the rotated label box, capped at 35% of the chart height. Level labels take
    // one line height; at 90 degrees they take their width.
    l.labelExtent = std::min(labelWidth * std::fabs(std::sin(rad)) + fm.height() * std::fabs(std::cos(rad)),
                             size.height() * 0.35);
    // The first and last labels stand at the plot's ends; a long or rotated one must not run off
    // the chart's edge.
    const auto [reachLeft, reachRight] = labelReach(labelWidth, fm.height(), angle);
    // A margin only grows here, never shrinks, so the ends' labels fit beside the tick labels
    // already counted.
    left = std::max(left, kMargin + reachLeft);
    right = std::max(right, kMargin + reachRight);
    bottom += l.labelExtent + 6;
    if (!xAxis.title.isEmpty())
        bottom += afm.height() + 4;

    // The plot keeps at least 10 by 10 pixels even when the margins exceed the size.
    QRectF plot(left, top, std::max(10.0, size.width() - left - right), std::max(10.0, size.height() - top - bottom));
    if (model.threeD) {
        // Example: a 500 by 300 plot with 3 clustered series gives min(54, 46) = 46, a back wall
        // at (36.8, -27.6), and a front face 36.8 narrower at the right and 27.6 lower at the top.
        const int slotCount = model.cluster ? std::max(1, l.visibleSeries) : 1;
        const double d = std::min(std::min(plot.width(), plot.height()) * 0.18, 10.0 + 12.0 * slotCount);
        l.depth = QPointF(d * 0.8, -d * 0.6);
        plot.adjust(0, -l.depth.y(), -l.depth.x(), 0);
    }
    l.front = plot;
    l.xMap = {l.view.x0, l.view.x1, plot.left(), plot.right()};
    // The value axes map to pixels from bottom to top, so higher values sit higher.
    l.yMap = {l.view.y0, l.view.y1, plot.bottom(), plot.top()};
    l.zMap = {l.view.z0, l.view.z1, plot.bottom(), plot.top()};

    if (data.hasXText()) {
        const double spacing = labelSpacing(labelWidth, fm.height(), angle, fm.averageCharWidth() * 1.5);
        // Each clock tick gets at least 110 pixels. Example: a 600-pixel plot allows 5.
        l.timeTicks = std::max(1, int(plot.width() / std::max(110.0, spacing)));
    }
    if (data.hasLabels() && l.lastLabel >= l.firstLabel) {
        // The average pixels between neighbouring points in view, taken from the first and last; a
        // single point gets the whole plot width.
        const double perPoint = l.lastLabel > l.firstLabel
            ? (l.xMap.toPixel(data.xAt(l.lastLabel)) - l.xMap.toPixel(data.xAt(l.firstLabel)))
                / (l.lastLabel - l.firstLabel)
            : plot.width();
        l.labelStride = ::labelStride(perPoint,
                                      labelSpacing(labelWidth, fm.height(), angle, fm.averageCharWidth() * 1.5));
    }
    return l;
}
