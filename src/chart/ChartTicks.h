#pragma once
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// Axis arithmetic: value-to-pixel maps, nice steps and ranges, ticks and label thinning. Knows no data.

/// Linear map between a value range and a pixel range; either may run backwards. Values near the
/// ends of the double range map without overflow (differences are taken of halves).
struct AxisMap {
    double v0 = 0, v1 = 1; ///< values at p0 and p1
    double p0 = 0, p1 = 1;
    double toPixel(double v) const
    {
        if (v1 == v0)
            return p0;
        const double r = p0 + (v - v0) * (p1 - p0) / (v1 - v0);
        return std::isfinite(r) ? r : p0 + (v / 2 - v0 / 2) / (v1 / 2 - v0 / 2) * (p1 - p0);
    }
    double toValue(double p) const
    {
        if (p1 == p0)
            return v0;
        const double r = v0 + (p - p0) * (v1 - v0) / (p1 - p0);
        return std::isfinite(r) ? r : v0 + (p - p0) / (p1 - p0) * (v1 / 2 - v0 / 2) * 2;
    }
};

/// A step of 1, 2 or 5 times a power of ten that splits span into at most maxTicks intervals.
double niceStep(double span, int maxTicks);

/// Tick values at multiples of a nice step between a and b (either order), ascending. The step is
/// never below minStep, so that labels written with fewer decimals than a finer step needs do not
/// repeat ("0 0 0 1 1").
std::vector<double> tickValues(double a, double b, int maxTicks, double minStep = 0);

/// Ticks for an X axis of seconds: a clock step (1, 2, 5, 10, 15, 30 s; 1, 2, 5, 10, 15, 30 min;
/// 1, 2, 3, 6, 12 h; then whole days of a nice number) at its multiples, so that with seconds counted
/// from a midnight the ticks fall on round clock times.
double timeStep(double span, int maxTicks);
std::vector<double> timeTickValues(double a, double b, int maxTicks);

/// The finest step whose labels differ when written with decimals digits after the point.
double labelResolution(int decimals);

/// Range chosen for an axis scaled from the data: outward to whole nice steps; an empty range widens.
struct AxisRange {
    double min = 0, max = 1;
};
AxisRange niceRange(double dataMin, double dataMax, int maxTicks);
/// The range of a value axis scaled from the data: the extent of what it draws, widened by niceRange;
/// 0..100 when it draws nothing.
AxisRange dataAxisRange(const std::optional<std::pair<double, double>>& extent);

/// Smallest horizontal distance between the anchors of two equal labels w × h, rotated by angleDeg,
/// at which they do not overlap (gap included).
double labelSpacing(double width, double height, double angleDeg, double gap);

/// Every how many points a label fits, given the pixels between neighbouring points.
int labelStride(double pixelsPerPoint, double spacing);

/// Indices of the labels to draw among first..last: the multiples of stride, so that labels keep their
/// places while the view pans.
std::vector<int> thinnedLabelIndices(int first, int last, int stride);
