#pragma once
#include <QString>

/// The decimals rule of a meter's PV and SV and the texts of scaled register values, the same in
/// every window and file, whatever the user's locale.
namespace mdlVZ3 {

/// Decimals of PV and SV from the input type, unit and decimal point setting.
int DecimalPlaces(int inp, int unit, int dpp);
/// "0" for d < 1, else "0." and d zeros.
QString ValueFormat(int d);
/// value / 10^d with exactly d decimals, at least one integer digit, no separators.
QString scaledValueText(double value, int d);

} // namespace mdlVZ3
