#pragma once
#include "link/WriteHandOff.h"

#include <QDateTime>
#include <QString>
#include <optional>

/// The meter clock's six registers and the texts the clock dialog shows. Knows no widget.
namespace ClockSetting {

inline constexpr int kFirstRegister = 520;

/// "YYYY-MM-DD HH:MM:SS".
QString clockText(const QDateTime& t);
QString dateCellText(const QDateTime& t);
QString timeCellText(const QDateTime& t);

/// Code 121 for registers 520..525 from the two cells; none when either cell is not a valid date
/// ("YYYY-MM-DD", also with "/") or time ("HH:MM:SS", or "HH:MM").
std::optional<PlacedWrite> clockWrite(const QString& dateCell, const QString& timeCell);

} // namespace ClockSetting
