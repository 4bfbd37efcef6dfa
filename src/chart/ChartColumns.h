#pragma once
#include "ChartData.h"
#include "ChartReduction.h"

#include <optional>
#include <utility>
#include <vector>

/// The chart's numbers: its own copy of short data, or columns lent by their owner, with what drawing
/// derives from them and keeps between redraws (the series reduced per pixel column, value extents).
/// Knows nothing of painting or widgets.
class ChartColumns {
public:
    /// Takes data whole; own series shorter than X are padded with gaps, labels cut to the points.
    void set(ChartData data);
    // setValue and setPoint do nothing on series with X of their own.
    /// Own columns of pointCount gaps per series, X the point index, no labels; then filled point by
    /// point and closed with refresh().
    void reset(int seriesCount, int pointCount);
    void setValue(int series, int point, double value);
    void setPoint(int point, double x, const QString& label);
    void refresh();

    int seriesCount() const { return int(m_y.size()); }
    int pointCount() const { return int(m_n); }
    /// The shared X as doubles; null when the series have X of their own kept as seconds.
    const double* x() const { return m_x; }
    double xAt(int point) const { return perSeries() ? m_sx[0][std::size_t(point)] : m_x[std::size_t(point)]; }
    double value(int series, int point) const;
    bool isXSorted() const { return m_xSorted; }
    bool hasLabels() const { return m_data.hasLabels(); }
    /// The X axis is seconds written by xText (see ChartData::xText).
    bool hasXText() const { return bool(m_data.xText); }
    QString xText(double x) const { return m_data.xText ? m_data.xText(x) : QString(); }
    /// Points of a series: the point count unless each series has its own X.
    std::size_t seriesPoints(int series) const { return m_sn[std::size_t(series)]; }
    QString label(int point) const { return m_data.label(point); }

    /// Lowest and highest finite X; nothing without data.
    std::optional<std::pair<double, double>> xExtent() const;
    /// Lowest and highest drawable value of a series; nothing when it has none.
    std::optional<std::pair<double, double>> valueExtent(int series) const;
    /// The series reduced to the pixel columns of the X window [from, to]; kept until asked for another.
    const DecimatedSeries& decimated(int series, double from, double to, int columns) const;
    /// The same from point first on (the first of a pixel column), not kept: a repaint of the end of
    /// the plot reduces only the points there.
    DecimatedSeries decimatedFrom(int series, double from, double to, int columns, std::size_t first) const;

private:
    struct Decimation {
        double from = 0, to = 0;
        int columns = -1;
        DecimatedSeries series;
    };
    void ownLent();
    /// data lends the columns shown now, longer or as long.
    bool extendsShown(const ChartData& data) const;
    void checkOrder();
    /// grown: the series are the ones summed up before, with points added at their ends.
    void changed(bool grown);
    bool perSeries() const { return !m_data.lent.seriesX.empty(); }
    /// Every series on the shared X.
    void shareX();

    ChartData m_data;             ///< own columns and labels; its lent owner keeps lent columns alive
    LargeVector<double> m_indexX; ///< 0, 1, 2 … for lent columns without X
    std::vector<const double*> m_y;
    const double* m_x = nullptr;
    std::size_t m_n = 0;
    bool m_xSorted = true;
    // Per series its X, length and order: the shared ones unless the series have their own.
    std::vector<SeriesX> m_sx;
    std::vector<std::size_t> m_sn;
    std::vector<char> m_sorted;
    mutable std::vector<Decimation> m_decimation;
    mutable std::vector<std::optional<M4Pyramid>> m_pyramids; ///< per series; empty = to be built
    mutable std::vector<std::optional<std::optional<std::pair<double, double>>>> m_extents;
};
