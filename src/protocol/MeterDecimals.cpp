#include "protocol/MeterDecimals.h"

#include <cmath>

namespace mdlVZ3 {

int DecimalPlaces(int inp, int unit, int dpp)
{
    if (inp >= 30)
        return dpp;
    if (unit != 0)
        return inp == 20 ? 1 : 0;
    switch (inp) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 11:
    case 20:
    case 21:
        return 1;
    default:
        return 0;
    }
}

QString ValueFormat(int d)
{
    if (d < 1)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(d, u'0');
}

QString scaledValueText(double value, int d)
{
    // A damaged DP-P register must not turn one value into thousands of digits.
    const int decimals = qBound(0, d, 15);
    QString text = QString::number(value / std::pow(10.0, decimals), 'f', decimals);
    // "-0.0" is what printf makes of a small negative; the meters' own displays show no sign on zero.
    bool allZero = true;
    for (QChar c : text)
        if (c != u'-' && c != u'0' && c != u'.')
            allZero = false;
    if (allZero && text.startsWith(u'-'))
        text.remove(0, 1);
    return text;
}

} // namespace mdlVZ3
