/*
 * Builds the "Select Meter" group: a large framed label showing the selected address, above a
 * read-only grid that shows MeterStatusTable directly. Clicks on data rows go out as
 * meterRowClicked, and setSelectedMeter only changes the label text.
 */
#include "link/ui/MeterSelectPanel.h"

#include "link/ui/MeterStatusTable.h"
#include "grid/Grid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

MeterSelectPanel::MeterSelectPanel(MeterStatusTable& status, QWidget* parent)
    : QGroupBox(tr("Select Meter"), parent)
    , lblMC_No(new QLabel(this))
    , sprdStatus(new Grid(this))
{
    setObjectName(QStringLiteral("fraSelectMeter"));

    lblMC_No->setObjectName(QStringLiteral("lblMC_No"));
    lblMC_No->setToolTip(tr("Selected Meter"));
    lblMC_No->setAlignment(Qt::AlignCenter);
    lblMC_No->setFrameShape(QFrame::StyledPanel);
    lblMC_No->setFrameShadow(QFrame::Sunken);
    lblMC_No->setAutoFillBackground(true);
    lblMC_No->setBackgroundRole(QPalette::Base);
    QFont big = lblMC_No->font();
    // 1.6 times the base size, so a 9 pt font becomes 14.4 pt; the minimum height adds 8 pixels so
    // the frame does not clip the larger text.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblMC_No->setFont(big);
    lblMC_No->setMinimumHeight(QFontMetrics(big).height() + 8);

    sprdStatus->setObjectName(QStringLiteral("sprdStatus"));
    // The grid uses the table without owning it, so status must outlive the panel.
    sprdStatus->setModel(&status);
    sprdStatus->setEditable(false);
    sprdStatus->setColumnHidden(0, true);
    sprdStatus->setColumnHidden(MeterStatusTable::ColModel, true);
    sprdStatus->setColumnWidthChars(MeterStatusTable::ColAddress, 5);
    sprdStatus->setColumnWidthChars(MeterStatusTable::ColComState, 10);
    QTableView* view = sprdStatus->view();
    // A selection highlight would hide the OK/NG colours; the selected meter shows in lblMC_No.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    // With horizontal scrolling off, the last visible column takes up whatever width is left.
    view->horizontalHeader()->setStretchLastSection(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(sprdStatus, &Grid::cellClicked, this, [this](int, int row) {
        // Clicks on rows below 1 are not reported; the row number goes on unchanged.
        if (row >= 1)
            emit meterRowClicked(row);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMC_No);
    // The stretch factor of 1 gives all extra height to the grid, so the label keeps its own
    // height.
    layout->addWidget(sprdStatus, 1);
}

QString MeterSelectPanel::selectedMeterText() const
{
    return lblMC_No->text();
}

void MeterSelectPanel::setSelectedMeter(int address)
{
    // An address of 0 or less shows an empty label.
    lblMC_No->setText(address > 0 ? QString::number(address) : QString());
}
