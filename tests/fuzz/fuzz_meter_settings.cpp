// A meter settings file is written by people as well as by VZ3: whatever it holds, reading it ends with
// settings or a line-numbered reason; settings it gives are written back as a file that reads the same;
// comparing them with a meter and planning their writes stays within the registers the file holds and
// never builds a frame with a value four hexadecimal digits cannot carry.
#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"
#include "setup/MeterSettings.h"
#include "setup/RestorePlan.h"
#include "setup/SettingsDiff.h"
#include "setup/SettingsRegisters.h"

#include <cstddef>
#include <cstdint>

namespace {

ParameterMap jMeter()
{
    ParameterMap m;
    for (const SettingsRegister& r : SettingsRegisters::all())
        m.set(r.reg, 0);
    for (const auto& [reg, v] : {std::pair{610, 3},
                                 {614, 1},
                                 {612, 9999},
                                 {613, -1999},
                                 {615, 9999},
                                 {616, -1999},
                                 {301, 1500},
                                 {318, 4000},
                                 {328, 9999}})
        m.set(reg, v);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const MeterSettingsFile::ReadResult read = MeterSettingsFile::parse(text.split(u'\n'));
    if (!read.settings) {
        if (!read.error.startsWith(QStringLiteral("line ")) && !read.error.startsWith(QStringLiteral("not a meter"))
            && !read.error.startsWith(QStringLiteral("the file holds")))
            __builtin_trap();
        return 0;
    }
    const MeterSettings& s = *read.settings;
    for (auto it = s.values.begin(); it != s.values.end(); ++it)
        if (!SettingsRegisters::find(it.key()))
            __builtin_trap();

    MeterSettings written = s;
    written.saved = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    const MeterSettingsFile::ReadResult again = MeterSettingsFile::parse(MeterSettingsFile::lines(written));
    if (!again.settings || again.settings->values != s.values)
        __builtin_trap();

    const ParameterMap meter = jMeter();
    const QList<SettingsDifference> rows = SettingsDiff::differences(meter, s);
    (void)SettingsDiff::setupChange(meter, s, 2);
    (void)SettingsDiff::unholdable(s);
    const QList<int> ticks = SettingsDiff::defaultTicks(rows);
    for (const RestoreStep& step : RestorePlan::steps(ticks)) {
        for (int reg : step.registers)
            if (!s.values.contains(reg) || !ticks.contains(reg))
                __builtin_trap();
        const PlacedWrite w = RestorePlan::write(step, meter, s);
        for (int v : w.values + w.followUpValues)
            if (v < -32768 || v > 65535)
                __builtin_trap();
    }
    return 0;
}
