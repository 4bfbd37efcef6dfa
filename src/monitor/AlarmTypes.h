#pragma once
#include <QList>
#include <QString>

/// The alarm types a meter's alarm can take, as the picker shows them: five to a row, the code of
/// a cell being (row - 1) × 5 + column. Pure data; the pictures are drawn from it.
namespace AlarmTypes {

inline constexpr int kColumns = 5;
inline constexpr int kRows = 4;
inline constexpr int kOff = 0;
inline constexpr int kHeaterBreak = 21;

/// What the alarm compares and on which side it trips.
enum class Shape {
    AbsoluteHigh,
    AbsoluteLow,
    DeviationHigh,
    DeviationLow,
    DeviationOutside,
    DeviationInside,
    SvHigh,
    SvLow,
    MvHigh,
    MvLow,
    LoopBreak,
    SensorBreak,
};

/// Standby: the alarm stays off at start-up until the PV has once been on the safe side.
/// Latch: once on, the alarm stays on until the meter is reset.
enum class Hold { None, Standby, Latch };

struct Type {
    int code;
    QString name;
    Shape shape;
    Hold hold;
};

/// The types of the picture grid in code order (codes 1 to kRows × kColumns).
const QList<Type>& types();
/// (row - 1) × 5 + column, both from 1.
inline int codeOfCell(int row, int column)
{
    return (row - 1) * kColumns + column;
}

} // namespace AlarmTypes
