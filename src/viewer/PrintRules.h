#pragma once
#include <QString>

/// The small rules of the viewer's printing: margin units, the preview's field rules and its header
/// and footer mark-up. Knows nothing of printers or windows.
namespace PrintRules {

/// A chart margin cell (mm, as typed) in the chart printer's inches: number × 0.03937.
double chartMarginInches(const QString& millimetres);
/// A preview margin field (mm) in 1/1440 inch: number × 56.7.
int previewMarginTwips(const QString& millimetres);

/// The digits 0 to 9 of text, in order.
QString digitsOnly(const QString& text);
/// A first-page field after a change: digits only, within 1 … total.
QString firstPageText(const QString& text, int total);
/// A last-page field after a change: digits only, within 1 … total and not below first.
QString lastPageText(const QString& text, int first, int total);

/// The header in the print mark-up: the text centred in 20-point bold Arial, five lines lower
/// "Page #" and the page number right-aligned in 12-point bold Arial, then the date line if any.
QString headerMarkup(const QString& header, const QString& dateLine);
/// The footer text centred in 16-point bold Arial.
QString footerMarkup(const QString& footer);

} // namespace PrintRules
