/*
 * Lays out a month in a seven-column grid whose column 0 is coloured as Sunday, turns a scroll
 * offset into a year, and formats dates.
 */
#include "viewer/CalendarMonth.h"

#include "viewer/TimeStamp.h"

namespace CalendarMonth {

Layout monthLayout(int year, int month, QDate today)
{
    Layout l;
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return l;
    l.days = TimeStamp::daysInMonth(year, month);
    l.firstWeekday = TimeStamp::weekday(year, month, 1);
    for (int d = 0; d < 31; ++d) {
        Cell& c = l.cells[std::size_t(d)];
        // With firstWeekday 3, day 1 falls in column 3 of row 0 and day 5 in column 0 of row 1.
        c.column = (l.firstWeekday + d) % 7;
        c.row = (l.firstWeekday + d) / 7;
        c.visible = d < l.days;
        c.color = c.column == 0 ? DayColor::Sunday : c.column == 6 ? DayColor::Saturday : DayColor::Normal;
        c.today = today.year() == year && today.month() == month && today.day() == d + 1;
    }
    l.rows = l.cells[std::size_t(l.days - 1)].row + 1;
    return l;
}

int scrolledYear(int year, int scrollValue)
{
    // Each step of the scroll value above kScrollRest goes back one year.
    return year - (scrollValue - kScrollRest);
}

QString dateText(const QString& yearText, int month, int day)
{
    return yearText + u'-' + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + u'-'
        + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace CalendarMonth
