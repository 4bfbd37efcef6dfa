#pragma once

/// Values the viewer's parts agree on; no behaviour.

/// Marks a point without a value: the chart draws nothing there, the data list shows an empty cell.
inline constexpr double NoValue = 1e108;

/// A value field holding exactly this number is stored as NoValue.
inline constexpr double kMissingFieldValue = 1e308;

/// How the X labels of the selected samples are written.
enum class XLabelFormat { DateTime, Time, ElapsedTime };

/// How several files share the X axis: each sample at its own date and time, or different days laid
/// over one another by the time of day.
enum class XLayout { ByTime, ByTimeOfDay };
