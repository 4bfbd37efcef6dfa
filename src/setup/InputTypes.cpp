/*
 * Holds the input-type reference table and the range texts that a chosen type fills in, as statics
 * built on first use. sheet() gives the rows for display. rangeOf looks the code up first among
 * the analog signals, whose texts ignore the unit, then among the sensors, where it picks the ℃ or
 * ℉ column.
 */
#include "setup/InputTypes.h"

#include <map>

namespace InputTypes {

const QList<SheetRow>& sheet()
{
    // Codes 14–19, 22–29 and 31 are absent, matching the INP choices of the input group.
    static const QList<SheetRow> rows{
        {"1", "K1", "-200  ∼ 1370"},
        {"2", "K2", "-199.9 ∼ 999.9"},
        {"3", "J", "-199.9 ∼ 999.9"},
        {"4", "E", "-199.9 ∼ 999.9"},
        {"5", "T", "-199.9 ∼ 400.0"},
        {"6", "R", "0 ∼ 1700"},
        {"7", "B", "0 ∼ 1800"},
        {"8", "S", "0 ∼ 1700"},
        {"9", "L", "-199.9 ∼ 900.0"},
        {"10", "N", "-200 ∼ 1300"},
        {"11", "U", "-199.9 ∼ 400.0"},
        {"12", "W", "0 ∼ 2300"},
        {"13", "Platinel II", "0 ∼ 1390"},
        {"20", "KSPt100", "-199.9 ∼ 500.0"},
        {"21", "Pt100", "-199.9 ∼ 640.0"},
        {"30", "1∼5V", "1∼5V"},
        {"32", "-10∼20mV", "-10∼20mV"},
        {"33", "0∼100mV", "0∼100mV"},
    };
    return rows;
}

std::optional<RangeTexts> rangeOf(int inp, const QString& unit)
{
    struct Sensor {
        // The high, low and decimal-point texts in ℃, then the same three in ℉.
        const char *hC, *lC, *dC, *hF, *lF, *dF;
    };
    static const std::map<int, Sensor> sensors{
        {1, {"1370", "-200", "0", "2500", "-300", "0"}},     {2, {"999.9", "-199.9", "1", "2300", "0", "0"}},
        {3, {"999.9", "-199.9", "1", "2300", "-300", "0"}},  {4, {"999.9", "-199.9", "1", "1800", "-300", "0"}},
        {5, {"400.0", "-199.9", "1", "750", "-300", "0"}},   {6, {"1700", "0", "0", "3100", "32", "0"}},
        {7, {"1800", "0", "0", "3300", "32", "0"}},          {8, {"1700", "0", "0", "3100", "32", "0"}},
        {9, {"900.0", "-199.9", "1", "1300", "-300", "0"}},  {10, {"1300", "-200", "0", "2400", "-300", "0"}},
        {11, {"400.0", "-199.9", "1", "750", "-300", "0"}},  {12, {"2300", "0", "0", "4200", "32", "0"}},
        {13, {"1390", "0", "0", "2500", "32", "0"}},         {20, {"500.0", "-199.9", "1", "999.9", "-199.9", "1"}},
        {21, {"640.0", "-199.9", "1", "1180", "-300", "0"}},
    };
    static const std::map<int, RangeTexts> analog{
        {30, {"5.000", "1.000", "100.0", "0.0", "1"}},
        {32, {"20.00", "-10.00", "100.0", "0.0", "1"}},
        {33, {"100.0", "0.0", "100.0", "0.0", "1"}},
    };
    // Analog codes are checked first and return their fixed texts whatever the unit.
    if (const auto a = analog.find(inp); a != analog.end())
        return a->second;
    const auto s = sensors.find(inp);
    // Codes missing from both maps, such as 14 or 31, give no range.
    if (s == sensors.end())
        return std::nullopt;
    const Sensor& r = s->second;
    // Sensor inputs are shown on their own range: the scale is the range.
    if (unit == QStringLiteral("℃"))
        return RangeTexts{r.hC, r.lC, r.hC, r.lC, r.dC};
    // Any unit other than exactly "℃" takes the ℉ column; inp 5 gives FR-H and SL-H "750", FR-L
    // and SL-L "-300", and DP-P "0".
    return RangeTexts{r.hF, r.lF, r.hF, r.lF, r.dF};
}

} // namespace InputTypes
