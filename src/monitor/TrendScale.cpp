/*
 * Works out the trend's auto-scaled temperature axis. roundRange snaps a value span to round
 * bounds. rangeToShow keeps the axis already shown unless the values leave it or it is too wide
 * for them. Also reads and writes whether auto-scaling is chosen.
 */
#include "monitor/TrendScale.h"

#include "shared/SettingsFile.h"

#include <QDir>
#include <cmath>

namespace TrendScale {
namespace {

double roundStep(double rough)
{
    // Rounds a rough step up to 1, 2 or 5 times its power of ten: 3.7 gives 5, 7 gives 10, and
    // 0.14 gives 0.2.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

const QString kAuto = QStringLiteral("Auto");

} // namespace

Range roundRange(double low, double high)
{
    if (high < low)
        std::swap(low, high);
    // Narrow spans widen about their centre. Values 20 to 22 become 16 to 26, the step is
    // roundStep(2) = 2, and the bounds stay 16 to 26.
    if (high - low < kMinimumSpan) {
        const double centre = (low + high) / 2;
        low = centre - kMinimumSpan / 2;
        high = centre + kMinimumSpan / 2;
    }
    const double step = roundStep((high - low) / 5);
    Range r{std::floor(low / step) * step, std::ceil(high / step) * step};
    if (r.maximum <= r.minimum)
        r.maximum = r.minimum + step;
    return r;
}

Range rangeToShow(const Range& current, double low, double high)
{
    // NaN or infinite extremes leave the axis as it is.
    if (!std::isfinite(low) || !std::isfinite(high))
        return current;
    const Range round = roundRange(low, high);
    const bool holds = current.minimum <= std::min(low, high) && std::max(low, high) <= current.maximum;
    // For current 0 to 100, values 20 to 60 (round 20 to 60, 40 wide, and 100 ≤ 120) keep the
    // axis. Values 21 to 23 (round 16 to 28, 12 wide) switch it.
    const bool fair = current.maximum - current.minimum <= 3 * (round.maximum - round.minimum);
    return holds && fair ? current : round;
}

bool loadAutoScale(const QString& cfgDir)
{
    const auto lines = SettingsFile::readLines(QDir(cfgDir).filePath(QLatin1String(kTrendScaleName)));
    // Only a first line that reads exactly Auto, surrounding spaces aside, turns auto-scaling on.
    return lines && !lines->isEmpty() && lines->first().trimmed() == kAuto;
}

bool saveAutoScale(const QString& cfgDir, bool automatic)
{
    QDir().mkpath(cfgDir);
    return SettingsFile::writeLines(QDir(cfgDir).filePath(QLatin1String(kTrendScaleName)),
                                    {automatic ? kAuto : QStringLiteral("Fixed")});
}

} // namespace TrendScale
