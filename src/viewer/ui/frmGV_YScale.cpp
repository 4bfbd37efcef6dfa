/*
 * Edits the minimum and maximum of the primary and secondary value axes in four boxes placed
 * around a preview chart. Each box's textChanged signal updates that one limit on the preview
 * through viewerNumber. texts() hands back the four raw box texts without parsing or checking
 * them.
 */
#include "viewer/ui/frmGV_YScale.h"

#include "shared/NumberText.h"
#include "chart/Chart.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

QLineEdit* scaleBox(const QString& name, double value, QWidget* parent)
{
    // 'g' with 15 significant digits prints, for example, 100.0 as "100" and 0.5 as "0.5".
    auto* box = new QLineEdit(QString::number(value, 'g', 15), parent);
    box->setObjectName(name);
    // Allows an optional minus, digits, a point and at most one decimal digit, as in "-12.5". "",
    // "-" and "." also pass while typing, and viewerNumber turns whatever is typed into a value.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d?")), box));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(80);
    return box;
}

} // namespace

frmGV_YScale::frmGV_YScale(ChartPlan::AxisRange primary, ChartPlan::AxisRange secondary, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_YScale"), QStringLiteral("Y-axis Scale"), parent)
    , Chart1(makePreviewChart(this))
{
    txtPSV[0] = scaleBox(QStringLiteral("txtPSV_0"), primary.min, this);
    txtPSV[1] = scaleBox(QStringLiteral("txtPSV_1"), primary.max, this);
    txtMV[0] = scaleBox(QStringLiteral("txtMV_0"), secondary.min, this);
    txtMV[1] = scaleBox(QStringLiteral("txtMV_1"), secondary.max, this);
    Chart1->setAxisRange(ChartAxisId::Primary, primary.min, primary.max);
    Chart1->setAxisRange(ChartAxisId::Secondary, secondary.min, secondary.max);
    // Each link names the box, the axis and the end it feeds, so one loop wires all four boxes.
    // Each link is captured by value because the array ends with the constructor while the lambdas
    // live on.
    const struct {
        QLineEdit* box;
        ChartAxisId axis;
        bool maximum;
    } links[] = {{txtPSV[0], ChartAxisId::Primary, false},
                 {txtPSV[1], ChartAxisId::Primary, true},
                 {txtMV[0], ChartAxisId::Secondary, false},
                 {txtMV[1], ChartAxisId::Secondary, true}};
    for (const auto& link : links) {
        connect(link.box, &QLineEdit::textChanged, this, [this, link](const QString& text) {
            const double v = NumberText::viewerNumber(text);
            if (link.maximum)
                Chart1->setAxisMaximum(link.axis, v);
            else
                Chart1->setAxisMinimum(link.axis, v);
        });
    }
    auto* grid = new QGridLayout;
    auto* left = new QLabel(QStringLiteral("PV / SV"), this);
    auto* right = new QLabel(QStringLiteral("MV"), this);
    grid->addWidget(left, 0, 0, Qt::AlignHCenter);
    grid->addWidget(right, 0, 2, Qt::AlignHCenter);
    grid->addWidget(txtPSV[1], 1, 0, Qt::AlignTop);
    grid->addWidget(txtMV[1], 1, 2, Qt::AlignTop);
    grid->addWidget(Chart1, 1, 1, 2, 1);
    grid->addWidget(txtPSV[0], 2, 0, Qt::AlignBottom);
    grid->addWidget(txtMV[0], 2, 2, Qt::AlignBottom);
    finish(grid);
}

QStringList frmGV_YScale::texts() const
{
    return {txtPSV[0]->text(), txtPSV[1]->text(), txtMV[0]->text(), txtMV[1]->text()};
}
