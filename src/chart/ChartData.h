#pragma once
#include "ChartReduction.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

/// Long read-only columns lent to the chart by their owner instead of copied. The chart keeps owner
/// alive while it shows them and never writes to them; the owner does not change them either. The same
/// columns lent again with a larger count are the points shown and more (a file read on as it grows):
/// the chart then sums up only the new points.
struct ChartLentColumns {
    std::shared_ptr<const void> owner; ///< set: the chart reads these columns, not values and x
    std::vector<const double*> values; ///< [series] -> count numbers each
    const double* x = nullptr;         ///< count numbers, or null: X is the point index
    std::size_t count = 0;
    /// Set: each series has its own X and length (several files on one axis) and x and count are
    /// not read; series s is seriesCounts[s] points at seriesX[s].
    std::vector<SeriesX> seriesX;
    std::vector<std::size_t> seriesCounts;
    /// Given: whether each seriesX is ascending, as its owner found when it made them; the chart
    /// then does not read them to find out.
    std::vector<bool> seriesAscending;
};

/// The data of one chart: values per series and point; X positions and X labels per point, shared by
/// all series. Labels may be empty, then the X axis shows numbers.
struct ChartData {
    std::vector<std::vector<double>> values; ///< [series][point]
    std::vector<double> x;                   ///< [point]
    QStringList labels;                      ///< [point] or empty
    /// Labels worked out on demand instead of held, for long data: label of a point from 0 to the
    /// point count; when set, labels is not read. Only the labels in sight are asked for.
    std::function<QString(int)> labelOf;
    /// When its owner is set, values and x are not read.
    ChartLentColumns lent;
    /// Set: the X axis is seconds, ticked at round clock times and written by this (without labels).
    std::function<QString(double)> xText;

    std::size_t pointCount() const { return lent.owner ? lent.count : x.size(); }
    bool hasLabels() const { return labelOf ? pointCount() > 0 : !labels.isEmpty(); }
    QString label(int point) const
    {
        if (labelOf)
            return point >= 0 && std::size_t(point) < pointCount() ? labelOf(point) : QString();
        return labels.value(point);
    }
};
