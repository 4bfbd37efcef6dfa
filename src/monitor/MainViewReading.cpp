/*
 * Builds the single-meter view's reading. readMeterRow copies one meter's value texts and lamps.
 * readMainView runs it over every roster entry with the selected address, so the last match
 * decides. It then adds the printer-key states and the speed from the parameter map, which are
 * filled even when no row matched.
 */
#include "monitor/MainViewReading.h"

#include "meters/ParameterMap.h"
#include "meters/MeterData.h"

QString unitText(int inp, int unit)
{
    // Input types 1 to 29 take a temperature unit from the unit code. Type 30 shows volts. Any
    // other type, including 0 and negatives, shows millivolts.
    if (inp >= 1 && inp <= 29) {
        if (unit == 0)
            return QStringLiteral("℃");
        if (unit == 1)
            return QStringLiteral("℉");
        // Empty tells readMainView to keep the unit it already had.
        return {};
    }
    if (inp == 30)
        return QStringLiteral("V");
    return QStringLiteral("㎷");
}

MainViewReading readMeterRow(const MeterReading& reading)
{
    MainViewReading r;
    const MeterLamps& lamps = reading.lamps();
    r.meterFound = true;
    r.unitText = unitText(reading.raw(MeterReading::Inp), reading.raw(MeterReading::Unit));
    r.pvText = reading.pvText();
    r.svText = reading.svText();
    r.mvText = reading.mvText();
    r.al1 = lamps.alarms[0];
    r.al2 = lamps.alarms[1];
    r.at = lamps.at;
    r.printKey = lamps.run;
    r.out = lamps.out;
    r.sv2 = lamps.sv2;
    r.sv3 = lamps.sv3;
    r.errors = lamps.errors;
    return r;
}

MainViewReading readMainView(const MeterData& meters, const ParameterMap& parameters, int targetMeter)
{
    MainViewReading r;
    for (int i = 0; i < meters.size(); ++i) {
        if (meters.at(i).address != targetMeter)
            continue;
        // A unit code outside 0/1 keeps the unit shown so far, also the one an earlier matching row set.
        const QString keptUnit = r.unitText;
        r = readMeterRow(meters.at(i).reading);
        if (r.unitText.isEmpty())
            r.unitText = keptUnit;
    }
    // A register never read counts 0 through raw, so its key shows off.
    const auto positive = [&](int reg) { return parameters.raw(reg) > 0; };
    r.textKey = positive(502);
    r.listKey = positive(503);
    r.zoomKey = positive(505);
    const std::optional<qint64> speed = parameters.number(506);
    // The speed stays empty when register 506 was never read, instead of showing 0.
    r.speedText = speed ? QString::number(*speed) : QString();
    return r;
}
