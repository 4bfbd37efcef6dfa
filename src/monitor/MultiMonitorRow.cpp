/*
 * Maps one roster entry to the texts and flags a multi-monitor grid row shows, and names the grid
 * columns that are hidden.
 */
#include "monitor/MultiMonitorRow.h"

#include "meters/MeterData.h"

bool MultiMonitorColumns::hidden(int column)
{
    // Hides the model column, the third alarm column (FirstAlarm + 2 = 10) and mode columns 16 to
    // 21; column 22 (AT) stays visible.
    return column == Model || column == FirstAlarm + 2 || (column >= FirstMode && column <= FirstMode + 5);
}

MultiMonitorRow readMultiMonitorRow(const MeterData& meters, int row)
{
    using V = MeterReading;
    // row counts from 1, so row 1 reads roster index 0; the caller keeps row within 1 to size.
    const Meter& meter = meters.at(row - 1);
    const MeterReading& reading = meter.reading;
    const MeterLamps& lamps = reading.lamps();
    const auto text = [&](V::Value v) { return reading.has(v) ? QString::number(reading.raw(v)) : QString(); };

    MultiMonitorRow r;
    r.comState = linkStateText(meter.link);
    r.pv = reading.pvText();
    r.sv = reading.svText();
    r.mv = reading.mvText();
    r.pidNo = QString::number(reading.raw(V::Pidno));
    r.alarms = lamps.alarms;
    r.errors = lamps.errors;
    // The first mode, AUT/MAN, has no lamp bit and stays false.
    r.modes = {false, lamps.jc, lamps.minus, lamps.run, lamps.prog, lamps.wait, lamps.at};
    for (int i = 0; i < 5; ++i)
        r.keyValues[i] = text(V::Value(V::Print + i));
    r.keys[0] = lamps.run;
    // Key 0 follows the RUN lamp; the other four light when their register is above 0.
    for (int i = 1; i < 5; ++i)
        r.keys[i] = reading.raw(V::Value(V::Print + i)) > 0;
    r.speed = text(V::Spd);
    return r;
}
