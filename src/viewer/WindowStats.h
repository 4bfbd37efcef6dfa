#pragma once
#include "viewer/SelectedRange.h"

/// The numbers of one series of one file over the time window: the selected samples that hold a
/// value (a point without one is no sample). Knows no window.
struct SeriesStats {
    qsizetype samples = 0;
    double min = 0, max = 0, mean = 0, first = 0, last = 0; ///< meaningful when samples > 0
    qsizetype minIndex = -1, maxIndex = -1;                 ///< store indices of the first minimum and maximum
};

namespace WindowStats {

/// series in the chart's order: 0 PV, 1 SV, 2 MV.
SeriesStats compute(const SelectedRange& range, int series);

} // namespace WindowStats
