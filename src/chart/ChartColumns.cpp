/*
 * Holds the chart's series either as copies in its own vectors or as raw pointers lent by an
 * owner, and exposes both as a per-series X pointer, Y pointer and count in m_sx, m_y and m_sn.
 * set and reset fill these arrays. checkOrder records which series have ascending X, and changed
 * rebuilds the per-series M4Pyramid summaries, in parallel when a series is long. Point edits
 * first copy lent columns into owned storage through ownLent and drop the caches they affect.
 * Reads such as valueExtent and decimated fill their caches lazily, and decimatedFrom decimates
 * only from a given point on.
 */
#include "ChartColumns.h"

#include "shared/ParallelWork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>

namespace {
/// Below this many points a series is summed up faster than a thread starts.
constexpr std::size_t kParallelPoints = std::size_t(1) << 18;
} // namespace

bool ChartColumns::extendsShown(const ChartData& data) const
{
    // The old owner still holds the shown columns here, so the same address is the same numbers.
    const ChartLentColumns& now = m_data.lent;
    const ChartLentColumns& next = data.lent;
    // The series must be lent with one shared X, use the same pointers, hold no fewer points and
    // have a pyramid each. Going from 1000 to 1200 points on the same pointers counts as growth;
    // going to 900 does not.
    return now.owner && next.owner && !perSeries() && next.seriesX.empty() && next.x == now.x && next.values == m_y
        && next.count >= m_n && m_pyramids.size() == m_y.size();
}

void ChartColumns::set(ChartData data)
{
    // This is computed before the move, since it compares against the data still held.
    const bool grown = extendsShown(data);
    m_data = std::move(data);
    m_y.clear();
    // The index column is kept for the next long data without X (its first points are always the
    // same); other data let it go.
    if (!m_data.lent.owner || m_data.lent.x)
        m_indexX = {};
    if (m_data.lent.owner) {
        const ChartLentColumns& lent = m_data.lent;
        m_data.values.clear();
        m_data.x.clear();
        m_n = lent.count;
        m_y = lent.values;
        if (perSeries()) {
            m_sx = lent.seriesX;
            m_sn = lent.seriesCounts;
            // X columns and counts are padded to the number of series; missing counts become 0.
            m_sx.resize(m_y.size());
            m_sn.resize(m_y.size(), 0);
            // The first series stands for the shared X where one is asked for.
            m_x = m_y.empty() ? nullptr : m_sx[0].values;
            // The point count becomes the first series' own count.
            m_n = m_y.empty() ? 0 : m_sn[0];
        } else if (lent.x) {
            m_x = lent.x;
        } else {
            // A kept index column is cut back or extended from its current length: with 1000 kept
            // and 1200 points, only 1000..1199 are appended.
            if (m_indexX.size() > m_n)
                m_indexX.resize(m_n);
            if (m_indexX.empty())
                m_indexX.reserve(m_n);
            for (std::size_t i = m_indexX.size(); i < m_n; ++i)
                m_indexX.push_back(double(i));
            // m_x points into m_indexX, so that vector must not be reallocated while the pointer
            // is in use.
            m_x = m_indexX.data();
        }
    } else {
        // For owned data the X column defines the point count, and each series is padded with
        // kNoValue or cut to it. A series of 3 values against 5 X values gets 2 gaps.
        m_n = m_data.x.size();
        for (auto& v : m_data.values) {
            v.resize(m_n, kNoValue);
            // These pointers stay valid until the value vectors are resized again.
            m_y.push_back(v.data());
        }
        m_x = m_data.x.data();
    }
    // Labels beyond the last point are dropped.
    if (m_data.labels.size() > qsizetype(m_n))
        m_data.labels.resize(qsizetype(m_n));
    // Without per-series X, every series gets the same X pointer and count.
    if (!perSeries())
        shareX();
    checkOrder();
    changed(grown);
}

void ChartColumns::shareX()
{
    m_sx.assign(m_y.size(), m_x);
    m_sn.assign(m_y.size(), m_n);
}

void ChartColumns::reset(int seriesCount, int pointCount)
{
    ChartData d;
    // Negative counts become zero; every value starts as kNoValue.
    d.values.assign(std::size_t(std::max(0, seriesCount)),
                    std::vector<double>(std::size_t(std::max(0, pointCount)), kNoValue));
    d.x.resize(std::size_t(std::max(0, pointCount)));
    // X starts as 0, 1, 2, …, so it is known to be ascending.
    std::iota(d.x.begin(), d.x.end(), 0.0);
    m_data = std::move(d);
    m_indexX = {};
    m_n = m_data.x.size();
    m_x = m_data.x.data();
    m_y.clear();
    for (auto& v : m_data.values)
        m_y.push_back(v.data());
    shareX();
    m_xSorted = true;
    m_sorted.assign(m_y.size(), 1);
    // Nothing is derived from gaps that are about to be filled in.
    m_decimation.clear();
    m_extents.clear();
    m_pyramids.clear();
}

void ChartColumns::ownLent()
{
    // Per-series lent data are not copied; setValue and setPoint reject them in any case.
    if (!m_data.lent.owner || perSeries())
        return;
    m_data.values.clear();
    for (const double* y : m_y)
        m_data.values.emplace_back(y, y + m_n);
    m_data.x.assign(m_x, m_x + m_n);
    // With the loan cleared, later calls take the owned-data paths.
    m_data.lent = {};
    m_indexX = {};
    m_x = m_data.x.data();
    for (std::size_t s = 0; s < m_y.size(); ++s)
        m_y[s] = m_data.values[s].data();
    shareX();
}

void ChartColumns::setValue(int series, int point, double value)
{
    // Out-of-range indices and per-series data are ignored without effect.
    if (series < 0 || series >= seriesCount() || point < 0 || point >= pointCount() || perSeries())
        return;
    ownLent();
    m_data.values[std::size_t(series)][std::size_t(point)] = value;
    // Only this series' derived caches are dropped; the others stay valid.
    if (std::size_t(series) < m_pyramids.size())
        m_pyramids[std::size_t(series)].reset();
    if (std::size_t(series) < m_decimation.size())
        m_decimation[std::size_t(series)] = {};
    if (std::size_t(series) < m_extents.size())
        m_extents[std::size_t(series)].reset();
}

void ChartColumns::setPoint(int point, double x, const QString& label)
{
    if (point < 0 || point >= pointCount() || perSeries())
        return;
    ownLent();
    m_data.x[std::size_t(point)] = x;
    // X is shared, so every series' summaries go out of date.
    m_pyramids.clear();
    m_decimation.clear();
    // When labelOf is set, the label argument is ignored.
    if (m_data.labelOf)
        return;
    // A label list is created only for the first non-empty label, sized to the point count.
    if (!label.isEmpty() && !m_data.hasLabels())
        m_data.labels.resize(pointCount());
    if (m_data.hasLabels())
        m_data.labels[point] = label;
}

void ChartColumns::refresh()
{
    checkOrder();
    changed(false);
}

void ChartColumns::checkOrder()
{
    if (perSeries()) {
        m_sorted.resize(m_y.size());
        // A file's series share one X column: it is read once, not once per series, and not at all
        // when its owner tells.
        const std::vector<bool>& known = m_data.lent.seriesAscending;
        // Null X counts as unsorted. The owner's answer is used when given, a series that repeats
        // the previous X and count reuses its result, and otherwise X is scanned.
        for (std::size_t s = 0; s < m_y.size(); ++s) {
            if (m_sx[s].isNull())
                m_sorted[s] = false;
            else if (s < known.size())
                m_sorted[s] = known[s];
            else if (s > 0 && m_sx[s] == m_sx[s - 1] && m_sn[s] == m_sn[s - 1])
                m_sorted[s] = m_sorted[s - 1];
            else
                m_sorted[s] = isAscending(m_sx[s], m_sn[s]);
        }
        // The shared-X flag follows the first series; with no series it is true.
        m_xSorted = m_sorted.empty() || m_sorted[0];
    } else {
        // An index column is always ascending, so it is not scanned.
        m_xSorted = !m_indexX.empty() || isAscending(m_x, m_n);
        m_sorted.assign(m_y.size(), m_xSorted);
    }
}

void ChartColumns::changed(bool grown)
{
    m_decimation.clear();
    // Every extent becomes unknown, and valueExtent recomputes it on demand.
    m_extents.assign(m_y.size(), std::nullopt);
    // Built now so that later redraws at any width or zoom cost only the pixel columns. Long series
    // are summed up side by side: each reads only its own column and writes only its own pyramid.
    // Series that only grew take in their new points.
    if (!grown)
        m_pyramids.assign(m_y.size(), std::nullopt);
    std::size_t longest = 0;
    for (std::size_t n : m_sn)
        longest = std::max(longest, n);
    // One thread is used when the data only grew or when the longest series is under
    // kParallelPoints.
    const unsigned threads = longest >= kParallelPoints && !grown ? std::thread::hardware_concurrency() : 1;
    runInParallel(m_y.size(), threads, [&](std::size_t s) {
        // Unsorted series get no pyramid; grown series extend theirs; the rest are built anew.
        if (!m_sorted[s])
            m_pyramids[s].reset();
        else if (m_pyramids[s])
            m_pyramids[s]->extend(m_sx[s], m_y[s], m_sn[s]);
        else
            m_pyramids[s].emplace(m_sx[s], m_y[s], m_sn[s]);
    });
}

double ChartColumns::value(int series, int point) const
{
    // A point beyond that series' own count reads as kNoValue.
    if (series < 0 || series >= seriesCount() || point < 0 || std::size_t(point) >= m_sn[std::size_t(series)])
        return kNoValue;
    return m_y[std::size_t(series)][std::size_t(point)];
}

std::optional<std::pair<double, double>> ChartColumns::xExtent() const
{
    // When no finite X is found, lo stays infinite and hi negative infinite, so the check below
    // returns no extent.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto extend = [&](SeriesX x, std::size_t n, bool sorted) {
        // Each end is scanned only up to its first finite value: X {NaN, 1, 2, NaN} gives 1..2.
        if (sorted) {
            // Ascending: the ends hold the extremes unless they are not finite.
            for (std::size_t i = 0; i < n; ++i)
                if (std::isfinite(x[i])) {
                    lo = std::min(lo, x[i]);
                    break;
                }
            for (std::size_t i = n; i > 0; --i)
                if (std::isfinite(x[i - 1])) {
                    hi = std::max(hi, x[i - 1]);
                    break;
                }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (std::isfinite(x[i])) {
                    lo = std::min(lo, x[i]);
                    hi = std::max(hi, x[i]);
                }
        }
    };
    if (perSeries()) {
        // Per-series X gives the union over all series that have an X column.
        for (std::size_t s = 0; s < m_sx.size(); ++s)
            if (!m_sx[s].isNull())
                extend(m_sx[s], m_sn[s], m_sorted[s]);
    } else {
        extend(m_x, m_n, m_xSorted);
    }
    if (!(lo <= hi))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

std::optional<std::pair<double, double>> ChartColumns::valueExtent(int series) const
{
    if (series < 0 || series >= seriesCount())
        return std::nullopt;
    if (m_extents.size() < m_y.size())
        m_extents.resize(m_y.size());
    auto& cached = m_extents[std::size_t(series)];
    // The pyramid's extent is used only when the pyramid covers exactly the series' current count;
    // otherwise the values are scanned.
    if (!cached && std::size_t(series) < m_pyramids.size() && m_pyramids[std::size_t(series)]
        && m_pyramids[std::size_t(series)]->size() == m_sn[std::size_t(series)])
        cached = m_pyramids[std::size_t(series)]->extent(m_y[std::size_t(series)]);
    if (!cached)
        cached = drawableExtent(m_y[std::size_t(series)], m_sn[std::size_t(series)]);
    return *cached;
}

const DecimatedSeries& ChartColumns::decimated(int s, double from, double to, int columns) const
{
    if (m_decimation.size() < m_y.size())
        m_decimation.resize(m_y.size());
    Decimation& c = m_decimation[std::size_t(s)];
    // The result is cached per series against columns, from and to, so a repeated request returns
    // it unchanged.
    if (c.columns != columns || c.from != from || c.to != to) {
        const double* y = m_y[std::size_t(s)];
        const SeriesX x = m_sx[std::size_t(s)];
        const std::size_t n = m_sn[std::size_t(s)];
        if (m_sorted[std::size_t(s)]) {
            if (m_pyramids.size() < m_y.size())
                m_pyramids.resize(m_y.size());
            std::optional<M4Pyramid>& pyramid = m_pyramids[std::size_t(s)];
            // A missing pyramid, or one built for another count, is rebuilt before use.
            if (!pyramid || pyramid->size() != n)
                pyramid.emplace(x, y, n);
            c.series = pyramid->decimate(x, y, n, true, from, to, columns);
        } else {
            // Unsorted X gets a direct M4 pass over every point.
            c.series = decimateM4(x, y, n, false, from, to, columns);
        }
        c.from = from;
        c.to = to;
        c.columns = columns;
    }
    return c.series;
}

DecimatedSeries ChartColumns::decimatedFrom(int s, double from, double to, int columns, std::size_t first) const
{
    const auto k = std::size_t(s);
    const std::size_t n = m_sn[k];
    // first is clamped, so a value past the end gives an empty tail.
    first = std::min(first, n);
    if (m_sorted[k] && k < m_pyramids.size() && m_pyramids[k] && m_pyramids[k]->size() == n)
        return m_pyramids[k]->decimate(m_sx[k], m_y[k], n, true, from, to, columns, first);
    // Without a current pyramid, only the tail is decimated, starting at X from(first) and Y +
    // first with n - first points.
    return decimateM4(m_sx[k].from(first), m_y[k] + first, n - first, m_sorted[k], from, to, columns);
}
