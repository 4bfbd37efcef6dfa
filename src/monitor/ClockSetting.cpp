/*
 * Turns clock times into the texts the dialog shows, and turns the dialog's date and time cells
 * back into one write of the six clock registers. Parsing accepts either separator and one or two
 * digits per field. A write is built only when both cells parse.
 */
#include "monitor/ClockSetting.h"

#include "protocol/RequestCode.h"

namespace ClockSetting {

QString clockText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dateCellText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeCellText(const QDateTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<PlacedWrite> clockWrite(const QString& dateCell, const QString& timeCell)
{
    QDate date;
    // Tries the dash form, then the slash form; M and d take one or two digits, so single-digit
    // months and days parse without a leading zero.
    for (const char* format : {"yyyy-M-d", "yyyy/M/d"}) {
        date = QDate::fromString(dateCell.trimmed(), QLatin1String(format));
        if (date.isValid())
            break;
    }
    QTime time;
    // A time without seconds parses through the second format and sends 0 seconds.
    for (const char* format : {"H:m:s", "H:m"}) {
        time = QTime::fromString(timeCell.trimmed(), QLatin1String(format));
        if (time.isValid())
            break;
    }
    // The meter keeps a four-digit year; anything else is a typing slip, not a date to send.
    if (!date.isValid() || !time.isValid() || date.year() < 1000 || date.year() > 9999)
        return std::nullopt;
    PlacedWrite w;
    w.code = RequestCode::kWriteClock;
    // Registers run from kFirstRegister upward in the order year, month, day, hour, minute,
    // second; addresses and values stay index-aligned.
    for (int i = 0; i < 6; ++i)
        w.addresses << kFirstRegister + i;
    w.values = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    return w;
}

} // namespace ClockSetting
