#pragma once
#include <QStringView>

/// Reads numbers out of texts typed or stored by people and meters; knows nothing of where the text came from.
namespace NumberText {

/// Leading numeric value: blanks before the number are skipped, an optional sign, digits and at most
/// one "." (whatever the locale). Reading stops at the first character that cannot continue the
/// number; a text that does not start with a number gives 0.
double leadingNumber(QStringView text);

/// The viewer's rule: blanks, TABs and line feeds are skipped wherever they stand, and an exponent
/// introduced by "E" (or "e") may follow the mantissa.
double viewerNumber(QStringView text);

/// Rounds to a whole number, an exact half going to the even neighbour. Saturates at the int range;
/// NaN gives 0.
int roundHalfEven(double value);

/// roundHalfEven(leadingNumber(text)): the whole-number reading of a cell or a typed field.
int wholeNumber(QStringView text);

} // namespace NumberText
