/*
 * Builds a dialog of four text boxes captioned Top, Bottom, Left and Right, each followed by "mm".
 * The boxes are filled from the given Margins array, and margins() reads them back in the same
 * order. While typing, a box takes an optional minus, up to four digits and at most one decimal
 * digit. The starting text goes in without that check. finish(grid) from SettingsDialog runs only
 * after every row is in the grid.
 */
#include "viewer/ui/frmGV_PMargin.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

struct MarginField {
    const char* name;
    const char* caption;
};
// Array index is the Margins index: 0 top, 1 bottom, 2 left, 3 right. The constructor and
// margins() both rely on this order.
constexpr MarginField kFields[] = {
    {"txtMarginT", "Top"}, {"txtMarginB", "Bottom"}, {"txtMarginL", "Left"}, {"txtMarginR", "Right"}};

} // namespace

frmGV_PMargin::frmGV_PMargin(const Margins& margins, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_PMargin"), QStringLiteral("Print Margin Setup"), parent)
{
    auto* grid = new QGridLayout;
    // Numbers with one decimal place as they are typed; a stored text is shown as it is.
    const QRegularExpression oneDecimal(QStringLiteral("-?\\d{0,4}(\\.\\d?)?"));
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(margins[std::size_t(i)], this);
        box->setObjectName(QLatin1String(kFields[i].name));
        // The validator matches the whole text, so "12.5" and "-3." pass while typing, and "12.55"
        // or "12345" are refused.
        box->setValidator(new QRegularExpressionValidator(oneDecimal, box));
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 14);
        grid->addWidget(new QLabel(QLatin1String(kFields[i].caption), this), i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), this), i, 2);
        m_boxes[std::size_t(i)] = box;
    }
    finish(grid);
}

frmGV_PMargin::Margins frmGV_PMargin::margins() const
{
    Margins out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = m_boxes[i]->text();
    return out;
}
