/*
 * Describes six parameter group dialogs as plain data and turns their field texts into register
 * values for one write. Each form lists its fields in register order with a scale. fieldValue
 * reads a text's leading number and scales and rounds it, or takes a word's index in the field's
 * choices. buildGroupWrite splits those values between the main and follow-up lists at
 * firstFollowUp. groupWriteValues produces the same values with their decimals for WriteCheck, and
 * adds the allowed runs of a numeric list only where the operator changed the text. The display
 * decimals m used by all of these come from formDecimals.
 */
#include "setup/GroupForm.h"

#include "protocol/MeterDecimals.h"
#include "protocol/RequestCode.h"
#include "setup/ParameterSheet.h"
#include "shared/NumberText.h"

#include <cmath>

namespace GroupForms {
namespace {

// Each whole number from first to last inclusive as text; numbers(0, 3) gives "0", "1", "2", "3",
// and first > last gives an empty list.
QStringList numbers(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::number(i);
    return out;
}

// A typed numeric field; it has no choices, so the change check gives it no limits.
GroupField number(const char* control, const char* shortLabel, const char* longLabel, int row, FieldScale scale)
{
    return {QString::fromLatin1(control),
            QString::fromLatin1(shortLabel),
            QString::fromLatin1(longLabel),
            row,
            FieldKind::Number,
            scale,
            {}};
}

// A drop-down field. For a Whole-scaled list the choices, in their given order, also become the
// allowed runs checked when the text is changed.
GroupField combo(const char* control, const char* shortLabel, const char* longLabel, int row, FieldScale scale,
                 QStringList choices)
{
    return {QString::fromLatin1(control),
            QString::fromLatin1(shortLabel),
            QString::fromLatin1(longLabel),
            row,
            FieldKind::Combo,
            scale,
            std::move(choices)};
}

// A word list: the register value is the chosen word's index in ParameterSheet::words(reg), so
// that list's order is the code order.
GroupField coded(const char* control, const char* shortLabel, const char* longLabel, int row, int reg)
{
    return combo(control, shortLabel, longLabel, row, FieldScale::Words, ParameterSheet::words(reg));
}

} // namespace

const GroupForm& input()
{
    using S = FieldScale;
    // Built once on first call and shared afterwards. The INP choices are the codes of the INP
    // sheet's rows. Firstfollowup 2 sends FR-H through B.OUT (eight values) to the follow-up list,
    // and true takes the decimals from this form's own INP, UNIT and DP-P texts.
    static const GroupForm f{"frmVZ3_P_IN",
                             "Input Group Setting",
                             14,
                             RequestCode::kWriteInputType,
                             {
                                 combo("cmbINP", "INP", "Input Signal", 11, S::Whole,
                                       numbers(1, 13) + QStringList{"20", "21", "30", "32", "33"}),
                                 coded("cmbUNIT", "UNIT", "Range Unit", 12, 611),
                                 number("txtFRH", "FR-H", "High Limit", 13, S::Display),
                                 number("txtFRL", "FR-L", "Low Limit", 14, S::Display),
                                 combo("cmbDPP", "DP-P", "Decimal Point", 15, S::Whole, numbers(0, 3)),
                                 number("txtSLH", "SL-H", "Maximum on scale", 16, S::Display),
                                 number("txtSLL", "SL-L", "Minimum on scale", 17, S::Display),
                                 number("txtFILT", "FILT", "PV Filter", 18, S::Whole),
                                 number("txtBIAS", "BIAS", "PV Bias", 19, S::Display),
                                 coded("cmbBOUT", "B.OUT", "Burn-out", 20, 619),
                             },
                             2,
                             true};
    return f;
}

const GroupForm& output()
{
    using S = FieldScale;
    // No follow-up index and no own decimals: all nine values go in the main list, and Display
    // fields scale with the map's display decimals.
    static const GroupForm f{
        "frmVZ3_P_OUT",
        "Output Group Setting",
        14,
        RequestCode::kWriteOutput,
        {
            combo("cmbOUT", "OUT", "Out Signal", 1, S::Whole, numbers(0, 12)),
            coded("cmbOACT", "O.ACT", "Out Operation", 2, 601),
            number("txtCT", "CT", "Cycle Time", 3, S::Whole),
            number("txtCTC", "CTC", "Cooling Cycle Time", 4, S::Whole),
            number("txtHYS", "HYS", "Hysteresis", 5, S::Display),
            number("txtPO", "PO", "Output volume when input disconnection output 1", 6, S::Tenths),
            number("txtPOC", "POC", "Output volume when input disconnection output 2", 7, S::Tenths),
            number("txtOLH", "OL-H", "Maximum value of output", 8, S::Tenths),
            number("txtOLL", "OL-L", "Minimum value of output", 9, S::Tenths),
        }};
    return f;
}

const GroupForm& alarm()
{
    using S = FieldScale;
    // Window rows need not be consecutive; rows 13 and 16 of column 10 are not read. The AlarmType
    // fields are scaled Whole, so their leading number is written.
    static const GroupForm f{"frmVZ3_P_ALM",
                             "Alarm Group Setting",
                             10,
                             RequestCode::kWriteAlarm,
                             {
                                 {"lblA1TY", "A1TY", "Alarm 1 Type", 11, FieldKind::AlarmType, S::Whole, {}},
                                 {"lblA2TY", "A2TY", "Alarm 2 Type", 12, FieldKind::AlarmType, S::Whole, {}},
                                 number("txtA1DB", "A1DB", "Alarm 1 Dead Band", 14, S::Whole),
                                 number("txtA2DB", "A2DB", "Alarm 2 Dead Band", 15, S::Whole),
                                 number("txtAL1", "AL-1", "Alarm 1 Point", 17, S::Display),
                                 number("txtAL2", "AL-2", "Alarm 2 Point", 18, S::Display),
                             }};
    return f;
}

const GroupForm& control()
{
    using S = FieldScale;
    static const GroupForm f{"frmVZ3_P_Control",
                             "Control Group Setting",
                             4,
                             RequestCode::kWriteControl,
                             {
                                 coded("cmbZONE", "ZONE", "Zone Control", 3, 102),
                                 coded("cmbFUZY", "FUZY", "Fuzzy Control", 4, 103),
                                 coded("cmbDIS", "DIS", "External Contact Input", 7, 106),
                                 number("txtUPRT", "UP.RT", "Initial Increasing Temperature", 9, S::Whole),
                                 number("txtDNRT", "DN.RT", "Initial Decreasing Temperature", 10, S::Whole),
                                 coded("cmbRTMU", "RTMU", "Time Unit", 11, 110),
                             }};
    return f;
}

const GroupForm& autoTuning()
{
    // AT takes one of the words of register 306 as its index, or a typed number as it stands.
    static const GroupForm f{
        "frmVZ3_P_AT",
        "Auto Tuning Group Setting",
        8,
        RequestCode::kWriteAutoTuning,
        {
            coded("cmbATM", "AT.M", "Auto Tuning Mode", 6, 305),
            combo("cmbAT", "AT", "Auto Tuning Start", 7, FieldScale::WordsOrNumber, ParameterSheet::words(306)),
        }};
    return f;
}

const GroupForm& setValue()
{
    using S = FieldScale;
    // The long labels are empty. SV.NO is a numeric list, so a changed value must be 1, 2 or 3.
    static const GroupForm f{"frmVZ3_P_SV",
                             "Set Value Group",
                             8,
                             RequestCode::kWriteSetValues,
                             {
                                 combo("cmbSV_No", "SV.NO", "", 1, S::Whole, numbers(1, 3)),
                                 number("txtSV1", "SV1", "", 2, S::Display),
                                 number("txtSV2", "SV2", "", 3, S::Display),
                                 number("txtSV3", "SV3", "", 4, S::Display),
                             }};
    return f;
}

} // namespace GroupForms

int scaledWholeNumber(double v, int decimals)
{
    // Decimals are clamped to 0..15, so a negative count scales by 1. For example, 2.25 with 1
    // decimal gives exactly 22.5, which rounds to the even 22.
    const double product = v * std::pow(10.0, qBound(0, decimals, 15));
    return NumberText::roundHalfEven(std::nearbyint(product * 1e6) / 1e6);
}

QStringList startingTexts(const GroupForm& form, const ParameterTexts& window)
{
    // Each field yields exactly one text, in field order, so index i of the result lines up with
    // form.fields[i] as every function below expects.
    QStringList out;
    for (const GroupField& f : form.fields)
        out << window.text(form.windowColumn, f.windowRow);
    return out;
}

int formDecimals(const GroupForm& form, const QStringList& texts, const ParameterMap& map)
{
    // Forms other than input use the decimals the parameter map currently holds.
    if (!form.decimalsFromOwnFields)
        return ParameterSheet::displayDecimals(map);
    // A field that is absent leaves its value at 0. texts.value(i) is empty past the end of the
    // list, which also reads as 0.
    int inp = 0, unit = 0, dpp = 0;
    for (int i = 0; i < form.fields.size(); ++i) {
        const QString& reg = form.fields[i].shortLabel;
        if (reg == u"INP")
            inp = NumberText::wholeNumber(texts.value(i));
        else if (reg == u"UNIT")
            unit = fieldValue(form.fields[i], texts.value(i), 0);
        else if (reg == u"DP-P")
            dpp = NumberText::wholeNumber(texts.value(i));
    }
    // The decimals follow the texts being edited, not the meter's stored registers.
    return mdlVZ3::DecimalPlaces(inp, unit, dpp);
}

int fieldValue(const GroupField& field, const QString& text, int m)
{
    // Examples: Tenths "12.35" gives 123.5, which rounds to 124. Display with m 2 turns "-1.5"
    // into -150.
    const double v = NumberText::leadingNumber(text);
    switch (field.scale) {
    case FieldScale::Whole:
        return NumberText::roundHalfEven(v);
    case FieldScale::Tenths:
        return scaledWholeNumber(v, 1);
    case FieldScale::Display:
        return scaledWholeNumber(v, m);
    case FieldScale::Words:
    case FieldScale::WordsOrNumber: {
        // indexOf is an exact, case-sensitive match, so a word with an extra space is not found.
        const int code = int(field.choices.indexOf(text));
        if (code >= 0)
            return code;
        // Words falls back to code 0; WordsOrNumber falls back to the rounded leading number, so
        // "5" gives 5.
        return field.scale == FieldScale::Words ? 0 : NumberText::roundHalfEven(v);
    }
    }
    // Reached only when scale holds a value outside the enum.
    return 0;
}

PlacedWrite buildGroupWrite(const GroupForm& form, const QStringList& texts, int m)
{
    PlacedWrite w;
    w.code = form.requestCode;
    for (int i = 0; i < form.fields.size(); ++i) {
        const int value = fieldValue(form.fields[i], texts.value(i), m);
        // With firstFollowUp -1, every value goes to values. Otherwise the split is by position,
        // so the field order decides which request list a value lands in.
        if (form.firstFollowUp >= 0 && i >= form.firstFollowUp)
            w.followUpValues << value;
        else
            w.values << value;
    }
    return w;
}

int fieldDecimals(const GroupField& field, int m)
{
    switch (field.scale) {
    case FieldScale::Tenths:
        return 1;
    case FieldScale::Display:
        return m;
    default:
        // Whole, Words and WordsOrNumber values are whole codes.
        return 0;
    }
}

namespace {

/// The choices of a numeric list as runs of consecutive numbers ("1".."13", "20", "21" ...).
QList<WriteCheck::Range> choiceRanges(const QStringList& choices)
{
    QList<WriteCheck::Range> out;
    for (const QString& c : choices) {
        const double v = NumberText::leadingNumber(c);
        // A value one above the last run's high extends that run; anything else starts a new one.
        // INP's list gives 1–13, 20–21, 30 and 32–33, and an unsorted list only yields more runs.
        if (!out.isEmpty() && out.last().high + 1 == v)
            out.last().high = v;
        else
            out.append({v, v});
    }
    return out;
}

} // namespace

QList<WriteCheck::Value> groupWriteValues(const GroupForm& form, const QStringList& texts, const QStringList& starting,
                                          int m)
{
    QList<WriteCheck::Value> out;
    for (int i = 0; i < form.fields.size(); ++i) {
        const GroupField& f = form.fields[i];
        // Every field is included with its register value and decimals; limits start empty.
        WriteCheck::Value v{f.shortLabel, fieldValue(f, texts.value(i), m), fieldDecimals(f, m), {}};
        // Word combos already yield an index, so only Whole-scaled combos get their choices as
        // limits.
        const bool numericList = f.kind == FieldKind::Combo && f.scale == FieldScale::Whole;
        // Texts are compared as strings, so retyping "5" as "05" counts as a change and brings the
        // limits in.
        if (numericList && texts.value(i) != starting.value(i))
            v.limits = choiceRanges(f.choices);
        out << v;
    }
    return out;
}

std::optional<QString> groupWriteRefusal(const GroupForm& form, const QStringList& texts, const QStringList& starting,
                                         int m)
{
    // Builds the checked values the same way the write is built, so the refusal and the placed
    // write agree field by field.
    return WriteCheck::refusal(groupWriteValues(form, texts, starting, m));
}
