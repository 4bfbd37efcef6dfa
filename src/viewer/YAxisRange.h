#pragma once
#include "viewer/ChartPlan.h"

#include <optional>
#include <utility>

class ViewerDocument;

/// The range of a value axis that is scaled from the data: the drawable values of the series shown
/// on it over each file's time window, widened as the chart widens them. Lets a dialog open on the
/// range in effect without asking the chart. Knows no widget.
namespace YAxisRange {

/// Lowest and highest drawable value of the series shown on the MV axis (secondary) or on the PV/SV
/// axis, as the chart is given them; nothing when none is drawn there.
std::optional<std::pair<double, double>> dataExtent(const ViewerDocument& document, bool secondary);

/// The axis' range as the chart scales it from the data.
ChartPlan::AxisRange scaledFromData(const ViewerDocument& document, bool secondary);

/// The range in effect: the fixed one the document shows, or the one scaled from the data.
ChartPlan::AxisRange inEffect(const ViewerDocument& document, bool secondary);

} // namespace YAxisRange
