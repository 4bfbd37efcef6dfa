/*
 * Turns the viewer's settings cells into the chart's axis ranges and title, and turns X values and
 * numbers into the cursor read-out. startupScales and rebuildScales both go through rangeOfCells,
 * which builds on typedRange's plain reading of two cells.
 */
#include "viewer/ChartPlan.h"

#include "shared/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChartPlan {

QString xAxisTitle(XLabelFormat format)
{
    switch (format) {
    case XLabelFormat::Time:
        return QStringLiteral("Time");
    case XLabelFormat::ElapsedTime:
        return QStringLiteral("Elapsed Time");
    case XLabelFormat::DateTime:
        break;
    }
    // DateTime and any value outside the listed cases end here.
    return QStringLiteral("Date / Time");
}

AxisRange typedRange(const QString& min, const QString& max)
{
    return {NumberText::viewerNumber(min), NumberText::viewerNumber(max)};
}

AxisRange rangeOfCells(const QString& min, const QString& max)
{
    AxisRange r = typedRange(min, max);
    // Equal cells such as "5" and "5" give 5..6, so the axis never has zero width; a min above the
    // max is left as typed.
    if (r.min == r.max)
        r.max = r.min + 1;
    return r;
}

Scales startupScales(const std::optional<HsmSettings>& hsm)
{
    if (!hsm)
        return {};
    return {false, rangeOfCells(hsm->ScaleY1Min, hsm->ScaleY1Max), rangeOfCells(hsm->ScaleY2Min, hsm->ScaleY2Max),
            hsm->Header};
}

Scales rebuildScales(const HsmSettings& hsm)
{
    // Only ScaleY1Min decides automatic scaling; the other cells are not read then.
    if (hsm.ScaleY1Min.isEmpty()) {
        Scales s;
        s.automatic = true;
        return s;
    }
    return startupScales(hsm);
}

qint64 pointIndexAt(double xValue)
{
    if (!std::isfinite(xValue))
        return -1;
    // Clamping to half the qint64 maximum keeps the rounded value inside qint64 when it is
    // converted; std::round sends 2.5 to 3 and -2.5 to -3.
    constexpr double limit = double(std::numeric_limits<qint64>::max()) / 2;
    return qint64(std::round(std::clamp(xValue, -limit, limit)));
}

QString readoutNumber(double value, int decimals)
{
    // Decimals outside 0..15 are clamped, so -2 writes "0" style and 40 writes fifteen places.
    const QString fixed = QString::number(value, 'f', std::clamp(decimals, 0, 15));
    // As the axis labels: past a dozen characters (a value near 1E+307 has hundreds) the exponent form.
    return fixed.size() <= kMaxFixedReadout ? fixed : QString::number(value, 'G', 6);
}

} // namespace ChartPlan
