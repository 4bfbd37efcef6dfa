/*
 * Holds a chart's columns, series styles, axes and cursors, and works out the window the plot
 * shows. Automatic axis ranges are computed on first demand and cached in m_dataRange. dataChanged
 * clears all three cached ranges, and seriesPlacementChanged clears the two value axes. The view
 * is the full ranges until zoomTo sets one. Zoom steps form a stack that zoomBack unwinds, and
 * scrollXTo moves only a zoomed view.
 */
#include "ChartModel.h"
#include "ChartTicks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
// Eight colours, cycled by series index for series without settings of their own.
const QColor kDefaultColors[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                                 QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                 QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};
} // namespace

ChartModel::ChartModel()
{
    // The secondary axis starts with one decimal; the others keep 0.
    m_axes[int(ChartAxisId::Secondary)].decimals = 1;
}

void ChartModel::dataChanged()
{
    for (auto& r : m_dataRange)
        r.reset();
    resetZoom();
    // Styles are grown to the new series count, so every series has settings; a smaller count
    // keeps the extra styles.
    if (styledSeriesCount() < m_columns.seriesCount())
        series(m_columns.seriesCount() - 1);
}

// ---- series -------------------------------------------------------------------------------------------

ChartSeriesStyle& ChartModel::series(int index)
{
    index = std::max(0, index);
    // Fills up to index with defaults: colour k mod 8 and legend "Series k+1". A negative index
    // clamps to 0.
    while (int(m_series.size()) <= index) {
        ChartSeriesStyle s;
        const int k = int(m_series.size());
        s.color = kDefaultColors[k % std::size(kDefaultColors)];
        s.legend = QStringLiteral("Series %1").arg(k + 1);
        m_series.push_back(s);
    }
    return m_series[std::size_t(index)];
}

QString ChartModel::seriesLegend(int s) const
{
    // These readers give defaults to series without a style: empty legend, cycled colour, visible,
    // width 1, primary axis.
    return s >= 0 && s < styledSeriesCount() ? m_series[std::size_t(s)].legend : QString();
}

QColor ChartModel::seriesColor(int s) const
{
    if (s >= 0 && s < styledSeriesCount())
        return m_series[std::size_t(s)].color;
    return kDefaultColors[std::size_t(std::max(0, s)) % std::size(kDefaultColors)];
}

bool ChartModel::isSeriesVisible(int s) const
{
    return s >= 0 && s < styledSeriesCount() ? m_series[std::size_t(s)].visible : true;
}

int ChartModel::seriesLineWidth(int s) const
{
    return s >= 0 && s < styledSeriesCount() ? m_series[std::size_t(s)].width : 1;
}

bool ChartModel::isSeriesOnSecondary(int s) const
{
    return s >= 0 && s < styledSeriesCount() && m_series[std::size_t(s)].secondary;
}

void ChartModel::seriesPlacementChanged()
{
    m_dataRange[int(ChartAxisId::Primary)].reset();
    m_dataRange[int(ChartAxisId::Secondary)].reset();
}

// ---- ranges -------------------------------------------------------------------------------------------

std::pair<double, double> ChartModel::fullRange(ChartAxisId id) const
{
    const ChartAxis& a = axis(id);
    // A manual range is returned as set, without caching or an order check.
    if (!a.automatic)
        return {a.min, a.max};
    auto& cached = m_dataRange[int(id)];
    if (!cached) {
        if (id == ChartAxisId::X) {
            // No data gives 0..1, and a single X value gives lo..lo+1.
            auto [lo, hi] = m_columns.xExtent().value_or(std::make_pair(0.0, 1.0));
            if (lo == hi)
                hi = lo + 1;
            cached = std::make_pair(lo, hi);
        } else {
            // Only visible series on this axis count. If none has values, lo stays above hi and
            // dataAxisRange gets nothing.
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            const bool secondary = id == ChartAxisId::Secondary;
            for (int s = 0; s < m_columns.seriesCount(); ++s) {
                if (!isSeriesVisible(s) || isSeriesOnSecondary(s) != secondary)
                    continue;
                if (const auto e = m_columns.valueExtent(s)) {
                    lo = std::min(lo, e->first);
                    hi = std::max(hi, e->second);
                }
            }
            std::optional<std::pair<double, double>> extent;
            if (lo <= hi)
                extent.emplace(lo, hi);
            const AxisRange r = dataAxisRange(extent);
            cached = std::make_pair(r.min, r.max);
        }
    }
    return *cached;
}

// ---- view ---------------------------------------------------------------------------------------------

ChartView ChartModel::currentView() const
{
    // A zoomed view is returned as stored, not fitted to the current ranges.
    if (m_view)
        return *m_view;
    const auto x = fullRange(ChartAxisId::X);
    const auto y = fullRange(ChartAxisId::Primary);
    const auto z = fullRange(ChartAxisId::Secondary);
    return {x.first, x.second, y.first, y.second, z.first, z.second};
}

void ChartModel::zoomTo(const ChartView& view)
{
    // The view before is pushed so that zoomBack returns to it.
    m_zoomSteps.push_back(currentView());
    m_view = view;
}

void ChartModel::zoomBack()
{
    if (m_zoomSteps.empty())
        return;
    m_view = m_zoomSteps.back();
    m_zoomSteps.pop_back();
    // Example: zoomTo A, then B leaves the steps [full, A] with view B. zoomBack gives A; the
    // second gives full with no steps left, so the view is reset and follows the data again.
    if (m_zoomSteps.empty())
        m_view.reset();
}

void ChartModel::resetZoom()
{
    m_zoomSteps.clear();
    m_view.reset();
}

bool ChartModel::scrollXTo(double start)
{
    if (!m_view)
        return false;
    const double span = m_view->x1 - m_view->x0;
    // The tolerance is relative to the span, at least 1. Example: for a span of 1000, moves under
    // 1e-9 count as none.
    if (std::fabs(start - m_view->x0) < 1e-12 * std::max(1.0, std::fabs(span)))
        return false;
    m_view->x0 = start;
    m_view->x1 = start + span;
    return true;
}
