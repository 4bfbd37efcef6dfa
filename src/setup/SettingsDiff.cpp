/*
 * Compares a settings file with a meter by rebuilding what the group dialogs would write.
 * dialogsOf lays the file over the meter's map, fills each group form and the PID group from the
 * resulting "after" texts, and records by register the value each dialog would write and the check
 * it would apply. refusals and unholdable run those checks on the file's values, and differences
 * turns each changed register into a row with texts for the meter now and after the write.
 * setupChange, defaultTicks and settleTicks serve the confirmation and the tick list that follow.
 */
#include "setup/SettingsDiff.h"

#include "meters/ParameterMap.h"
#include "link/WriteCheck.h"
#include "protocol/RequestCode.h"
#include "setup/GroupForm.h"
#include "setup/MeterSettings.h"
#include "setup/ParameterSheet.h"
#include "setup/PidGroup.h"
#include "setup/SettingsRegisters.h"

#include <algorithm>
#include "shared/NumberText.h"

namespace SettingsDiff {
namespace {

// The raw register value. Every "differs" below means raw inequality through this helper, not a
// difference in the displayed text.
qint64 meterValue(const ParameterMap& map, int reg)
{
    return map.raw(reg);
}

/// The values a dialog would write for its fields, and how each is checked, by register.
struct DialogView {
    QMap<int, qint64> written;
    QMap<int, WriteCheck::Value> checked;
};

/// The group dialogs opened on the meter as it will stand ("after"), their fields showing what the
/// file sets, started from what the meter shows now.
DialogView dialogsOf(const ParameterMap& now, const ParameterMap& after)
{
    // Both maps are rendered as the sheet shows them. The fields take the "after" texts, and the
    // starting texts, against which the checks compare, come from the meter as it stands now.
    const ParameterTexts nowTexts = ParameterSheet::RefreshParameterGrid(now);
    const ParameterTexts afterTexts = ParameterSheet::RefreshParameterGrid(after);
    DialogView view;
    const QList<const GroupForm*> forms{&GroupForms::input(),   &GroupForms::output(),     &GroupForms::alarm(),
                                        &GroupForms::control(), &GroupForms::autoTuning(), &GroupForms::setValue()};
    for (const GroupForm* form : forms) {
        const QStringList texts = startingTexts(*form, afterTexts);
        const QStringList starting = startingTexts(*form, nowTexts);
        // One decimals count per form feeds both the checks and fieldValue, so the written value
        // and its check agree on scaling.
        const int m = formDecimals(*form, texts, after);
        const QList<WriteCheck::Value> checks = groupWriteValues(*form, texts, starting, m);
        // Two window columns per group: columns 1 and 2 give group index 0, and 3 and 4 give index
        // 1. The field's register is then base plus its row minus 1, so row 1 is the base register
        // itself.
        const int base = ParameterMap::groups()[(form->windowColumn + 1) / 2 - 1].base;
        for (int i = 0; i < form->fields.size(); ++i) {
            const int reg = base + form->fields[i].windowRow - 1;
            view.written[reg] = fieldValue(form->fields[i], texts.value(i), m);
            view.checked[reg] = checks.value(i);
        }
    }
    // The PID group is built apart from the forms. Its values and checks line up by position with
    // kWritePid's register list, and QMap assignment lets them replace any entry a form set for
    // the same register.
    const PidGroup::Texts texts = PidGroup::startingTexts(afterTexts);
    const PidGroup::Setup setup = PidGroup::readSetup(after);
    const QList<int> values = PidGroup::buildPidWrite(texts, setup.m).values;
    const QList<WriteCheck::Value> checks = PidGroup::pidWriteValues(texts, PidGroup::startingTexts(nowTexts), setup);
    const QList<int>& regs = RequestCode::registers(RequestCode::kWritePid);
    for (int k = 0; k < regs.size(); ++k) {
        view.written[regs[k]] = values.value(k);
        view.checked[regs[k]] = checks.value(k);
    }
    return view;
}

} // namespace

QMap<int, QString> refusals(const ParameterMap& meter, const MeterSettings& file)
{
    const ParameterMap after = file.laidOver(meter);
    const DialogView view = dialogsOf(meter, after);
    QMap<int, QString> out;
    for (auto it = file.values.begin(); it != file.values.end(); ++it) {
        const int reg = it.key();
        // Only values that would change are checked, so a value no dialog could produce passes
        // when the meter already holds it.
        if (it.value() == meterValue(meter, reg))
            continue; // not written
        WriteCheck::Value check = view.checked.value(reg);
        check.registerValue = it.value();
        // The dialog's own rule is tried first, and the round trip only when that passes. For
        // example, if the file holds 1234 and the field would write 1230, the message's first line
        // names the register and its second gives the reason, a split the Note column relies on.
        if (const auto why = WriteCheck::refusal({check})) {
            out[reg] = *why;
        } else if (view.written.value(reg) != it.value()) {
            // The dialog's field cannot stand for this value: it would write another one.
            const SettingsRegister* r = SettingsRegisters::find(reg);
            out[reg] = QStringLiteral("%1: %2 cannot be written.\nIts dialog writes %3 for it")
                           .arg(r ? r->name : QString::number(reg))
                           .arg(it.value())
                           .arg(view.written.value(reg));
        }
    }
    return out;
}

QMap<int, QString> unholdable(const MeterSettings& file)
{
    // A default map stands in for no meter at all, and clearing the limits drops the range checks.
    // What is left refuses only values no field can hold, and the written-value comparison made in
    // refusals is not done here.
    const ParameterMap blank;
    const DialogView view = dialogsOf(blank, file.laidOver(blank));
    QMap<int, QString> out;
    for (auto it = file.values.begin(); it != file.values.end(); ++it) {
        WriteCheck::Value check = view.checked.value(it.key());
        check.registerValue = it.value();
        check.limits.clear();
        if (const auto why = WriteCheck::refusal({check}))
            out[it.key()] = *why;
    }
    return out;
}

QList<SettingsDifference> differences(const ParameterMap& meter, const MeterSettings& file)
{
    const ParameterMap after = file.laidOver(meter);
    // The decimals are taken from each map separately, since the file may change them and the same
    // register is then shown with other decimals.
    const int mNow = ParameterSheet::displayDecimals(meter);
    const int mAfter = ParameterSheet::displayDecimals(after);
    const QMap<int, QString> refused = refusals(meter, file);
    // True when the file changes any input-setup register; only then are range rows marked as
    // following the type.
    const bool typeChanges = std::any_of(file.values.keyBegin(), file.values.keyEnd(), [&](int reg) {
        return SettingsRegisters::isInputSetup(reg) && file.values[reg] != meterValue(meter, reg);
    });
    QList<SettingsDifference> out;
    // Walks the register table, not the file, so rows come in table order and a file register
    // missing from the table is never listed.
    for (const SettingsRegister& r : SettingsRegisters::all()) {
        if (!file.values.contains(r.reg) || file.values[r.reg] == meterValue(meter, r.reg))
            continue;
        SettingsDifference d;
        d.reg = r.reg;
        d.name = r.name;
        d.meterValue = meterValue(meter, r.reg);
        d.fileValue = file.values[r.reg];
        d.meterText = ParameterSheet::displayText(meter, r.column, r.row, mNow);
        d.fileText = ParameterSheet::displayText(after, r.column, r.row, mAfter);
        if (refused.contains(r.reg))
            d.refusal = refused[r.reg];
        d.followsInputType = typeChanges && SettingsRegisters::isRange(r.reg);
        out << d;
    }
    return out;
}

std::optional<QString> setupChange(const ParameterMap& meter, const MeterSettings& file, int meterAddress)
{
    const ParameterMap after = file.laidOver(meter);
    // Each side is summarised as one string and compared as text, so a change in type, unit or
    // decimals alone yields the message.
    const auto setup = [](const ParameterMap& map) {
        const qint64 inp = map.raw(SettingsRegisters::kInputType);
        const QString unit = ParameterSheet::displayText(map, 14, 12, 0);
        const int m = ParameterSheet::displayDecimals(map);
        return QStringLiteral("input type %1, %2, %3 decimal%4")
            .arg(MeterSettingsFile::inputTypeText(inp), unit)
            .arg(m)
            .arg(m == 1 ? QString() : QStringLiteral("s"));
    };
    const QString before = setup(meter);
    const QString then = setup(after);
    if (before == then)
        return std::nullopt;
    return QStringLiteral("Meter %1 has %2; the file sets %3.\n"
                          "The input type is written first; after a pause the meter takes the file's range, "
                          "and every value with decimals is written as the file has it.")
        .arg(meterAddress)
        .arg(before, then);
}

QList<int> defaultTicks(const QList<SettingsDifference>& rows)
{
    QList<int> out;
    for (const SettingsDifference& d : rows)
        if (d.writable())
            out << d.reg;
    return out;
}

QList<int> settleTicks(const QList<SettingsDifference>& rows, const QList<int>& ticked)
{
    // Set when a writable input-setup row is ticked. Then every row marked followsInputType is
    // added even if unticked, and unwritable rows are dropped even if ticked. For example, a
    // ticked input type with an unticked range row gives both.
    bool setupTicked = false;
    for (const SettingsDifference& d : rows)
        setupTicked = setupTicked || (SettingsRegisters::isInputSetup(d.reg) && d.writable() && ticked.contains(d.reg));
    QList<int> out;
    for (const SettingsDifference& d : rows) {
        if (!d.writable())
            continue;
        if (ticked.contains(d.reg) || (setupTicked && d.followsInputType))
            out << d.reg;
    }
    return out;
}

} // namespace SettingsDiff
