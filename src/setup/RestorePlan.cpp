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
    static const QList<int> order{RequestCode::kWriteInputType, RequestCode::kWriteOutput,
                                  RequestCode::kWriteControl,   RequestCode::kWritePid,
                                  RequestCode::kWriteAlarm,     RequestCode::kWriteAutoTuning,
                                  RequestCode::kWriteSetValues};
    return order;
}

/// The group write a register belongs to; the range registers count with the input type's write.
int groupOf(int reg)
{
    const SettingsRegister* r = SettingsRegisters::find(reg);
    if (!r)
        return 0;
    return r->code == RequestCode::kWriteInputRange ? RequestCode::kWriteInputType : r->code;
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
            out << RestoreStep{RequestCode::kWritePrinterKey, regs};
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
    if (step.code == RequestCode::kWritePrinterKey) {
        w.addresses = {step.registers.value(0)};
        w.values = {value(step.registers.value(0))};
        return w;
    }
    for (int reg : RequestCode::registers(step.code))
        w.values << value(reg);
    if (step.code == RequestCode::kWriteInputType)
        for (int reg : RequestCode::registers(RequestCode::kWriteInputRange))
            w.followUpValues << value(reg);
    return w;
}

} // namespace RestorePlan
