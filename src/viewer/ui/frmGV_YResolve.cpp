/*
 * Offers radio buttons for the Y-axis decimal count 0 to 4, with the button for 4 hidden.
 * decimals() reports the index of the checked button. If no button is checked, it reports the
 * count the dialog was opened with.
 */
#include "viewer/ui/frmGV_YResolve.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QRadioButton>
#include <QVBoxLayout>

frmGV_YResolve::frmGV_YResolve(int decimals, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_YResolve"), QStringLiteral("Y-axis Resolve"), parent)
    , m_initial(decimals)
{
    const char* captions[] = {"  1234 (Decimal : 0)", " 123.4 (Decimal : 1)", " 12.34 (Decimal : 2)",
                              " 1.234 (Decimal : 3)", "0.1234 (Decimal : 4)"};
    auto* group = new QButtonGroup(this);
    auto* column = new QVBoxLayout;
    // Blanks align the numbers only in a fixed-width font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("optResolve_%1").arg(i));
        b->setFont(fixed);
        group->addButton(b, i);
        optResolve << b;
        column->addWidget(b);
    }
    optResolve[4]->hide();
    // An out-of-range count checks no button, so decimals() returns that count unchanged. A count
    // of 4 checks the hidden button.
    if (decimals >= 0 && decimals < optResolve.size())
        optResolve[decimals]->setChecked(true);
    finish(column);
}

int frmGV_YResolve::decimals() const
{
    for (int i = 0; i < optResolve.size(); ++i)
        if (optResolve[i]->isChecked())
            return i;
    return m_initial;
}
