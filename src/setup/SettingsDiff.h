#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class ParameterMap;
struct MeterSettings;

/// One register whose value in a settings file differs from what the meter holds.
struct SettingsDifference {
    int reg = 0;
    QString name;
    qint64 meterValue = 0;
    qint64 fileValue = 0;
    QString meterText; ///< as the sheet shows it now
    QString fileText;  ///< as the sheet will show it once the file is written
    /// Why the file's value cannot be written (the group dialog's rules); none when it can.
    std::optional<QString> refusal;
    /// A range register that goes with a new input type: written whenever the type is.
    bool followsInputType = false;

    bool writable() const { return !refusal.has_value(); }
};

/// Compares a settings file with a meter's parameter blocks by the rules of the group dialogs: the
/// file's values are checked as if an operator had typed them into the dialogs of a meter that holds
/// the rest of the file. Knows no widget.
namespace SettingsDiff {

/// Every settings register of the file whose raw value differs from the map's, in register order.
QList<SettingsDifference> differences(const ParameterMap& meter, const MeterSettings& file);

/// Why each of the file's values cannot be written, by register; empty when all can.
QMap<int, QString> refusals(const ParameterMap& meter, const MeterSettings& file);

/// The file on its own: why each value that no register can give back as it stands cannot be written,
/// by register. Limits that depend on the meter (a field's range, the reference points within the
/// meter's range) are left to the comparison with each meter.
QMap<int, QString> unholdable(const MeterSettings& file);

/// What changes when the file goes to a meter with another input type, unit or decimals, said for the
/// operator to confirm; none when the file keeps them.
std::optional<QString> setupChange(const ParameterMap& meter, const MeterSettings& file, int meterAddress);

/// The rows ticked at first: every writable difference.
QList<int> defaultTicks(const QList<SettingsDifference>& rows);
/// Ticks as they must stand: untickable rows off; while the input type or unit is ticked, the range
/// rows that follow it are ticked too.
QList<int> settleTicks(const QList<SettingsDifference>& rows, const QList<int>& ticked);

} // namespace SettingsDiff
