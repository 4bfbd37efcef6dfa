#pragma once
#include <QList>
#include <QString>

/// One register a settings file holds: a register one of the group dialogs writes, its name on the
/// parameter sheet, the sheet cell it is shown in and the request its dialog writes it with.
struct SettingsRegister {
    int reg = 0;
    QString name;
    int code = 0;   ///< the group's write (the input group's range registers: the range write)
    int column = 0; ///< value column of the sheet
    int row = 0;    ///< data row of the sheet
};

/// The registers a meter's settings consist of, taken from the group dialogs' own tables. Auto tuning
/// start is left out: it starts a tuning run, it is not a setting to carry to another meter. Knows no
/// widget.
namespace SettingsRegisters {

/// Every settings register, in register order.
const QList<SettingsRegister>& all();
/// The entry of a register; nullptr when the file cannot hold it.
const SettingsRegister* find(int reg);

inline constexpr int kInputType = 610;
inline constexpr int kUnit = 611;
inline constexpr int kDecimalPoint = 614;
/// The input type and unit: writing either makes the meter take a new range.
inline bool isInputSetup(int reg)
{
    return reg == kInputType || reg == kUnit;
}
/// The range registers that follow the input type (612..619).
bool isRange(int reg);

} // namespace SettingsRegisters
