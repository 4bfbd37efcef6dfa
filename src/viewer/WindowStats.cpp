/*
 * Computes the statistics of one series over a selected range. compute picks the PV, SV or MV
 * column of the range's store and hands over an accessor by store index. over walks the selection
 * once, skipping NoValue points, and tracks first, last, extremes and sum.
 */
#include "viewer/WindowStats.h"

#include "viewer/ViewerTypes.h"

namespace WindowStats {
namespace {

template <typename Value> SeriesStats over(const SelectedRange& range, Value value)
{
    SeriesStats s;
    double sum = 0;
    const qsizetype count = range.Count();
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype at = range.storeIndex(k);
        const double v = value(at);
        if (v == NoValue)
            continue;
        // The first sample with a value seeds first, min and max together. Later equal values move
        // neither index, so minIndex and maxIndex stay at the first extreme.
        if (s.samples == 0) {
            s.first = s.min = s.max = v;
            s.minIndex = s.maxIndex = at;
        } else if (v < s.min) {
            s.min = v;
            s.minIndex = at;
        } else if (v > s.max) {
            s.max = v;
            s.maxIndex = at;
        }
        s.last = v;
        sum += v;
        ++s.samples;
    }
    if (s.samples > 0)
        s.mean = sum / double(s.samples);
    return s;
}

} // namespace

SeriesStats compute(const SelectedRange& range, int series)
{
    const SampleStore& store = *range.store();
    const std::span<const double> column = series == 0 ? store.PV() : series == 1 ? store.SV() : store.MV();
    return over(range, [&](qsizetype at) { return column[std::size_t(at)]; });
}

} // namespace WindowStats
