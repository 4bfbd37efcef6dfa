#pragma once
#include "shared/LargeArray.h"

#include <QPointF>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/// The mark of a point without data; a value equal to it draws nothing.
inline constexpr double kNoValue = 1e108;

/// True for kNoValue and for values that cannot be drawn (NaN, infinities).
bool isNoValue(double value);

/// Lowest and highest drawable value of y[0..n); nothing when it holds none.
std::optional<std::pair<double, double>> drawableExtent(const double* y, std::size_t n);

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

/// Minima and maxima of a series per block and per block of blocks, built once, so that decimation
/// answers a pixel column in O(log n) instead of reading every point in it. decimate() gives exactly
/// what decimateM4() gives for the same data; the pyramid keeps no copy of the data.
class M4Pyramid {
public:
    M4Pyramid() = default;
    /// Built over x[0..n) and y[0..n); the same arrays must be passed to decimate().
    M4Pyramid(const double* x, const double* y, std::size_t n);
    std::size_t size() const { return m_n; }
    DecimatedSeries decimate(const double* x, const double* y, std::size_t n, bool xSorted, double xFrom,
                             double xTo, int columns) const;
    /// Indices of the first minimum and the first maximum among y[from..to), which holds no gap.
    std::pair<std::size_t, std::size_t> minMax(const double* x, const double* y, std::size_t from,
                                               std::size_t to) const;
    /// Lowest and highest drawable value of y[0..n); nothing when it holds none.
    std::optional<std::pair<double, double>> extent(const double* y) const;

private:
    static constexpr std::size_t kFanOut = 8;
    /// Lowest and highest value of a block with their X, so that a column's extremes are read from
    /// the blocks alone, without visiting the points where they lie.
    struct Extremes {
        double minV, maxV, minX, maxX;
        std::size_t minI, maxI;
    };
    struct Node {
        double minV, maxV, minX, maxX;
        std::uint32_t minI, maxI;
    };
    Extremes extremes(const double* x, const double* y, std::size_t from, std::size_t to) const;
    std::size_t m_n = 0;
    std::vector<LargeVector<Node>> m_levels; ///< level k: blocks of kFanOut^(k+1) points
    std::vector<std::pair<std::size_t, std::size_t>> m_gaps; ///< [first, end) of each run of gaps
};

/// Whether x is ascending (equal neighbours allowed).
bool isAscending(const double* x, std::size_t n);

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

/// The finest step whose labels differ when written with decimals digits after the point.
double labelResolution(int decimals);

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
