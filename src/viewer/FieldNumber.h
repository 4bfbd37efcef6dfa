#pragma once
#include <cstdint>
#include <string_view>

/// The viewer's number rule over the bytes of one field: blanks, TABs and line ends are skipped
/// wherever they stand, an optional sign, digits with at most one "." and an optional exponent;
/// reading stops at the first byte that cannot continue the number; no number gives 0.
double fieldNumber(std::string_view field);

namespace FieldNumberDetail {

/// The shape every data file holds, "-12.5", as a whole number and the power of ten to divide it by:
/// at most 15 digits are exact as a whole number, and one division by an exact power of ten rounds as
/// correctly as from_chars does, at a fraction of its cost. False for any other text, which then
/// takes the general rule.
inline bool plainDecimalParts(const char* p, const char* end, double* whole, double* divisor)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (; p != end; ++p) {
        const unsigned d = unsigned(*p) - unsigned('0');
        if (d <= 9) {
            mantissa = mantissa * 10 + d;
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
    *whole = negative ? -double(mantissa) : double(mantissa);
    *divisor = kPow10[fraction > 0 ? fraction : 0];
    return true;
}

inline bool plainDecimal(const char* p, const char* end, double* value)
{
    double whole, divisor;
    if (!plainDecimalParts(p, end, &whole, &divisor))
        return false;
    *value = whole / divisor;
    return true;
}

} // namespace FieldNumberDetail

/// fieldNumber with the plain shape read in place: the loader calls it three times a line.
inline double fieldNumberInline(std::string_view field)
{
    double value;
    if (FieldNumberDetail::plainDecimal(field.data(), field.data() + field.size(), &value))
        return value;
    return fieldNumber(field);
}
