/*
 * Numeric helpers behind the chart: the test for points without data, an M4 reduction of a series
 * to a few points per pixel column, and the choice of axis ticks, ranges and label thinning.
 * decimateM4 walks the points in the X window once and feeds each run to a ColumnBucket. The
 * bucket keeps the first, lowest, highest and last index of the current column and flushes them
 * when the column changes or a gap ends the run. The tick and range helpers share niceStep, which
 * rounds the span per tick up to 1, 2 or 5 times a power of ten.
 */
#include "ChartMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

bool isNoValue(double value)
{
    // Anything non-finite counts as a gap as well, so NaN or infinity breaks a line the same way
    // kNoValue does.
    return value == kNoValue || !std::isfinite(value);
}

bool isAscending(const double* x, std::size_t n)
{
    // Written as !(a <= b) so that a NaN neighbour also makes the array count as unsorted; with n
    // of 0 or 1 the loop does not run and the answer is true.
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i - 1] <= x[i]))
            return false;
    return true;
}

namespace {

/// Collects one pixel column of one run and flushes it as up to four points.
class ColumnBucket {
public:
    bool empty() const { return m_count == 0; }
    long column() const { return m_column; }
    // Opens a column with one point, which is at once its first, lowest, highest and last.
    void start(long column, std::size_t i, double y)
    {
        m_column = column;
        m_first = m_min = m_max = m_last = i;
        m_minY = m_maxY = y;
        m_count = 1;
    }
    void add(std::size_t i, double y)
    {
        // Strict comparisons keep the first index of a repeated minimum or maximum.
        if (y < m_minY) { m_minY = y; m_min = i; }
        if (y > m_maxY) { m_maxY = y; m_max = i; }
        m_last = i;
        ++m_count;
    }
    void flush(const double* x, const double* y, std::vector<QPointF>& out)
    {
        if (m_count == 0)
            return;
        // Sorting restores the points' original order, and the prev check writes a shared index
        // once, so a column yields one to four points. Example: y 3, 1, 1 at indices 5, 6, 7 gives
        // first 5, min 6, max 5, last 7, sorted 5, 5, 6, 7, written as 5, 6, 7.
        std::array<std::size_t, 4> idx{m_first, m_min, m_max, m_last};
        std::sort(idx.begin(), idx.end());
        std::size_t prev = std::numeric_limits<std::size_t>::max();
        for (std::size_t i : idx) {
            if (i != prev)
                out.emplace_back(x[i], y[i]);
            prev = i;
        }
        // Emptied, so a second flush without a new start adds nothing.
        m_count = 0;
    }

private:
    long m_column = 0;
    std::size_t m_first = 0, m_min = 0, m_max = 0, m_last = 0;
    double m_minY = 0, m_maxY = 0;
    std::size_t m_count = 0;
};

} // namespace

DecimatedSeries decimateM4(const double* x, const double* y, std::size_t n, bool xSorted, double xFrom,
                           double xTo, int columns)
{
    DecimatedSeries out;
    const double lo = std::min(xFrom, xTo);
    const double hi = std::max(xFrom, xTo);
    // With unsorted X, no columns or an empty window no search is possible, so every drawable
    // point is kept in data order, with a new run after each gap or non-finite X.
    if (!xSorted || columns <= 0 || !(hi > lo)) {
        bool inRun = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (isNoValue(y[i]) || !std::isfinite(x[i])) {
                inRun = false;
                continue;
            }
            if (!inRun)
                out.runStarts.push_back(out.points.size());
            inRun = true;
            out.points.emplace_back(x[i], y[i]);
        }
        return out;
    }

    // Binary search for the points inside [lo, hi]; widening by one on each side keeps the
    // neighbours outside so that lines run to the window's edges.
    std::size_t begin = std::size_t(std::lower_bound(x, x + n, lo) - x);
    std::size_t end = std::size_t(std::upper_bound(x, x + n, hi) - x);
    if (begin > 0)
        --begin;
    if (end < n)
        ++end;

    // Columns per unit of X. Example: 100 columns over X 0..50 give 2, so a point at X 12.3 falls
    // in column floor(24.6) = 24.
    const double perColumn = double(columns) / (hi - lo);
    ColumnBucket bucket;
    bool inRun = false;
    // Room for four points per column plus the edge buckets, or fewer when the window holds fewer
    // points.
    out.points.reserve(std::min<std::size_t>(end - begin, std::size_t(columns) * 4 + 8));
    for (std::size_t i = begin; i < end; ++i) {
        const double v = y[i];
        // A gap flushes the open column so its points stay in the run before the gap; the next
        // drawable point starts a new run.
        if (isNoValue(v)) {
            bucket.flush(x, y, out.points);
            inRun = false;
            continue;
        }
        const double c = std::floor((x[i] - lo) * perColumn);
        // Points beyond the window map to column -1 or columns, one bucket at each end, rather
        // than to far-off column numbers.
        const long column = long(std::clamp(c, -1.0, double(columns)));
        if (!inRun) {
            out.runStarts.push_back(out.points.size());
            inRun = true;
            bucket.start(column, i, v);
        } else if (column != bucket.column()) {
            bucket.flush(x, y, out.points);
            bucket.start(column, i, v);
        } else {
            bucket.add(i, v);
        }
    }
    // The last open column is flushed here; without it the final points would be lost.
    bucket.flush(x, y, out.points);
    return out;
}

double niceStep(double span, int maxTicks)
{
    span = std::fabs(span);
    // The negated test also catches NaN; any such span gets a step of 1.
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    // maxTicks below 1 counts as 1. Example: span 37 with 5 ticks gives raw 7.4 and power 1; the
    // first multiple reaching 7.4 is 10, so the step is 10. The 1e-9 slack lets a raw of exactly 2
    // pick 2 despite rounding.
    const double raw = span / std::max(1, maxTicks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

std::vector<double> tickValues(double a, double b, int maxTicks)
{
    std::vector<double> ticks;
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    // Equal ends give one tick at that value rather than a zero step.
    if (lo == hi) {
        ticks.push_back(lo);
        return ticks;
    }
    const double step = niceStep(hi - lo, maxTicks);
    const double eps = step * 1e-9;
    // k counts whole steps from the first multiple at or above lo, and eps absorbs rounding at
    // both ends. Example: 0.3..1.1 with 5 ticks gives step 0.2 and ticks 0.4, 0.6, 0.8, 1.0.
    for (double k = std::ceil((lo - eps) / step); k * step <= hi + eps; k += 1) {
        double v = k * step;
        if (std::fabs(v) < eps)
            v = 0; // no "-0"
        ticks.push_back(v);
        // At most 1001 ticks, which bounds the loop.
        if (ticks.size() > 1000)
            break;
    }
    return ticks;
}

AxisRange niceRange(double dataMin, double dataMax, int maxTicks)
{
    // Non-finite or inverted input falls back to 0..1.
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || dataMin > dataMax)
        return {0, 1};
    if (dataMin == dataMax) {
        // A flat series gets room: 10% of its value either side, or 1 around zero. Example: data
        // all at 50 give 45..55; with 5 ticks the step is 2 and the range becomes 44..56.
        const double pad = dataMin == 0 ? 1 : std::fabs(dataMin) * 0.1;
        dataMin -= pad;
        dataMax += pad;
    }
    const double step = niceStep(dataMax - dataMin, maxTicks);
    return {std::floor(dataMin / step) * step, std::ceil(dataMax / step) * step};
}

double labelSpacing(double width, double height, double angleDeg, double gap)
{
    const double rad = angleDeg * M_PI / 180.0;
    const double c = std::fabs(std::cos(rad));
    const double s = std::fabs(std::sin(rad));
    // Along the text the label needs its width plus gap divided by cos; across it, its height plus
    // half the gap divided by sin. The smaller distance is enough. At 0° this gives width + gap,
    // and at 90° height + gap/2.
    const double alongText = c > 1e-9 ? (width + gap) / c : std::numeric_limits<double>::infinity();
    const double acrossText = s > 1e-9 ? (height + gap / 2) / s : std::numeric_limits<double>::infinity();
    return std::min(alongText, acrossText);
}

int labelStride(double pixelsPerPoint, double spacing)
{
    pixelsPerPoint = std::fabs(pixelsPerPoint);
    // No distance between points (or NaN) means a second label never fits: the largest stride.
    if (!(pixelsPerPoint > 0))
        return std::numeric_limits<int>::max();
    // Example: labels needing 45 px with 10 px between points give ceil(4.5) = 5, a label on every
    // fifth point; the small subtraction keeps an exact 4 from rounding up to 5.
    const double stride = std::ceil(spacing / pixelsPerPoint - 1e-9);
    if (stride >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return std::max(1, int(stride));
}

std::vector<int> thinnedLabelIndices(int first, int last, int stride)
{
    std::vector<int> out;
    if (stride <= 0 || last < first)
        return out;
    // start is the first multiple of stride at or after first, or 0 when first is 0 or below, so
    // every index is a multiple of stride. long long keeps first + stride from overflowing.
    // Example: first 7, last 30, stride 5 give 10, 15, 20, 25, 30.
    const long long start = first <= 0 ? 0 : (static_cast<long long>(first) + stride - 1) / stride * stride;
    for (long long k = start; k <= last; k += stride)
        if (k >= first)
            out.push_back(int(k));
    return out;
}
