#pragma once
#include <QString>

/// The windows a click on the parameter sheet can open.
enum class ParameterDialog { None, Control, Pid, SetValue, AutoTuning, Alarm, Output, Input, Clock };

/// What a click on the parameter sheet does: open a dialog (the hint is cleared first) or show a
/// hint (empty = clear it).
struct ParameterClick {
    ParameterDialog dialog = ParameterDialog::None;
    QString hint;
    bool operator==(const ParameterClick&) const = default;
};

inline const QString kHintReadOnly = QStringLiteral("Read Only Area");
inline const QString kHintNotUsed = QStringLiteral("Not Used");
inline const QString kHintMainWindow = QStringLiteral("Go to Main-Window");
/// Shown until the selected meter's blocks have been read; its dialogs do not open before.
inline const QString kHintReading = QStringLiteral("Reading Meter [%1] ...");

/// The click routing table: column 1..14 and data row 1..38; anything else only clears the hint.
ParameterClick routeParameterClick(int column, int row);
