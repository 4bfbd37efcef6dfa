/*
 * Guards readMainView behind a snapshot of its inputs. Each call gathers the selected address, the
 * raw values and known-bits of every matching roster row, and the four printer registers. It
 * compares them with the last snapshot and recomputes only when something differs. The snapshot is
 * replaced only when a reading is returned.
 */
#include "monitor/MainViewReader.h"

#include "meters/ParameterMap.h"
#include "meters/MeterData.h"

std::optional<MainViewReading> MainViewReader::readIfChanged(const MeterData& meters, const ParameterMap& parameters,
                                                             int targetMeter)
{
    Inputs now;
    now.targetMeter = targetMeter;
    for (int i = 0; i < meters.size(); ++i) {
        const Meter& m = meters.at(i);
        if (m.address != targetMeter)
            continue;
        Registers r;
        for (int v = 0; v < MeterReading::kValues; ++v) {
            const auto value = MeterReading::Value(v);
            r.raw[std::size_t(v)] = m.reading.raw(value);
            // The known bits let a value that turns from unread to read count as a change, even
            // when its raw number stays the same.
            if (m.reading.has(value))
                r.known |= 1u << v;
        }
        now.rows.push_back(r);
    }
    const int printerRegisters[] = {502, 503, 505, 506};
    for (std::size_t k = 0; k < now.printer.size(); ++k)
        now.printer[k] = parameters.number(printerRegisters[k]);
    if (m_last && *m_last == now)
        return std::nullopt;
    m_last = std::move(now);
    return readMainView(meters, parameters, targetMeter);
}
