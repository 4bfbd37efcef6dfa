#pragma once
#include <QDate>
#include <QString>
#include <array>

/// The month view of the date picker: which day cell stands where, how it is coloured, and the
/// date text a click gives. Knows no window.
namespace CalendarMonth {

inline constexpr int kScrollRest = 5000;

enum class DayColor { Normal, Sunday, Saturday };

struct Cell {
    bool visible = false;
    int column = 0; ///< 0 = Sunday
    int row = 0;    ///< week row from 0
    DayColor color = DayColor::Normal;
    bool today = false;
};

struct Layout {
    int days = 0;                 ///< days in the month; 0 for a month or year that is not a real one
    int firstWeekday = 0;         ///< of the 1st, Sunday = 0
    int rows = 0;                 ///< week rows in use
    std::array<Cell, 31> cells{}; ///< cell d is day d + 1
};

/// The month of year (1..9999) and month (1..12) with today marked.
Layout monthLayout(int year, int month, QDate today);
/// The year after the scroll bar moved to value: one up adds a year, one down takes one away.
int scrolledYear(int year, int scrollValue);
/// Year as typed, "-", month and day in two digits.
QString dateText(const QString& yearText, int month, int day);

} // namespace CalendarMonth
