/*
 * Lets the user type the X label angle and turns a preview chart's labels as the text changes. The
 * constructor wires the box's textChanged signal to the chart. angle() reads the typed text back
 * as a rounded integer.
 */
#include "viewer/ui/frmGV_XAngle.h"

#include "shared/NumberText.h"
#include "chart/Chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmGV_XAngle::frmGV_XAngle(int angle, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_XAngle"), QStringLiteral("X Label Angle"), parent)
    , Chart1(makePreviewChart(this))
    , txtAngle(new QLineEdit(QString::number(angle), this))
{
    txtAngle->setObjectName(QStringLiteral("txtAngle"));
    // Accepts an optional minus and at most three digits, so values stay within -999..999. An
    // empty text or a lone "-" is still accepted while typing.
    txtAngle->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,3}")), txtAngle));
    txtAngle->setAlignment(Qt::AlignRight);
    txtAngle->setFixedWidth(70);
    Chart1->setXLabelAngle(angle);
    connect(txtAngle, &QLineEdit::textChanged, this, [this] { Chart1->setXLabelAngle(this->angle()); });
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Angle"), this));
    side->addWidget(txtAngle);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(Chart1);
    row->addLayout(side);
    finish(row);
}

int frmGV_XAngle::angle() const
{
    return NumberText::roundHalfEven(NumberText::viewerNumber(txtAngle->text()));
}
