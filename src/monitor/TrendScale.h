#pragma once
#include <QString>

/// The trend's primary (temperature) axis when the operator asks for it to follow the values: round
/// bounds at a 1-2-5 step, kept while the values stay inside and fill a fair part of them, so the
/// axis does not move with every sample. Knows nothing of the chart.
namespace TrendScale {

struct Range {
    double minimum = 0;
    double maximum = 100;
    bool operator==(const Range&) const = default;
};

/// The fixed range of the specified chart: 0 to 100.
inline constexpr Range kFixed{0, 100};
/// The smallest span the axis shows, so a steady value is not blown up to fill the chart.
inline constexpr double kMinimumSpan = 10;

/// Round bounds around low..high: about five steps of 1, 2 or 5 times a power of ten.
Range roundRange(double low, double high);
/// The range to show for values low..high when the axis shows current now: current while it holds
/// them and is at most three times the round range, else the round range.
Range rangeToShow(const Range& current, double low, double high);

inline constexpr const char* kTrendScaleName = "TrendScale.CFG";
/// Whether "Auto" was ticked when the program last ran; false (the fixed range) when not known.
bool loadAutoScale(const QString& cfgDir);
/// One line, "Auto" or "Fixed". False when the file could not be written.
bool saveAutoScale(const QString& cfgDir, bool automatic);

} // namespace TrendScale
