#include "viewer/export/ValueText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ValueText {
namespace {

constexpr int kSignificant = 15;

// Digits (no leading or trailing zeros) and decimal exponent of |value| rounded to 15 significant
// digits. The shortest round-trip form is tried first: when it has at most 15 digits it is exactly
// the 15-digit rounding (any decimal of 15 digits survives a trip through a double).
int decompose(double value, char* digits, int& exponent)
{
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    int count = 0;
    for (const char* p = buf; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    if (count > kSignificant) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificant - 1);
        count = 0;
        for (const char* p = buf; p < r.ptr && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits[count++] = *p;
    }
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', std::size_t(r.ptr - buf)));
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, r.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return count;
}

// Most values in data files have a few decimals. When v × 10^d is a whole number r for which the
// decimal r / 10^d reads back as v, that decimal (with the fewest such d) is the text; the division is
// exact-then-rounded, so the check is the read-back itself. Covers 1E-4 <= |v| < 1E+9.
int fewDecimals(double value, char point, char* out)
{
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (!(value >= 1e-4 && value < 1e9))
        return 0;
    for (int d = 0; d < 7; ++d) {
        // value is positive here, and a wrong rounding fails the read-back below.
        const auto r = static_cast<long long>(value * kScale[d] + 0.5); // NOLINT(bugprone-incorrect-roundings)
        if (double(r) / kScale[d] != value)
            continue;
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, r).ptr;
        int count = int(end - digits);
        char* o = out;
        if (count <= d) { // 0.0xyz
            *o++ = '0';
            *o++ = point;
            for (int i = count; i < d; ++i)
                *o++ = '0';
            std::memcpy(o, digits, std::size_t(count));
            return int(o + count - out);
        }
        std::memcpy(o, digits, std::size_t(count - d));
        o += count - d;
        if (d > 0) {
            *o++ = point;
            std::memcpy(o, digits + count - d, std::size_t(d));
            o += d;
        }
        return int(o - out);
    }
    return 0;
}

} // namespace

int general(double value, char point, char* out)
{
    char* o = out;
    if (std::isnan(value)) {
        std::memcpy(out, "nan", 3); // NOLINT(bugprone-not-null-terminated-result): a counted field, not a C string
        return 3;
    }
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-inf" : "inf";
        const int n = int(std::strlen(text));
        std::memcpy(out, text, std::size_t(n));
        return n;
    }
    if (value == 0) { // also -0
        *o = '0';
        return 1;
    }
    if (value < 0) {
        *o++ = '-';
        value = -value;
    }
    if (const int n = fewDecimals(value, point, o))
        return int(o + n - out);
    char digits[24];
    int exponent = 0;
    const int count = decompose(value, digits, exponent);

    if (exponent < -4 || exponent >= kSignificant) {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = point;
            std::memcpy(o, digits + 1, std::size_t(count - 1));
            o += count - 1;
        }
        *o++ = 'E';
        *o++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *o++ = '0';
        o = std::to_chars(o, o + 4, magnitude).ptr;
        return int(o - out);
    }
    if (exponent < 0) {
        *o++ = '0';
        *o++ = point;
        for (int i = -1; i > exponent; --i)
            *o++ = '0';
        std::memcpy(o, digits, std::size_t(count));
        return int(o + count - out);
    }
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i)
        *o++ = i < count ? digits[i] : '0';
    if (count > whole) {
        *o++ = point;
        std::memcpy(o, digits + whole, std::size_t(count - whole));
        o += count - whole;
    }
    return int(o - out);
}

QString general(double value, QChar point)
{
    char buf[kMaxLength];
    const int n = general(value, char(point.unicode() < 128 ? point.unicode() : '.'), buf);
    return QString::fromLatin1(buf, n);
}

QChar localePoint()
{
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? point[0] : QChar(u'.');
}

} // namespace ValueText
