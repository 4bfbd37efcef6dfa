/*
 * Shows the three series colours as the backgrounds of a single grid row. The cell background is
 * the only place each colour is kept, so colors() reads them back from the grid. A click on a
 * colour cell opens the given picker with that cell's colour; clicks on the header row or on the
 * CH column are ignored.
 */
#include "viewer/ui/frmGV_LineColor.h"

#include "grid/Grid.h"

#include <QHBoxLayout>

frmGV_LineColor::frmGV_LineColor(const SeriesColorTable& colors, ColorPicker picker, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmGV_LineColor"), QStringLiteral("Line Color Setup"), parent)
    , sprdColor(new Grid(this))
    , m_picker(std::move(picker))
{
    sprdColor->setObjectName(QStringLiteral("sprdColor"));
    sprdColor->setColumnCount(3);
    sprdColor->setRowCount(1);
    sprdColor->setEditable(false);
    sprdColor->setHeaderText(0, 0, QStringLiteral("CH"));
    sprdColor->setColumnWidth(0, 40);
    const char* captions[] = {"PV", "SV", "MV"};
    for (int c = 1; c <= 3; ++c) {
        sprdColor->setHeaderText(c, 0, QString::fromLatin1(captions[c - 1]));
        sprdColor->setColumnWidth(c, 64);
        // The colours go into columns 1 to 3 in the table's order PV, SV, MV.
        sprdColor->setCellBackground(c, 1, colors.colors[std::size_t(c - 1)]);
    }
    sprdColor->setText(0, 1, QStringLiteral("1"));
    fitSmallGrid(sprdColor);
    connect(sprdColor, &Grid::cellClicked, this, [this](int column, int row) {
        if (column < 1 || row < 1)
            return;
        const QColor chosen = m_picker(sprdColor->cellBackground(column, row), this);
        // An invalid colour means the user cancelled, so the cell keeps its colour.
        if (chosen.isValid())
            sprdColor->setCellBackground(column, row, chosen);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(sprdColor);
    finish(row);
}

SeriesColorTable frmGV_LineColor::colors() const
{
    SeriesColorTable t;
    for (int c = 1; c <= 3; ++c)
        t.colors[std::size_t(c - 1)] = sprdColor->cellBackground(c, 1);
    return t;
}
