/*
 * Converts typed margin millimetres into printer units, cleans the preview's page fields to digits
 * within the page count, and joins fixed font prefixes with header and footer text into print
 * mark-up. The functions keep no state, and the two page-field functions share digitsOnly and
 * pageNumber.
 */
#include "viewer/PrintRules.h"

#include "shared/NumberText.h"

#include <algorithm>

namespace PrintRules {
namespace {

const QString kFont1 = QStringLiteral(R"(/fn"Arial" /fz"20"/fb1 /fi0 /fu0 /fk0 /fs1)");
const QString kFont2 = QStringLiteral(R"(/fn"Arial" /fz"12"/fb1 /fi0 /fu0 /fk0 /fs2)");
const QString kFont3 = QStringLiteral(R"(/fn"Arial" /fz"16"/fb1 /fi0 /fu0 /fk0 /fs3)");

// Ten or more digits become a billion, so toInt cannot overflow; an empty string gives 0, which
// callers raise to 1.
int pageNumber(const QString& digits)
{
    // Digits only, so the number is never negative; anything past the int range is "above".
    return digits.size() > 9 ? 1'000'000'000 : digits.toInt();
}

} // namespace

double chartMarginInches(const QString& millimetres)
{
    return NumberText::viewerNumber(millimetres) * 0.03937;
}

int previewMarginTwips(const QString& millimetres)
{
    // 56.7 twips per millimetre, rounded half to even: "10" gives 567, and "2.5" gives 141.75, so
    // 142.
    return NumberText::roundHalfEven(NumberText::viewerNumber(millimetres) * 56.7);
}

QString digitsOnly(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString firstPageText(const QString& text, int total)
{
    // With total 5, "a7" gives "5" and "" gives "1", while "03" stays "03" because in-range digits
    // come back as typed.
    const QString digits = digitsOnly(text);
    const int page = pageNumber(digits);
    if (page > total)
        return QString::number(total);
    return page < 1 ? QStringLiteral("1") : digits;
}

QString lastPageText(const QString& text, int first, int total)
{
    QString out = digitsOnly(text);
    int page = pageNumber(out);
    // The three limits in turn: the total, then 1, then the first page.
    if (page > total)
        page = total, out = QString::number(total);
    if (page < 1)
        page = 1, out = QStringLiteral("1");
    // The first-page limit is applied last: with first 3 and total 10, "2" becomes "3".
    if (page < first)
        out = QString::number(first);
    return out;
}

QString headerMarkup(const QString& header, const QString& dateLine)
{
    return kFont1 + kFont2 + QStringLiteral("/f1/c") + header + QStringLiteral("/n/n/n/n/n/f2/rPage #/p/n") + dateLine;
}

QString footerMarkup(const QString& footer)
{
    return kFont3 + QStringLiteral("/f3/c") + footer;
}

} // namespace PrintRules
