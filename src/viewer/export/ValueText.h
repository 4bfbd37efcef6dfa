#pragma once
#include <QString>

/// The program's general conversion of a double to text: the shortest plain decimal with up to 15
/// significant digits (25.3, 100, -0.5), exponent form ("1E+108", "1.5E-05") only below 1E-4 and
/// from 1E+15 on. Knows nothing of where the value is shown.
namespace ValueText {

/// Longest text general() can give.
inline constexpr int kMaxLength = 32;

/// Writes the text of value into out (room for kMaxLength characters) and returns its length.
/// point is the decimal separator.
int general(double value, char point, char* out);
QString general(double value, QChar point = u'.');

/// The decimal separator of the user's locale when it is one character, else ".".
QChar localePoint();

} // namespace ValueText
