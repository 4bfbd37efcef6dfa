/*
 * Derives a value axis' range without asking the chart. dataExtent folds the drawable values of
 * the shown series on one axis into a low and a high. scaledFromData widens that with
 * dataAxisRange, and inEffect prefers the document's fixed range when one is set.
 */
#include "viewer/YAxisRange.h"

#include "chart/ChartReduction.h"
#include "chart/ChartTicks.h"
#include "viewer/ViewerDocument.h"

#include <algorithm>
#include <limits>

namespace YAxisRange {

std::optional<std::pair<double, double>> dataExtent(const ViewerDocument& document, bool secondary)
{
    // lo starts at +infinity and hi at -infinity. If no value is taken, lo stays above hi and the
    // test after the loop returns nothing.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto take = [&](double v) {
        if (isNoValue(v))
            return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    // One file: every sample of the selection. Several: each file in the time window, its samples
    // with a date and time (those without have no place on an axis of seconds).
    const bool several = document.isOverlay();
    for (int f = 0; f < document.fileCount(); ++f) {
        if (several && !document.isFileInWindow(f))
            continue;
        const SelectedRange& range = document.fileRange(f);
        const SampleStore& store = *range.store();
        const std::span<const double> columns[ChartPlan::kSeriesCount] = {store.PV(), store.SV(), store.MV()};
        for (int s = 0; s < ChartPlan::kSeriesCount; ++s) {
            if (ChartPlan::isOnSecondary(s) != secondary || !document.isSeriesShown(f * ChartPlan::kSeriesCount + s))
                continue;
            for (qsizetype k = 0; k < range.Count(); ++k) {
                const qsizetype i = range.storeIndex(k);
                // In overlay mode a sample without seconds is skipped, since it has no place on a
                // time axis. With one file, every selected sample counts.
                if (!several || store.seconds(i))
                    take(columns[s][std::size_t(i)]);
            }
        }
    }
    if (!(lo <= hi))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

ChartPlan::AxisRange scaledFromData(const ViewerDocument& document, bool secondary)
{
    const AxisRange r = dataAxisRange(dataExtent(document, secondary));
    return {r.min, r.max};
}

ChartPlan::AxisRange inEffect(const ViewerDocument& document, bool secondary)
{
    // fixed is the document's optional range for this axis; when set, it wins and the data is not
    // scanned.
    const auto& fixed = secondary ? document.shown().secondary : document.shown().primary;
    return fixed ? *fixed : scaledFromData(document, secondary);
}

} // namespace YAxisRange
