#pragma once
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <string_view>

/// The data files' "YYYY-MM-DD HH:MM:SS" as whole seconds since 0001-01-01 00:00:00, and the
/// calendar rules behind it (proleptic Gregorian). Knows nothing of files or windows.
namespace TimeStamp {

inline constexpr int kTextLength = 19;

/// Seconds of a text in exactly that form with a real date (years 0001 to 9999) and time; nothing
/// for any other text (other lengths, blanks, missing zeros, 24:00:00, February 30).
std::optional<qint64> parse(std::string_view text);
std::optional<qint64> parse(QStringView text);
/// The two halves of that: seconds at the start of a date "YYYY-MM-DD", seconds into the day of "HH:MM:SS".
std::optional<qint64> parseDate(std::string_view date);
std::optional<qint64> parseTime(std::string_view time);

/// The 19 characters of seconds (as parse reads them) into out.
void format(qint64 seconds, char* out);
QString toText(qint64 seconds);

bool isLeapYear(int year);
/// 28 to 31; 0 for a month outside 1..12.
int daysInMonth(int year, int month);
/// Day of the week with Sunday as 0, for any year (proleptic Gregorian).
int weekday(int year, int month, int day);
/// Days from 0001-01-01 to the date.
qint64 dayNumber(int year, int month, int day);

} // namespace TimeStamp
