/*
 * Turns number texts into doubles under two grammars and rounds doubles to ints, a half going to
 * the even neighbour. parse walks the text with one index and copies an optional sign, digits, one
 * point and, when allowed, an exponent into a C-locale string, which strtod then converts. The two
 * Grammar flags decide whether blanks inside the number are skipped and whether an exponent is
 * read. leadingNumber and viewerNumber only choose the flags, and wholeNumber feeds leadingNumber
 * into roundHalfEven.
 */
#include "shared/NumberText.h"

#include <cmath>
#include <limits>
#include <string>

namespace NumberText {
namespace {

struct Grammar {
    // When true, blanks may stand between any two parts of the number, so "1 2.5" reads as 12.5
    // and "- 3" as -3.
    bool skipInnerBlanks;
    bool allowExponent;
};

// Space and TAB are always blanks, while CR and LF count only under skipInnerBlanks, so
// leadingNumber stops at a leading line end and gives 0.
bool isBlank(QChar c, const Grammar& g)
{
    if (c == u' ' || c == u'\t')
        return true;
    return g.skipInnerBlanks && (c == u'\n' || c == u'\r');
}

// Collects the accepted characters into a plain C-locale number text and lets strtod convert it,
// so the result is correctly rounded and independent of the user's locale.
double parse(QStringView text, const Grammar& g)
{
    std::string number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && isBlank(text[i], g))
            ++i;
    };
    auto skipInner = [&] {
        if (g.skipInnerBlanks)
            skip();
    };

    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number += char(text[i].unicode());
        ++i;
        skipInner();
    }
    // A lone sign or point sets no digit, so "-" or "." gives 0 rather than handing strtod a
    // mantissa without digits.
    bool digits = false;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
        ++i;
        skipInner();
    }
    if (!digits)
        return 0.0;

    // The exponent is collected apart from the mantissa and appended only when digits follow, so
    // "2e" or "2E+" reads as 2.
    if (g.allowExponent && i < n && (text[i] == u'E' || text[i] == u'e')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        auto skipInnerAt = [&] {
            while (g.skipInnerBlanks && j < n && isBlank(text[j], g))
                ++j;
        };
        skipInnerAt();
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exponent += char(text[j].unicode());
            ++j;
            skipInnerAt();
        }
        bool expDigits = false;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') {
            // Enough exponent digits to overflow or underflow; more only risks a huge string.
            if (exponent.size() < 8)
                exponent += char(text[j].unicode());
            expDigits = true;
            ++j;
            skipInnerAt();
        }
        if (expDigits)
            number += exponent;
    }
    // Every character in number was written above, so no end pointer is needed. An exponent beyond
    // the double range gives strtod's HUGE_VAL or 0.
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

double leadingNumber(QStringView text)
{
    return parse(text, {false, false});
}

double viewerNumber(QStringView text)
{
    return parse(text, {true, true});
}

int roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Both int limits are exact in double, so these comparisons saturate any value at or beyond
    // the range before the cast.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (value <= lo)
        return std::numeric_limits<int>::min();
    if (value >= hi)
        return std::numeric_limits<int>::max();
    const double whole = std::floor(value);
    const double fraction = value - whole;
    double result = whole;
    // 2.5 stays 2, 3.5 becomes 4, and -2.5 has floor -3 with fraction 0.5 and odd -3, so it
    // becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        result = whole + 1.0;
    return static_cast<int>(result);
}

int wholeNumber(QStringView text)
{
    return roundHalfEven(leadingNumber(text));
}

} // namespace NumberText
