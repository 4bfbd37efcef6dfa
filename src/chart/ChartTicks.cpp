/*
 * Works out where axis ticks and labels fall: niceStep and timeStep pick a step, either 1, 2 or 5
 * times a power of ten or a clock-friendly number of seconds. tickValues and timeTickValues lay
 * whole multiples of that step across a range, and niceRange rounds a data extent out to whole
 * steps. The label helpers turn a label's size and angle into the pixels it needs, then into a
 * stride of points, then into the indices that get a label. Non-finite or empty input gives a
 * fixed fallback result instead of failing.
 */
#include "ChartTicks.h"

#include <algorithm>
#include <cmath>
#include <limits>

double niceStep(double span, int maxTicks)
{
    span = std::fabs(span);
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double raw = span / std::max(1, maxTicks);
    // Example: span 730 with maxTicks 8 gives raw 91.25 and power 10, and the first multiple not
    // below raw is 10 × 10 = 100; the tolerance keeps a raw of exactly 20 from missing 20 through
    // rounding.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

namespace {

/// niceStep of hi - lo, also when that difference passes the largest double (ends near ±1.8E+308).
double spanStep(double lo, double hi, int maxTicks)
{
    // Halving both ends keeps the difference finite, and the step for half the span, doubled,
    // serves as the step for the whole span.
    return std::isfinite(hi - lo) ? niceStep(hi - lo, maxTicks) : 2 * niceStep(hi / 2 - lo / 2, maxTicks);
}

} // namespace

std::vector<double> tickValues(double a, double b, int maxTicks, double minStep)
{
    std::vector<double> ticks;
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    if (lo == hi) {
        ticks.push_back(lo);
        return ticks;
    }
    const double step = std::max(spanStep(lo, hi, maxTicks), minStep);
    // A step that overflows leaves only the two ends as ticks.
    if (!std::isfinite(step)) {
        ticks = {lo, hi};
        return ticks;
    }
    const double eps = step * 1e-9;
    // eps lets an end lying on a multiple up to rounding count as a tick: lo 0.30000000000000004
    // with step 0.1 gives first 3, not 4.
    const double first = std::ceil((lo - eps) / step);
    // At most 1001 candidate ticks are tried.
    for (int i = 0; i <= 1000; ++i) {
        double v = (first + i) * step;
        if (!(v <= hi + eps))
            break;
        if (std::fabs(v) < eps)
            v = 0; // no "-0"
        // Past the double's precision neighbouring multiples fall together; each tick once.
        if (ticks.empty() || v > ticks.back())
            ticks.push_back(v);
    }
    return ticks;
}

double timeStep(double span, int maxTicks)
{
    span = std::fabs(span);
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double raw = span / std::max(1, maxTicks);
    for (double s : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0,
                     21600.0, 43200.0, 86400.0})
        if (s >= raw * (1 - 1e-9))
            return s;
    // Past a day the step is whole days in 1-2-5 steps: a raw of three days gives 5 × 86400.
    return 86400 * niceStep(raw / 86400, 1);
}

std::vector<double> timeTickValues(double a, double b, int maxTicks)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    std::vector<double> ticks;
    const double step = timeStep(hi - lo, maxTicks);
    // Ticks sit on multiples of step counted from zero; at most 1001 are produced.
    for (double v = std::ceil(lo / step) * step; v <= hi && ticks.size() <= 1000; v += step)
        ticks.push_back(v);
    return ticks;
}

double labelResolution(int decimals)
{
    // decimals 2 gives 0.01; decimals are held to 0..10.
    return std::pow(10.0, -std::clamp(decimals, 0, 10));
}

AxisRange niceRange(double dataMin, double dataMax, int maxTicks)
{
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || dataMin > dataMax)
        return {0, 1};
    if (dataMin == dataMax) {
        // Equal ends are widened by a tenth of the value, or by 1 around zero, so the axis has a
        // span: 50 becomes 45..55 before rounding.
        const double pad = dataMin == 0 ? 1 : std::fabs(dataMin) * 0.1;
        dataMin -= pad;
        dataMax += pad;
    }
    const double step = spanStep(dataMin, dataMax, maxTicks);
    // Rounding out to a whole step may pass the largest double: the data's own end then.
    const double lo = std::floor(dataMin / step) * step, hi = std::ceil(dataMax / step) * step;
    return {std::isfinite(lo) ? lo : dataMin, std::isfinite(hi) ? hi : dataMax};
}

AxisRange dataAxisRange(const std::optional<std::pair<double, double>>& extent)
{
    return extent ? niceRange(extent->first, extent->second, 8) : AxisRange{0, 100};
}

double labelSpacing(double width, double height, double angleDeg, double gap)
{
    const double rad = angleDeg * M_PI / 180.0;
    const double c = std::fabs(std::cos(rad));
    const double s = std::fabs(std::sin(rad));
    // Spacing along the text needs width plus gap over cos, spacing across it needs height plus
    // half the gap over sin, and the smaller wins: 0 degrees, width 40 and gap 8 give 48.
    const double alongText = c > 1e-9 ? (width + gap) / c : std::numeric_limits<double>::infinity();
    const double acrossText = s > 1e-9 ? (height + gap / 2) / s : std::numeric_limits<double>::infinity();
    return std::min(alongText, acrossText);
}

int labelStride(double pixelsPerPoint, double spacing)
{
    pixelsPerPoint = std::fabs(pixelsPerPoint);
    if (!(pixelsPerPoint > 0))
        return std::numeric_limits<int>::max();
    // Spacing 48 at 10 pixels per point gives ceil(4.8) = 5; the tiny subtraction keeps an exact 4
    // from rounding up to 5.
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
    // start is the first multiple of stride at or after first, or 0 when first ≤ 0, in long long
    // so that adding stride cannot overflow: first 7 with stride 5 gives 10.
    const long long start = first <= 0 ? 0 : (static_cast<long long>(first) + stride - 1) / stride * stride;
    for (long long k = start; k <= last; k += stride)
        if (k >= first)
            out.push_back(int(k));
    return out;
}
