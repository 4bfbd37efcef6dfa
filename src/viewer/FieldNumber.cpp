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

} // namespace

double fieldNumber(std::string_view field)
{
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p != end && *p == ' ')
        ++p;
    // from_chars reads "inf", "nan" and no "+"; it is given only texts that start a plain number.
    const char* digits = p != end && *p == '-' ? p + 1 : p;
    if (digits != end && (isDigit(*digits) || (*digits == '.' && digits + 1 != end && isDigit(digits[1])))) {
        double value = 0;
        if (FieldNumberDetail::plainDecimal(p, end, &value))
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
