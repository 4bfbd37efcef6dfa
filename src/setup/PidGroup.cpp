/*
 * Keeps the PID dialog's rules apart from any widget. The row table gives each field's label,
 * decimals and fixed range. readSetup takes the output type, zone, display decimals and input
 * range from the map, and accepts checks single edits against these. At write time, buildPidWrite
 * flattens ARW and the three sets into one 27-value frame, and pidWriteValues names and limits the
 * same values so that WriteCheck can refuse the write.
 */
#include "setup/PidGroup.h"

#include "protocol/MeterDecimals.h"
#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"
#include "setup/GroupForm.h"
#include "setup/ParameterSheet.h"
#include "shared/NumberText.h"

#include <cmath>

namespace PidGroup {

const std::array<RowSpec, kRowsPerSet>& rows()
{
    // RP's 0..0 entry is never checked: accepts and pidWriteValues take RP's limits from the Setup
    // range instead.
    static const std::array<RowSpec, kRowsPerSet> r{{
        {"P", true, 0, 999.9},
        {"I", false, 0, 6000},
        {"D", false, 0, 6000},
        {"MR", true, -5, 105},
        {"Pc", true, 0, 999.9},
        {"Ic", false, 0, 6000},
        {"Dc", false, 0, 6000},
        {"DB", true, -100, 50},
        {"RP", false, 0, 0}, // limits from the meter's range
    }};
    return r;
}

Texts startingTexts(const ParameterTexts& window)
{
    Texts t;
    t.arw = window.text(4, 5);
    for (int s = 1; s <= kSets; ++s)
        for (int j = 0; j < rowsOf(s); ++j)
            t.sets[s - 1][j] = window.text(8, 10 * s + j + 1);
    return t;
}

Setup readSetup(const ParameterMap& map)
{
    const auto whole = [&map](int reg) { return ParameterSheet::wholeValue(map, reg); };
    Setup s;
    s.out = whole(600);
    s.zone = whole(102);
    s.m = ParameterSheet::displayDecimals(map);
    // Input types from 30 on use SL-L/SL-H (616/615); lower types use FR-L/FR-H (613/612).
    const bool analog = whole(610) >= 30;
    // Raw values are divided by 10^m, with m held to 0..15: with m = 1, a raw 4000 becomes 400.0.
    const double scale = std::pow(10.0, qBound(0, s.m, 15));
    s.rangeLow = double(map.raw(analog ? 616 : 613)) / scale;
    s.rangeHigh = double(map.raw(analog ? 615 : 612)) / scale;
    return s;
}

bool mrEnabled(int out, double i)
{
    return out >= 4 || i == 0;
}

bool coolingEnabled(int out)
{
    // Output types 0..3 have no cooling fields; negative types are treated as having them.
    return out < 0 || out > 3;
}

bool rpEnabled(int zone)
{
    return zone >= 1;
}

bool mrEnabledAfterIEdit(int out, double i)
{
    return out >= 4 ? false : i == 0;
}

bool accepts(const Setup& setup, const Texts& texts, int set, Row row, const QString& newText)
{
    const double v = NumberText::leadingNumber(newText);
    if (row != RP) {
        const RowSpec& spec = rows()[row];
        return v >= spec.low && v <= spec.high;
    }
    // Set 3 has no reference point, so an RP edit for it is always refused.
    if (set != 1 && set != 2)
        return false;
    double lower = setup.rangeLow;
    double upper = setup.rangeHigh;
    // The first reference point never passes the second.
    if (set == 1) {
        const double other = NumberText::leadingNumber(texts.sets[1][RP]);
        if (other < upper)
            upper = other;
    } else {
        const double other = NumberText::leadingNumber(texts.sets[0][RP]);
        if (other > lower)
            lower = other;
    }
    // For example, with a range of 0..400 and set 2's RP at 250, set 1's RP may take 0..250.
    return v >= lower && v <= upper;
}

bool acceptsArw(const QString& newText)
{
    const double v = NumberText::leadingNumber(newText);
    return v >= kArwLow && v <= kArwHigh;
}

PlacedWrite buildPidWrite(const Texts& texts, int m)
{
    PlacedWrite w;
    w.code = RequestCode::kWritePid;
    const auto value = [](const QString& text, int decimals) {
        return scaledWholeNumber(NumberText::leadingNumber(text), decimals);
    };
    // ARW is written with one decimal and each set's RP with the display decimals m; the other
    // rows are whole or have one decimal, as their spec says.
    w.values << value(texts.arw, 1);
    for (int s = 1; s <= kSets; ++s)
        for (int j = 0; j < rowsOf(s); ++j)
            w.values << value(texts.sets[s - 1][j], j == RP ? m : (rows()[j].tenths ? 1 : 0));
    return w;
}

QList<WriteCheck::Value> pidWriteValues(const Texts& texts, const Texts& starting, const Setup& setup)
{
    const QList<int> registers = buildPidWrite(texts, setup.m).values;
    QList<WriteCheck::Value> out;
    // ARW starts without limits and gets two allowed ranges only when edited: 0 alone, or 50..200.
    WriteCheck::Value arw{QStringLiteral("ARW"), registers.value(0), 1, {}};
    if (texts.arw != starting.arw)
        arw.limits = {{0, 0}, {kArwLow, kArwHigh}};
    out << arw;
    // k walks the frame after ARW, so each name lines up one to one with buildPidWrite's values.
    int k = 1;
    for (int s = 1; s <= kSets; ++s) {
        for (int j = 0; j < rowsOf(s); ++j, ++k) {
            const RowSpec& spec = rows()[j];
            WriteCheck::Value v{QString::number(s) + u'.' + spec.label,
                                registers.value(k),
                                j == RP ? setup.m : (spec.tenths ? 1 : 0),
                                {}};
            // Untouched fields carry no limits, so a value the meter already held passes even when
            // it lies outside the range.
            if (texts.sets[s - 1][j] != starting.sets[s - 1][j]) {
                if (j != RP) {
                    v.limits = {{spec.low, spec.high}};
                } else {
                    // As while editing: the first reference point never passes the second.
                    double low = setup.rangeLow, high = setup.rangeHigh;
                    const double other = NumberText::leadingNumber(texts.sets[s == 1 ? 1 : 0][RP]);
                    if (s == 1 && other < high)
                        high = other;
                    if (s == 2 && other > low)
                        low = other;
                    v.limits = {{low, high}};
                }
            }
            out << v;
        }
    }
    return out;
}

std::optional<QString> pidWriteRefusal(const Texts& texts, const Texts& starting, const Setup& setup)
{
    return WriteCheck::refusal(pidWriteValues(texts, starting, setup));
}

} // namespace PidGroup
