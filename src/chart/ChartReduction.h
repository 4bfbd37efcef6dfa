#pragma once
#include "shared/LargeArray.h"

#include <QPointF>
#include <QtGlobal>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// Reduction of series for drawing: missing points, extents and M4 decimation. Knows no axis.

/// The mark of a point without data; a value equal to it draws nothing.
inline constexpr double kNoValue = 1e108;

/// True for kNoValue and for values that cannot be drawn (NaN, infinities).
bool isNoValue(double value);

/// Lowest and highest drawable value of y[0..n); nothing when it holds none.
std::optional<std::pair<double, double>> drawableExtent(const double* y, std::size_t n);

/// The X of a series: doubles, or whole seconds less an origin (the times of a loaded file) read as
/// doubles where asked for, so that a long column of times is lent without a copy.
struct SeriesX {
    const double* values = nullptr;
    const qint64* seconds = nullptr;
    qint64 origin = 0;

    SeriesX() = default;
    SeriesX(const double* x)
        : values(x)
    {
    }
    SeriesX(const qint64* wholeSeconds, qint64 from)
        : seconds(wholeSeconds)
        , origin(from)
    {
    }
    bool isNull() const { return !values && !seconds; }
    /// The same X from point i on.
    SeriesX from(std::size_t i) const { return values ? SeriesX(values + i) : SeriesX(seconds + i, origin); }
    double operator[](std::size_t i) const { return values ? values[i] : double(seconds[i] - origin); }
    bool operator==(const SeriesX&) const = default;
};

/// A series reduced for drawing: points in data coordinates, split into runs that gaps separate.
struct DecimatedSeries {
    std::vector<QPointF> points;
    std::vector<std::size_t> runStarts; ///< index into points where each run begins
};

/// Reduces a series to at most four points per pixel column (first, minimum, maximum, last, in their
/// original order) over the X window [xFrom, xTo] split into columns. x must be ascending when
/// xSorted is true; otherwise every drawable point is kept. One point beyond each end of the window is
/// kept so that lines reach the edge. Gaps (kNoValue) end a run.
DecimatedSeries decimateM4(SeriesX x, const double* y, std::size_t n, bool xSorted, double xFrom, double xTo,
                           int columns);

/// Minima and maxima of a series per block and per block of blocks, built once, so that decimation
/// answers a pixel column in O(log n) instead of reading every point in it. decimate() gives exactly
/// what decimateM4() gives for the same data; the pyramid keeps no copy of the data.
class M4Pyramid {
public:
    M4Pyramid() = default;
    /// Built over x[0..n) and y[0..n); the same arrays must be passed to decimate().
    M4Pyramid(SeriesX x, const double* y, std::size_t n);
    std::size_t size() const { return m_n; }
    /// Takes in the points after size(): x and y hold the same first size() points as before and
    /// n - size() more. Costs the new points, not the whole series. A shorter n is built anew.
    void extend(SeriesX x, const double* y, std::size_t n);
    /// Points before first are left out: the same as decimateM4() of the series from first on.
    DecimatedSeries decimate(SeriesX x, const double* y, std::size_t n, bool xSorted, double xFrom, double xTo,
                             int columns, std::size_t first = 0) const;
    /// Indices of the first minimum and the first maximum among y[from..to), which holds no gap.
    std::pair<std::size_t, std::size_t> minMax(SeriesX x, const double* y, std::size_t from, std::size_t to) const;
    /// Lowest and highest drawable value of y[0..n); nothing when it holds none.
    std::optional<std::pair<double, double>> extent(const double* y) const;

private:
    static constexpr std::size_t kFanOut = 8;
    /// Marks a block without a drawable point.
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    /// A block is where its lowest and highest value lie; the values are read from the series, so a
    /// million points take one megabyte of blocks instead of five.
    struct Node {
        std::uint32_t minI, maxI;
    };
    static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
    /// Lowest and highest value found so far with their place; none yet at first.
    struct Extremes {
        double minV = std::numeric_limits<double>::infinity();
        double maxV = -std::numeric_limits<double>::infinity();
        std::size_t minI = kNoIndex, maxI = kNoIndex;
    };
    static Node nodeOf(const Extremes& e)
    {
        return e.minI == kNoIndex ? Node{kEmpty, kEmpty} : Node{std::uint32_t(e.minI), std::uint32_t(e.maxI)};
    }
    /// A block of the level above being summed up as its parts come.
    struct Pending {
        Extremes e;
        std::size_t parts = 0;
    };
    Extremes extremes(const double* y, std::size_t from, std::size_t to) const;
    /// Sums up y[0..n), keeping the lowest level's blocks before firstBlock as they are.
    void build(const double* y, std::size_t n, std::size_t firstBlock);
    template <typename X>
    DecimatedSeries decimateOn(const X& x, const double* y, std::size_t n, double lo, double hi, int columns,
                               std::size_t first) const;
    /// Adds a finished block to level k and passes it on to the block above it.
    void push(std::size_t k, const Extremes& block, std::vector<Pending>& pending);
    std::size_t m_n = 0;
    std::vector<LargeVector<Node>> m_levels;                 ///< level k: blocks of kFanOut^(k+1) points
    std::vector<std::pair<std::size_t, std::size_t>> m_gaps; ///< [first, end) of each run of gaps
};

/// Whether x is ascending (equal neighbours allowed).
bool isAscending(SeriesX x, std::size_t n);
