/*
 * Shows a DisplayEnableTable as a grid of check-box columns and reads it back. The constructor
 * writes each row's four texts into columns 1 to 4 and a row number into column 0. table() copies
 * the texts back with the same layout. Column 1, the row's switch, is hidden but still goes
 * through both ways.
 */
#include "viewer/ui/frmGV_DispEnable.h"

#include "grid/Grid.h"

#include <QHBoxLayout>

frmGV_DispEnable::frmGV_DispEnable(const DisplayEnableTable& table, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_DispEnable"), QStringLiteral("Display Enable Setup"), parent)
    , sprdDisp(new Grid(this))
{
    sprdDisp->setObjectName(QStringLiteral("sprdDisp"));
    sprdDisp->setColumnCount(4);
    // Grid rows start at 1, so grid row r holds table row r-1; row 0 is the header.
    sprdDisp->setRowCount(int(table.rows.size()));
    const char* captions[] = {"", "PV", "SV", "MV"};
    for (int c = 1; c <= 4; ++c) {
        sprdDisp->setHeaderText(c, 0, QString::fromLatin1(captions[c - 1]));
        sprdDisp->setColumnKind(c, GridCellKind::CheckBox);
        sprdDisp->setColumnWidth(c, 56);
    }
    sprdDisp->setHeaderText(0, 0, QStringLiteral("CH"));
    sprdDisp->setColumnWidth(0, 40);
    for (int r = 1; r <= int(table.rows.size()); ++r) {
        sprdDisp->setText(0, r, QString::number(r));
        for (int c = 1; c <= 4; ++c)
            sprdDisp->setText(c, r, table.rows[std::size_t(r - 1)][std::size_t(c - 1)]);
    }
    // The hidden column keeps its text, so table() returns the row switch unchanged.
    sprdDisp->setColumnHidden(1, true);
    fitSmallGrid(sprdDisp);
    auto* row = new QHBoxLayout;
    row->addWidget(sprdDisp);
    finish(row);
}

DisplayEnableTable frmGV_DispEnable::table() const
{
    DisplayEnableTable t;
    t.rows.assign(std::size_t(sprdDisp->rowCount()), {});
    for (int r = 1; r <= sprdDisp->rowCount(); ++r)
        for (int c = 1; c <= 4; ++c)
            t.rows[std::size_t(r - 1)][std::size_t(c - 1)] = sprdDisp->text(c, r);
    return t;
}
