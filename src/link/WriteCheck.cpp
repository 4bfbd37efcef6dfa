#include "link/WriteCheck.h"

#include "protocol/FrameCodec.h"
#include "protocol/MeterDecimals.h"

#include <cmath>

namespace WriteCheck {
namespace {

QString shown(qint64 registerValue, int decimals)
{
    return mdlVZ3::scaledValueText(double(registerValue), decimals);
}

} // namespace

QList<std::pair<qint64, qint64>> allowedRegisterValues(const Value& value)
{
    const qint64 lowest = mdlVZ3::kReadBackLowest;
    const qint64 highest = mdlVZ3::kReadBackHighest;
    if (value.limits.isEmpty())
        return {{lowest, highest}};
    // Limits are written with no more decimals than the field has; the margin only absorbs the
    // binary fractions of numbers like 999.9.
    const double scale = std::pow(10.0, qBound(0, value.decimals, 15));
    QList<std::pair<qint64, qint64>> out;
    for (const Range& r : value.limits) {
        const qint64 low = qMax(lowest, qint64(std::ceil(r.low * scale - 1e-6)));
        const qint64 high = qMin(highest, qint64(std::floor(r.high * scale + 1e-6)));
        if (low <= high)
            out.append({low, high});
    }
    return out;
}

std::optional<QString> refusal(const QList<Value>& values)
{
    for (const Value& v : values) {
        const QList<std::pair<qint64, qint64>> allowed = allowedRegisterValues(v);
        bool fits = false;
        QStringList ranges;
        for (const auto& [low, high] : allowed) {
            fits = fits || (v.registerValue >= low && v.registerValue <= high);
            ranges << (low == high ? shown(low, v.decimals)
                                   : shown(low, v.decimals) + QStringLiteral(" ~ ") + shown(high, v.decimals));
        }
        if (fits)
            continue;
        // The range on a line of its own, so that a message box does not break it apart.
        const QString allowedText = ranges.isEmpty() ? QStringLiteral("none") : ranges.join(QStringLiteral(", "));
        return QStringLiteral("%1: %2 cannot be written.\nAllowed: %3")
            .arg(v.field, shown(v.registerValue, v.decimals), allowedText);
    }
    return std::nullopt;
}

} // namespace WriteCheck
