/*
 * Edits the chart title in one centred line edit inside the SettingsDialog frame; title() returns
 * the text as it stands at that moment.
 */
#include "viewer/ui/frmGV_GHeader.h"

#include <QHBoxLayout>
#include <QLineEdit>

frmGV_GHeader::frmGV_GHeader(const QString& title, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_GHeader"), QStringLiteral("Graph Title Setup"), parent)
    , txtTitle(new QLineEdit(title, this))
{
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setAlignment(Qt::AlignCenter);
    txtTitle->setMinimumWidth(360);
    auto* row = new QHBoxLayout;
    row->addWidget(txtTitle);
    finish(row);
}

QString frmGV_GHeader::title() const
{
    return txtTitle->text();
}
