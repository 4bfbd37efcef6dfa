#include "setup/RestorePlan.h"

#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"
#include "setup/MeterSettings.h"
#include "setup/SettingsRegisters.h"

#include <algorithm>

namespace RestorePlan {
namespace {

/// The groups in write order: the input group first, since every scaled value depends on it.
const QList<int>& groupOrder()
{
    static const QList<int> order{RequestCode::WriteInputType, RequestCode::WriteOutput, RequestCode::WriteControl,
                                  RequestCode::WritePid,       RequestCode::WriteAlarm,  RequestCode::WriteAutoTuning,
                                  RequestCode::WriteSetValues};
    return order;
}

/// The group write a register belongs to; the range registers count with the input type's write.
int groupOf(int reg)
{
    const SettingsRegister* r = SettingsRegisters::find(reg);
    if (!r)
        return 0;
    return r->code == RequestCode::WriteInputRange ? RequestCode::WriteInputType : r->code;
}

qint64 meterValue(const ParameterMap& map, int reg)
{
    return map.raw(reg);
}

} // namespace

QList<RestoreStep> steps(const QList<int>& ticked)
{
    QList<RestoreStep> out;
    for (int group : groupOrder()) {
        QList<int> regs;
        for (const SettingsRegister& r : SettingsRegisters::all())
            if (ticked.contains(r.reg) && groupOf(r.reg) == group)
                regs << r.reg;
        if (regs.isEmpty())
            continue;
        // A new input type always goes with its range write, so that the range follows it.
        const bool typeWrite = std::any_of(regs.begin(), regs.end(), SettingsRegisters::isInputSetup);
        if (regs.size() == 1 && !typeWrite)
            out << RestoreStep{RequestCode::WritePrinterKey, regs};
        else
            out << RestoreStep{group, regs};
    }
    return out;
}

PlacedWrite write(const RestoreStep& step, const ParameterMap& meter, const MeterSettings& file)
{
    const auto value = [&](int reg) {
        return int(step.registers.contains(reg) ? file.values.value(reg) : meterValue(meter, reg));
    };
    PlacedWrite w;
    w.code = step.code;
    if (step.code == RequestCode::WritePrinterKey) {
        w.addresses = {step.registers.value(0)};
        w.values = {value(step.registers.value(0))};
        return w;
    }
    for (int reg : RequestCode::registers(step.code))
        w.values << value(reg);
    if (step.code == RequestCode::WriteInputType)
        for (int reg : RequestCode::registers(RequestCode::WriteInputRange))
            w.followUpValues << value(reg);
    return w;
}

} // namespace RestorePlan
