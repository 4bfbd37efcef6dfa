/*
 * Keeps the raw register values together with a bit mask of those that are known. update works out
 * the decimals, the scaled SV, PV and MV, and the lamp flags from the raw values. store only
 * writes a value, while set and setLeading call update after writing.
 */
#include "meters/MeterReading.h"

#include "protocol/MeterDecimals.h"

#include <cmath>

double scaledValue(qint64 raw, int decimals)
{
    // Decimals are held to 0..15: raw 1234 with 2 decimals gives 12.34; 20 counts as 15 and -1 as
    // 0.
    return double(raw) / std::pow(10.0, qBound(0, decimals, 15));
}

void MeterReading::set(Value v, std::optional<int> raw)
{
    if (raw) {
        store(v, *raw);
    } else {
        m_raw[v] = 0;
        // A forgotten register reads 0 and loses its bit, so has() returns false for it.
        m_known &= ~(1u << v);
    }
    update();
}

void MeterReading::store(Value v, int raw)
{
    // Registers past the enum are ignored, so setLeading drops any values beyond kValues.
    if (v < 0 || v >= kValues)
        return;
    m_raw[v] = raw;
    m_known |= 1u << v;
}

void MeterReading::update()
{
    const auto bit = [](int word, int b) { return (word & (1 << b)) != 0; };
    m_decimals = mdlVZ3::DecimalPlaces(m_raw[Inp], m_raw[Unit], m_raw[Dpp]);
    m_sv = scaledValue(m_raw[Nsv], m_decimals);
    m_pv = scaledValue(m_raw[Npv], m_decimals);
    // MV always uses one decimal: raw 505 gives 50.5.
    m_mv = scaledValue(m_raw[Mvout], 1);

    const int alm = m_raw[Almsts];
    const int err = m_raw[Errsts];
    const int mod = m_raw[Modsts];
    MeterLamps& l = m_lamps;
    for (int i = 0; i < 3; ++i)
        l.alarms[i] = bit(alm, i);
    // Error lamp i reads bit errorBits[i], so bits 4 to 7 of ERRSTS are not shown.
    const int errorBits[] = {0, 1, 2, 3, 8};
    for (int i = 0; i < 5; ++i)
        l.errors[i] = bit(err, errorBits[i]);
    l.at = bit(mod, 0);
    l.jc = bit(mod, 2);
    l.minus = bit(mod, 3);
    l.run = bit(mod, 8);
    l.prog = bit(mod, 9);
    l.wait = bit(mod, 13);
    l.out = m_raw[Mvout] > 0;
    l.sv2 = m_raw[Svno] == 2;
    l.sv3 = m_raw[Svno] == 3;
}

QString MeterReading::svText() const
{
    return mdlVZ3::scaledValueText(m_raw[Nsv], m_decimals);
}

QString MeterReading::pvText() const
{
    return mdlVZ3::scaledValueText(m_raw[Npv], m_decimals);
}

QString MeterReading::mvText() const
{
    return mdlVZ3::scaledValueText(m_raw[Mvout], 1);
}
