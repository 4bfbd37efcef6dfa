/*
 * Describes the parameter sheet as plain data. A cell's register is its column group's base plus
 * its row, and that register picks the row's name, the name cell's shade and how the value cell is
 * decoded. Background and ink follow from the name, so an unnamed cell is always navy with yellow
 * text. displayText combines the name, decode and word tables with the meter's display decimals.
 * RefreshParameterGrid and sheetTexts fill every value column from it into ParameterTexts, a
 * 1-based array.
 */
#include "setup/ParameterSheet.h"

#include "protocol/MeterDecimals.h"
#include "meters/ParameterMap.h"
#include "shared/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

QString ParameterTexts::text(int column, int row) const
{
    // Out-of-range cells read as empty and are ignored on write, so row 0 or column 15 never touch
    // the array.
    if (column < 1 || column > 14 || row < 1 || row > 38)
        return {};
    return m_cells[row][column];
}

void ParameterTexts::setText(int column, int row, const QString& text)
{
    if (column >= 1 && column <= 14 && row >= 1 && row <= 38)
        m_cells[row][column] = text;
}

namespace ParameterSheet {
namespace {

int groupOf(int column)
{
    // Columns 1 and 2 give group 1; columns 13 and 14 give group 7.
    return (column + 1) / 2; // 1..7
}

int baseOf(int column)
{
    return ParameterMap::groups()[groupOf(column) - 1].base;
}

QStringList pidNames(int set, int count)
{
    static const QStringList labels{"P", "I", "D", "MR", "Pc", "Ic", "Dc", "DB", "RP"};
    QStringList out;
    for (int j = 0; j < count; ++j)
        out << QString::number(set) + u'.' + labels[j];
    return out;
}

/// Register -> name for every named row.
const std::map<int, QString>& names()
{
    static const std::map<int, QString> n = [] {
        std::map<int, QString> m;
        // Names consecutive registers starting at first: run(520, ...) names 520 YEAR through 525
        // SEC.
        const auto run = [&m](int first, const QStringList& list) {
            for (int i = 0; i < list.size(); ++i)
                m[first + i] = list[i];
        };
        run(1,
            {"NPV", "NSV", "NRSV", "S.SV", "MVOUT", "CH1OUT", "CH2OUT", "PIDNO", "ALMSTS", "STEPNO", "BRSEGT", "OUT1",
             "OUT2", "H1CM", "H2CM", "ADESTS", "ERRSTS", "MODSTS"});
        run(102, {"ZONE", "FUZY", "ARW"});
        m[106] = "DIS";
        run(108, {"UP.RT", "DN.RT", "RTMU"});
        run(300, {"SVNO", "SV1", "SV2", "SV3"});
        run(305, {"AT.M", "AT"});
        run(310, pidNames(1, 9));
        run(320, pidNames(2, 9));
        run(330, pidNames(3, 8));
        run(410, {"A1TY", "A2TY"});
        run(413, {"A1DB", "A2DB"});
        run(416, {"AL-1", "AL-2"});
        run(501, {"PRINT", "TEXT", "LIST", "FEED", "ZOOM", "SPD"});
        run(510, {"P-RS", "BPS", "PRI", "STP", "DLN", "ADR", "RP.T"});
        run(520, {"YEAR", "MON", "DAY", "HOUR", "MIN", "SEC"});
        run(600, {"OUT", "O.ACT", "CT", "CTC", "HYS", "PO", "POC", "OL-H", "OL-L"});
        run(610, {"INP", "UNIT", "FR-H", "FR-L", "DP-P", "SL-H", "SL-L", "FILT", "BIAS", "B.OUT"});
        return m;
    }();
    return n;
}

int registerOf(int column, int row)
{
    // Row 1 is the group's base register itself; row 38 is base + 37.
    return baseOf(column) + row - 1;
}

// Plain shows the stored integer, Decimals scales by the meter's display decimals, Tenths scales
// by one decimal, and Words picks an entry from words().
enum class Decode { Plain, Decimals, Tenths, Words };

/// The decoding table: registers that are not plain integers.
Decode decodeOf(int reg)
{
    static const std::map<int, Decode> table = [] {
        std::map<int, Decode> t;
        for (int r : {1, 2, 3, 4, 301, 302, 303, 318, 328, 416, 417, 418, 604, 612, 613, 615, 616, 618})
            t[r] = Decode::Decimals;
        for (int r : {104, 310, 313, 314, 317, 320, 323, 324, 327, 330, 333, 334, 337, 605, 606, 607, 608})
            t[r] = Decode::Tenths;
        for (int r : {102, 103, 106, 110, 305, 306, 510, 511, 512, 601, 611, 619})
            t[r] = Decode::Words;
        return t;
    }();
    const auto it = table.find(reg);
    // A register absent from the table decodes as Plain.
    return it == table.end() ? Decode::Plain : it->second;
}

} // namespace

QString name(int column, int row)
{
    // The range is checked before registerOf, which indexes the group list by the column's group.
    if (column < 1 || column > kColumns || row < 1 || row > kRows)
        return {};
    const auto it = names().find(registerOf(column, row));
    return it == names().end() ? QString() : it->second;
}

QColor background(int column, int row)
{
    const QString n = name(column, row);
    if (n.isEmpty())
        return kNotUsed;
    // Even columns are value cells: group 1's are read-only and the others read-write. The
    // register ranges below shade only name cells.
    if (column % 2 == 0)
        return groupOf(column) == 1 ? kReadOnly : kReadWrite;
    const int reg = registerOf(column, row);
    if (reg >= 102 && reg <= 104)
        return {0xD9, 0xFF, 0xD9};
    if ((reg >= 106 && reg <= 110) || reg == 305 || reg == 306)
        return {0xCE, 0xFF, 0xCE};
    if (reg >= 300 && reg <= 303)
        return {0xC4, 0xFF, 0xC4};
    if (reg >= 310 && reg <= 318)
        return {0xD0, 0xFF, 0xD0};
    if (reg >= 320 && reg <= 337)
        return {0xCA, 0xFF, 0xCA};
    if (reg >= 520 && reg <= 525)
        return {0x00, 0x80, 0xFF};
    return {};
}

namespace {

double relativeLuminance(const QColor& c)
{
    const auto linear = [](double channel) {
        // Converts an sRGB channel to linear light, as the WCAG relative-luminance formula does.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21; two equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor ink(int column, int row)
{
    const QColor back = background(column, row);
    if (back == kNotUsed)
        return {0xFF, 0xFF, 0x00};
    // A cell with no background of its own gets black text.
    if (!back.isValid())
        return Qt::black;
    const QColor black(Qt::black), white(Qt::white);
    // A tie goes to black.
    return contrastRatio(black, back) >= contrastRatio(white, back) ? black : white;
}

QStringList words(int registerAddress)
{
    static const std::map<int, QStringList> table{
        {102, {"OFF", "ON"}},
        {103, {"OFF", "ON"}},
        {106, {"OFF", "ON"}},
        {110, {"Hour", "Min"}},
        {305, {"STD", "LOW"}},
        {306, {"OFF", "1", "2", "3", "AUTO"}},
        {510, {"STD", "SUM"}},
        {511, {"600", "1200", "2400", "4800", "9600"}},
        {512, {"NONE", "EVEN", "ODD"}},
        {601, {"REV", "DIR"}},
        {611, {QStringLiteral("℃"), QStringLiteral("℉")}},
        {619, {"OFF", "UP", "DOWN"}},
    };
    const auto it = table.find(registerAddress);
    return it == table.end() ? QStringList() : it->second;
}

int wholeValue(const ParameterMap& map, int registerAddress)
{
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    // A stored value beyond the int range becomes INT_MAX or INT_MIN instead of wrapping.
    return int(std::clamp(map.raw(registerAddress), lowest, highest));
}

QString storedText(const ParameterMap& map, int registerAddress)
{
    const std::optional<qint64> v = map.number(registerAddress);
    return v ? QString::number(*v) : QString();
}

int displayDecimals(const ParameterMap& map)
{
    // The three arguments are the INP, UNIT and DP-P registers (610, 611, 614).
    return mdlVZ3::DecimalPlaces(wholeValue(map, 610), wholeValue(map, 611), wholeValue(map, 614));
}

QString displayText(const ParameterMap& map, int valueColumn, int row, int m)
{
    // Unnamed rows carry registers the meter does not use here (or none at all): they stay marked.
    if (name(valueColumn, row).isEmpty())
        return kNotUsedText;
    const int reg = registerOf(valueColumn, row);
    const double v = double(map.raw(reg));
    switch (decodeOf(reg)) {
    case Decode::Plain:
        return storedText(map, reg);
    case Decode::Decimals:
        return mdlVZ3::scaledValueText(v, m);
    case Decode::Tenths:
        return mdlVZ3::scaledValueText(v, 1);
    case Decode::Words: {
        const QStringList w = words(reg);
        // The code rounds half to even and then indexes the word list. For example, register 512
        // holding 1 shows EVEN, while 3, -1 or any other out-of-range code shows the last word,
        // ODD. Every Words register has an entry in words(), so w is never empty here.
        const int code = NumberText::roundHalfEven(v);
        return code >= 0 && code < w.size() - 1 ? w[code] : w.last();
    }
    }
    return storedText(map, reg);
}

ParameterTexts RefreshParameterGrid(const ParameterMap& map)
{
    ParameterTexts out;
    // Display decimals are read once for the whole grid. Only the even (value) columns are filled;
    // the name columns stay empty.
    const int m = displayDecimals(map);
    for (int column = 2; column <= kColumns; column += 2)
        for (int row = 1; row <= kRows; ++row)
            out.setText(column, row, displayText(map, column, row, m));
    return out;
}

ParameterTexts sheetTexts(const ParameterMap& map, int selectedMeter)
{
    if (map.holdsAllOf(selectedMeter))
        return RefreshParameterGrid(map);
    ParameterTexts out;
    for (int column = 2; column <= kColumns; column += 2)
        for (int row = 1; row <= kRows; ++row)
            if (name(column, row).isEmpty())
                out.setText(column, row, kNotUsedText);
    return out;
}

} // namespace ParameterSheet
