/*
 * Converts between "YYYY-MM-DD HH:MM:SS" text and whole seconds counted from 0001-01-01, using
 * day-number arithmetic over 400-year cycles rather than a library calendar. daysFromCivil and
 * civilFromDays map dates to and from a day count, and kEpochShift moves that count's zero to
 * 0001-01-01. parse and format combine the day count with the seconds into the day.
 */
#include "viewer/TimeStamp.h"

namespace TimeStamp {
namespace {

constexpr qint64 kDay = 86400;

// Days from 1970-01-01 (H. Hinnant's days_from_civil), shifted so that 0001-01-01 is day 0.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March so the leap day falls last; January and February belong to the
    // year before.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of a March-based year: March 1 gives 0 and January 1 gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// The date 0001-01-01 in the 1970-based count; subtracting it makes dayNumber(1, 1, 1) 0 and
// dayNumber(1, 1, 2) 1.
const qint64 kEpochShift = daysFromCivil(1, 1, 1);

void civilFromDays(qint64 z, int& year, int& month, int& day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February, which then move into the
    // next civil year.
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(qint64(yoe) + era * 400 + (month <= 2));
}

// Reads n digits at p; -1 when one of them is not a digit.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // Unsigned subtraction wraps characters below '0' to large values, so the one test rejects
        // them as well as those above '9'.
        const unsigned d = unsigned(p[i]) - unsigned('0');
        if (d > 9)
            return -1;
        v = v * 10 + int(d);
    }
    return v;
}

void put(char* out, int value, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

qint64 dayNumber(int year, int month, int day)
{
    return daysFromCivil(year, unsigned(month), unsigned(day)) - kEpochShift;
}

int weekday(int year, int month, int day)
{
    // 0001-01-01 was a Monday.
    const qint64 w = (dayNumber(year, month, day) + 1) % 7;
    // The C++ remainder keeps the sign, so days before 0001-01-01 give a negative value, which is
    // moved into 0..6 here.
    return int(w < 0 ? w + 7 : w);
}

std::optional<qint64> parseDate(std::string_view date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    const int y = digits(date.data(), 4), mo = digits(date.data() + 5, 2), d = digits(date.data() + 8, 2);
    // The month is checked first so daysInMonth sees 1..12; a non-digit gives -1 and fails here,
    // and 2023-02-29 fails while 2024-02-29 passes.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo))
        return std::nullopt;
    return dayNumber(y, mo, d) * kDay;
}

std::optional<qint64> parseTime(std::string_view time)
{
    if (time.size() != 8 || time[2] != ':' || time[5] != ':')
        return std::nullopt;
    const int h = digits(time.data(), 2), mi = digits(time.data() + 3, 2), s = digits(time.data() + 6, 2);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    return h * 3600 + mi * 60 + s;
}

std::optional<qint64> parse(std::string_view text)
{
    if (text.size() != kTextLength || text[10] != ' ')
        return std::nullopt;
    const auto day = parseDate(text.substr(0, 10));
    const auto seconds = day ? parseTime(text.substr(11)) : std::nullopt;
    if (!seconds)
        return std::nullopt;
    return *day + *seconds;
}

std::optional<qint64> parse(QStringView text)
{
    if (text.size() != kTextLength)
        return std::nullopt;
    char bytes[kTextLength];
    for (int i = 0; i < kTextLength; ++i) {
        const char16_t c = text[i].unicode();
        // Narrowing a wider character would keep only its low byte and could turn it into a digit,
        // so anything outside ASCII is refused first.
        if (c > 127)
            return std::nullopt;
        bytes[i] = char(c);
    }
    return parse(std::string_view(bytes, kTextLength));
}

void format(qint64 seconds, char* out)
{
    int y = 0, mo = 0, d = 0;
    qint64 days = seconds / kDay;
    qint64 rest = seconds % kDay;
    // Division truncates toward zero; a negative remainder borrows a day, so -1 gives day -1 and
    // 86399 seconds, that is 0000-12-31 23:59:59.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    civilFromDays(days + kEpochShift, y, mo, d);
    put(out, y, 4);
    out[4] = '-';
    put(out + 5, mo, 2);
    out[7] = '-';
    put(out + 8, d, 2);
    out[10] = ' ';
    put(out + 11, int(rest / 3600), 2);
    out[13] = ':';
    put(out + 14, int(rest / 60 % 60), 2);
    out[16] = ':';
    put(out + 17, int(rest % 60), 2);
}

QString toText(qint64 seconds)
{
    char bytes[kTextLength];
    format(seconds, bytes);
    return QString::fromLatin1(bytes, kTextLength);
}

} // namespace TimeStamp
