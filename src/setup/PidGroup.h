#pragma once
#include "link/WriteCheck.h"
#include "link/WriteHandOff.h"

#include <QString>
#include <QStringList>
#include <array>

class ParameterMap;
class ParameterTexts;

/// The PID group's rules: the fields of its three sets, their ranges, which fields apply to the
/// meter's output type and zone setting, the reference-point limits and the value list of its write.
/// Knows no widget.
namespace PidGroup {

inline constexpr int kSets = 3;
inline constexpr int kRowsPerSet = 9; ///< P, I, D, MR, Pc, Ic, Dc, DB, RP
enum Row { P, I, D, MR, Pc, Ic, Dc, DB, RP };

/// Rows a set has: sets 1 and 2 all nine, set 3 no reference point.
inline int rowsOf(int set)
{
    return set == 3 ? 8 : 9;
}

struct RowSpec {
    QString label;
    bool tenths; ///< shown and written with one decimal (else a whole number; RP: display decimals)
    double low, high;
};
const std::array<RowSpec, kRowsPerSet>& rows();

inline constexpr double kArwLow = 50;
inline constexpr double kArwHigh = 200;
inline const QString kArwRange = QStringLiteral("Range : 0(AUTO), 50.0 ~ 200.0");

/// The dialog's texts: ARW and texts[set - 1][row].
struct Texts {
    QString arw;
    std::array<std::array<QString, kRowsPerSet>, kSets> sets;
};
/// Starting texts from the parameter window: ARW from column 4 row 5, set s row j from column 8,
/// data row 10s + j + 1 (j from 0).
Texts startingTexts(const ParameterTexts& window);

/// The meter settings the rules look at.
struct Setup {
    int out = 0;
    int zone = 0;
    int m = 0;                          ///< display decimals
    double rangeLow = 0, rangeHigh = 0; ///< FR-L..FR-H for sensor inputs, SL-L..SL-H for analog, scaled
};
Setup readSetup(const ParameterMap& map);

/// "MR" applies with output types from 4 on, and with types 0..3 only while the set's I is 0.
bool mrEnabled(int out, double i);
/// "Pc", "Ic", "Dc", "DB" apply to output types from 4 on.
bool coolingEnabled(int out);
/// The reference points apply while zone control is on.
bool rpEnabled(int zone);
/// After an accepted "I" edit: with types from 4 on the set's "MR" goes off; else as mrEnabled.
bool mrEnabledAfterIEdit(int out, double i);

/// Whether a user's edit of set s (1..3), row may stand; texts are the dialog's current ones (for the
/// other reference point). An edit that fails gets its previous text back.
bool accepts(const Setup& setup, const Texts& texts, int set, Row row, const QString& newText);
bool acceptsArw(const QString& newText);

/// The 27 values of request 107: ARW, then per set P, I, D, MR, Pc, Ic, Dc, DB (and RP for sets 1, 2).
PlacedWrite buildPidWrite(const Texts& texts, int m);
/// The 27 values as they are checked, named as on the sheet ("ARW", "1.P" ... "3.DB"). A field's
/// ranges (the reference points within the meter's range, the first not above the second) hold where
/// the operator changed its text from starting; an untouched value goes back as the meter gave it.
QList<WriteCheck::Value> pidWriteValues(const Texts& texts, const Texts& starting, const Setup& setup);
/// Why the PID write cannot go (a field and its allowed range); none when it can.
std::optional<QString> pidWriteRefusal(const Texts& texts, const Texts& starting, const Setup& setup);

} // namespace PidGroup
