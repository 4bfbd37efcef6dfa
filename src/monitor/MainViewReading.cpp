#include "monitor/MainViewReading.h"

#include "protocol/MeterDecimals.h"
#include "link/MonitoringTable.h"
#include "link/ParameterMap.h"
#include "shared/NumberText.h"

namespace {

bool bitSet(int word, int bit)
{
    return (word & (1 << bit)) != 0;
}

} // namespace

QString UnitText(int inp, int unit)
{
    if (inp >= 1 && inp <= 29) {
        if (unit == 0)
            return QStringLiteral("℃");
        if (unit == 1)
            return QStringLiteral("℉");
        return {};
    }
    if (inp == 30)
        return QStringLiteral("V");
    return QStringLiteral("㎷");
}

MainViewReading ReadMeterRow(const MonitoringTable& monitoring, int row)
{
    using T = MonitoringTable;
    MainViewReading r;
    const auto whole = [&](int column) { return NumberText::wholeNumber(monitoring.cell(row, column)); };
    const auto number = [&](int column) { return NumberText::leadingNumber(monitoring.cell(row, column)); };
    const int inp = whole(T::ColInp);
    const int unit = whole(T::ColUnit);
    const int d = mdlVZ3::DecimalPlaces(inp, unit, whole(T::ColDpp));
    const int almsts = whole(T::ColAlmsts);
    const int errsts = whole(T::ColErrsts);
    const int modsts = whole(T::ColModsts);
    const double mv = number(T::ColMvout);
    const double svno = number(T::ColSvno);

    r.meterFound = true;
    r.unitText = UnitText(inp, unit);
    r.pvText = mdlVZ3::ScaledValueText(number(T::ColNpv), d);
    r.svText = mdlVZ3::ScaledValueText(number(T::ColNsv), d);
    r.mvText = mdlVZ3::ScaledValueText(mv, 1);
    r.al1 = bitSet(almsts, 0);
    r.al2 = bitSet(almsts, 1);
    r.at = bitSet(modsts, 0);
    r.printKey = bitSet(modsts, 8);
    r.out = mv > 0;
    r.sv2 = svno == 2;
    r.sv3 = svno == 3;
    r.errors = {bitSet(errsts, 0), bitSet(errsts, 1), bitSet(errsts, 2), bitSet(errsts, 3), bitSet(errsts, 8)};
    return r;
}

MainViewReading ReadMainView(const MonitoringTable& monitoring, const ParameterMap& parameters, int targetMeter)
{
    MainViewReading r;
    for (int row = 1; row <= monitoring.rowCount(); ++row) {
        if (NumberText::leadingNumber(monitoring.cell(row, MonitoringTable::ColAddress)) != targetMeter)
            continue;
        // A unit code outside 0/1 keeps the unit shown so far, also the one an earlier matching row set.
        const QString keptUnit = r.unitText;
        r = ReadMeterRow(monitoring, row);
        if (r.unitText.isEmpty())
            r.unitText = keptUnit;
    }
    const auto positive = [&](int reg) { return NumberText::leadingNumber(parameters.value(reg)) > 0; };
    r.textKey = positive(502);
    r.listKey = positive(503);
    r.zoomKey = positive(505);
    r.speedText = parameters.value(506);
    return r;
}
