/*
 * Builds one table of every settings register from the group forms and the PID write's register
 * list, sorted by register, and answers lookups against it. Each form's base register comes from
 * the parameter-map group its window column points at, and a field's register is that base plus
 * its window row minus one. all() builds the table on its first call and keeps it in a
 * function-local static, so the pointers find() hands out stay valid for the rest of the run.
 */
#include "setup/SettingsRegisters.h"

#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"
#include "setup/GroupForm.h"
#include "setup/ParameterSheet.h"

#include <algorithm>

namespace SettingsRegisters {
namespace {

// Skipped while building; the header names this register auto tuning start.
constexpr int kAutoTuningStart = 306;

SettingsRegister entry(int reg, int code)
{
    const ParameterMap::Cell cell = ParameterMap::cellOf(reg);
    return {reg, ParameterSheet::name(cell.column, cell.row), code, cell.column, cell.row};
}

QList<SettingsRegister> build()
{
    QList<SettingsRegister> out;
    const QList<const GroupForm*> forms{&GroupForms::input(),   &GroupForms::output(),     &GroupForms::alarm(),
                                        &GroupForms::control(), &GroupForms::autoTuning(), &GroupForms::setValue()};
    for (const GroupForm* form : forms) {
        // Window columns come in name/value pairs, so (column + 1) / 2 - 1 gives the zero-based
        // group: columns 3 and 4 both give group 1.
        const int base = ParameterMap::groups()[(form->windowColumn + 1) / 2 - 1].base;
        for (int i = 0; i < form->fields.size(); ++i) {
            // Window rows count from 1, so row 1 is the base itself: a base of 600 and row 11 give
            // register 610.
            const int reg = base + form->fields[i].windowRow - 1;
            if (reg == kAutoTuningStart)
                continue;
            // Fields from firstFollowUp on take the range request instead of the form's own; a
            // negative firstFollowUp means no field does.
            const bool followUp = form->firstFollowUp >= 0 && i >= form->firstFollowUp;
            out << entry(reg, followUp ? RequestCode::kWriteInputRange : form->requestCode);
        }
    }
    for (int reg : RequestCode::registers(RequestCode::kWritePid))
        out << entry(reg, RequestCode::kWritePid);
    // The sort puts the PID registers in among the group ones, so all() keeps the register order
    // its header promises.
    std::sort(out.begin(), out.end(),
              [](const SettingsRegister& a, const SettingsRegister& b) { return a.reg < b.reg; });
    return out;
}

} // namespace

const QList<SettingsRegister>& all()
{
    static const QList<SettingsRegister> registers = build();
    return registers;
}

const SettingsRegister* find(int reg)
{
    // A linear search over the table; the first entry with the register wins, and nullptr means
    // the table lacks it.
    for (const SettingsRegister& r : all())
        if (r.reg == reg)
            return &r;
    return nullptr;
}

bool isRange(int reg)
{
    const QList<int>& range = RequestCode::registers(RequestCode::kWriteInputRange);
    return range.contains(reg);
}

} // namespace SettingsRegisters
