/*
 * Decides whether a chart picture drawn earlier can be patched after lent columns only grew at
 * their end, or must be drawn whole. After each drawing, drawn() keeps the model's look, the size
 * and the column identity. For a whole drawing it also keeps the layout and the X label pixel
 * positions; a partial drawing moves on only the columns. staleParts() compares the current model,
 * layout and columns with what was kept and returns the rectangles to paint again, or nothing.
 * forget() drops what was kept, so the next staleParts() asks for a whole drawing.
 */
#include "ChartGrowth.h"

#include <cmath>

namespace {

bool sameMap(const AxisMap& a, const AxisMap& b)
{
    // All four ends compared exactly; any change of a value window or of the plot's pixels fails.
    return a.v0 == b.v0 && a.v1 == b.v1 && a.p0 == b.p0 && a.p1 == b.p1;
}

/// Everything of the layout but the X axis's far end and the labels it brings.
bool sameFrame(const ChartLayout& a, const ChartLayout& b)
{
    // xMap.v1, view.x1, lastLabel and labelStride are left out because growing data moves them;
    // every other field must be exactly equal, so any change of margin, font, legend or view
    // refuses a patch.
    return a.titleRect == b.titleRect && a.front == b.front && a.depth == b.depth && a.legend == b.legend
        && a.secondaryShown == b.secondaryShown && a.view.x0 == b.view.x0 && a.view.y0 == b.view.y0
        && a.view.y1 == b.view.y1 && a.view.z0 == b.view.z0 && a.view.z1 == b.view.z1 && sameMap(a.yMap, b.yMap)
        && sameMap(a.zMap, b.zMap) && a.xMap.v0 == b.xMap.v0 && a.xMap.p0 == b.xMap.p0 && a.xMap.p1 == b.xMap.p1
        && a.labelExtent == b.labelExtent && a.timeTicks == b.timeTicks && a.firstLabel == b.firstLabel
        && a.visibleSeries == b.visibleSeries && a.font == b.font && a.titleFont == b.titleFont
        && a.axisTitleFont == b.axisTitleFont;
}

} // namespace

std::optional<ChartGrowth::Columns> ChartGrowth::columnsOf(const ChartData& data)
{
    const ChartLentColumns& lent = data.lent;
    // Own data and per-series X give no single identity to compare, so they never reach the
    // patched path.
    if (!lent.owner || !lent.seriesX.empty())
        return std::nullopt;
    return Columns{lent.values, lent.x, lent.count};
}

ChartGrowth::Look ChartGrowth::lookOf(const ChartModel& model)
{
    Look look;
    // The look gathers every setting that changes pixels outside the growing end: per-series
    // style, the three axes, background, title, 3D, cluster, zoom and label angle. A change in the
    // series count changes the vector's size, so the looks differ.
    for (int s = 0; s < model.columns().seriesCount(); ++s)
        look.series.push_back({model.seriesLegend(s), model.seriesColor(s), model.isSeriesVisible(s),
                               model.isSeriesOnSecondary(s), model.seriesLineWidth(s)});
    for (const ChartAxisId id : {ChartAxisId::X, ChartAxisId::Primary, ChartAxisId::Secondary}) {
        const ChartAxis& a = model.axis(id);
        look.axes.push_back({a.automatic, a.min, a.max, a.decimals, a.title});
    }
    look.background = model.background;
    look.title = model.title;
    look.threeD = model.threeD;
    look.cluster = model.cluster;
    look.zoomed = model.zoomedView().has_value();
    look.angle = model.xLabelAngle;
    return look;
}

std::vector<double> ChartGrowth::labelPixels(const ChartModel& model, const ChartLayout& l)
{
    std::vector<double> out;
    // The pixel X of each label index that thinnedLabelIndices yields for the layout's label range
    // and stride, in that order, so two lists can be compared position by position.
    for (const int i : thinnedLabelIndices(l.firstLabel, l.lastLabel, l.labelStride))
        out.push_back(l.xMap.toPixel(model.columns().xAt(i)));
    return out;
}

void ChartGrowth::drawn(const ChartModel& model, const ChartLayout& layout, QSize size, std::optional<Columns> columns,
                        bool whole)
{
    // Without lent columns nothing can be patched later, so what was kept is dropped.
    if (!columns) {
        m_kept.reset();
        return;
    }
    // A partial drawing keeps the look, layout and labels of the last whole one, so later shifts
    // are measured against that drawing and add up rather than reset. Only the columns move on,
    // and the next patch starts at the newest last point.
    if (whole || !m_kept)
        m_kept = Kept{lookOf(model), size, std::move(*columns), layout, labelPixels(model, layout)};
    else
        m_kept->columns = std::move(*columns);
}

std::optional<std::vector<QRect>> ChartGrowth::staleParts(const ChartModel& model, const ChartLayout& l, QSize size,
                                                          const std::optional<Columns>& columns) const
{
    const ChartColumns& data = model.columns();
    // Needs labels, whose positions are checked below, no clock axis, and ascending X, so that the
    // last point drawn is also the rightmost one.
    if (!m_kept || !columns || size != m_kept->size || model.background.alpha() != 255 || !data.hasLabels()
        || data.hasXText() || !data.isXSorted())
        return std::nullopt;
    const Columns& was = m_kept->columns;
    // Other pointers mean other data and a smaller count means shrunk data. A count of 0 leaves no
    // last point, and was.count - 1 below would wrap.
    if (columns->values != was.values || columns->x != was.x || columns->count < was.count || was.count == 0)
        return std::nullopt;
    const ChartLayout& whole = m_kept->whole;
    if (!sameFrame(l, whole) || !(lookOf(model) == m_kept->look))
        return std::nullopt;
    // What was drawn before stays where it was to within a fraction of a pixel: its far end and
    // every label, grid line and tick.
    const auto off = [](double a, double b) { return !(std::fabs(a - b) <= kMaxShift); };
    // The old far end, mapped with the new map, must land on the old right edge. Example: values
    // 0..100 over pixels 50..850, grown to 0..100.02, put 100 at 849.84, which is 0.16 off and
    // within kMaxShift.
    if (off(l.xMap.toPixel(whole.xMap.v1), whole.xMap.p1))
        return std::nullopt;
    const std::vector<double> labels = labelPixels(model, l);
    // A label gained or lost changes the thinning, so the whole picture is drawn.
    if (labels.size() != m_kept->wholeLabels.size())
        return std::nullopt;
    for (std::size_t k = 0; k < labels.size(); ++k)
        if (off(labels[k], m_kept->wholeLabels[k]))
            return std::nullopt;

    // From the pixel column before the last point drawn (its column of the reduction changes, and
    // so does the line into it), with room for the widest pen, to the right edge; and the X labels.
    const double lastX = was.x ? was.x[was.count - 1] : double(was.count - 1);
    int widest = 1;
    for (int s = 0; s < data.seriesCount(); ++s)
        widest = std::max(widest, model.seriesLineWidth(s));
    const int from = int(std::floor(l.xMap.toPixel(lastX))) - 3 - 2 * widest;
    // The second rectangle covers the full width from 2 pixels below the front face down, where
    // the X labels are.
    const int labelsTop = int(std::floor(l.front.bottom())) + 2;
    return std::vector<QRect>{QRect(from, 0, size.width() - from, size.height()),
                              QRect(0, labelsTop, size.width(), size.height() - labelsTop)};
}
