#include "viewer/FieldNumber.h"

#include "shared/NumberText.h"

#include <QString>
#include <charconv>
#include <cstdint>

namespace {

bool isDigit(char c)
{
    return unsigned(c) - unsigned('0') <= 9;
}

bool isSkipped(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The shape every data file holds, "-12.5": at most 15 digits are exact as a whole number, and one
/// division by an exact power of ten rounds as correctly as from_chars does, at a fraction of its cost.
bool plainDecimal(const char* p, const char* end, double* value)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (; p != end; ++p) {
        if (isDigit(*p)) {
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
            if (++digits > 15)
                return false;
            if (fraction >= 0)
                ++fraction;
        } else if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const double v = double(mantissa) / kPow10[fraction > 0 ? fraction : 0];
    *value = negative ? -v : v;
    return true;
}

} // namespace

double FieldNumber(std::string_view field)
{
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p != end && *p == ' ')
        ++p;
    // from_chars reads "inf", "nan" and no "+"; it is given only texts that start a plain number.
    const char* digits = p != end && *p == '-' ? p + 1 : p;
    if (digits != end && (isDigit(*digits) || (*digits == '.' && digits + 1 != end && isDigit(digits[1])))) {
        double value = 0;
        if (plainDecimal(p, end, &value))
            return value;
        const auto [stop, ec] = std::from_chars(p, end, value);
        if (ec == std::errc() && (stop == end || !isSkipped(*stop)))
            return value;
    }
    // Text that cannot start a number is 0 without the general rule's copy: files of junk are full of it.
    const char* q = p;
    while (q != end && isSkipped(*q))
        ++q;
    if (q == end || !(isDigit(*q) || *q == '-' || *q == '+' || *q == '.'))
        return 0;
    // Blanks inside the number, a "+" sign, overflow: the general rule, rarely needed.
    return NumberText::viewerNumber(QString::fromLatin1(field.data(), qsizetype(field.size())));
}
