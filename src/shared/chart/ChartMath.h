#pragma once
#include <QPointF>
#include <cstddef>
#include <vector>

/// The mark of a point without data; a value equal to it draws nothing.
inline constexpr double kNoValue = 1e108;

/// True for kNoValue and for values that cannot be drawn (NaN, infinities).
bool isNoValue(double value);

/// A series reduced for drawing: points in data coordinates, split into runs that gaps separate.
struct DecimatedSeries {
    std::vector<QPointF> points;
    std::vector<std::size_t> runStarts; ///< index into points where each run begins
};

/// Reduces a series to at most four points per pixel column (first, minimum, maximum, last, in their
/// original order) over the X window [xFrom, xTo] split into columns. x must be ascending when
/// xSorted is true; otherwise every drawable point is kept. One point beyond each end of the window is
/// kept so that lines reach the edge. Gaps (kNoValue) end a run.
DecimatedSeries decimateM4(const double* x, const double* y, std::size_t n, bool xSorted, double xFrom,
                           double xTo, int columns);

/// Whether x is ascending (equal neighbours allowed).
bool isAscending(const double* x, std::size_t n);

/// Linear map between a value range and a pixel range; either may run backwards.
struct AxisMap {
    double v0 = 0, v1 = 1; ///< values at p0 and p1
    double p0 = 0, p1 = 1;
    double toPixel(double v) const { return v1 == v0 ? p0 : p0 + (v - v0) * (p1 - p0) / (v1 - v0); }
    double toValue(double p) const { return p1 == p0 ? v0 : v0 + (p - p0) * (v1 - v0) / (p1 - p0); }
};

/// A step of 1, 2 or 5 times a power of ten that splits span into at most maxTicks intervals.
double niceStep(double span, int maxTicks);

/// Tick values at multiples of a nice step between a and b (either order), ascending.
std::vector<double> tickValues(double a, double b, int maxTicks);

/// Range chosen for an axis scaled from the data: outward to whole nice steps; an empty range widens.
struct AxisRange { double min = 0, max = 1; };
AxisRange niceRange(double dataMin, double dataMax, int maxTicks);

/// Smallest horizontal distance between the anchors of two equal labels w × h, rotated by angleDeg,
/// at which they do not overlap (gap included).
double labelSpacing(double width, double height, double angleDeg, double gap);

/// Every how many points a label fits, given the pixels between neighbouring points.
int labelStride(double pixelsPerPoint, double spacing);

/// Indices of the labels to draw among first..last: the multiples of stride, so that labels keep their
/// places while the view pans.
std::vector<int> thinnedLabelIndices(int first, int last, int stride);
