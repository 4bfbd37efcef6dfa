/*
 * Lists every roster meter other than the source that answers, one row each: a checkable two-digit
 * meter number that keeps the meter's address under Qt::UserRole, and a read-only description. The
 * Copy button stays disabled until at least one row is ticked. chosen() and setChosen() find
 * meters by that stored address, not by row.
 */
#include "setup/ui/frmVZ3_CopyMeters.h"

#include "link/MeterRoster.h"
#include "shared/ui/DialogButtons.h"
#include "shared/ui/DialogLook.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmVZ3_CopyMeters::frmVZ3_CopyMeters(const MeterRoster& roster, int source, QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmVZ3_CopyMeters"));
    setWindowTitle(QStringLiteral("Copy to meters"));
    setModal(true);
    DialogLook::applyWindow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogLook::band(QStringLiteral("Settings of meter %1 to").arg(source), this));
    m_table->setObjectName(QStringLiteral("sprdMeters"));
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Meter"), QStringLiteral("Description")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < roster.size(); ++i) {
        // Responding.value(i) gives false past its end, so a meter with no entry there is left out
        // too.
        if (roster.Addresses[i] == source || !roster.Responding.value(i))
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // Padded to two digits: meter 5 shows as "05".
        auto* meter = new QTableWidgetItem(QStringLiteral("%1").arg(roster.Addresses[i], 2, 10, QLatin1Char('0')));
        // The meter cell can only be ticked; it cannot be edited or selected.
        meter->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        meter->setCheckState(Qt::Unchecked);
        meter->setData(Qt::UserRole, roster.Addresses[i]);
        m_table->setItem(row, 0, meter);
        auto* description = new QTableWidgetItem(roster.Descriptions.value(i));
        description->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, 1, description);
    }
    m_table->setMinimumSize(360, 240);
    layout->addWidget(m_table, 1);

    QDialogButtonBox* buttons = okCancelButtons(this);
    // The dialog buttons' OK button is found by its object name btnOK, relabelled Copy and renamed
    // btnCopy.
    QPushButton* copy = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    copy->setText(QStringLiteral("C&opy"));
    copy->setObjectName(QStringLiteral("btnCopy"));
    // itemChanged fires on every tick, and chosen() scans all rows each time to decide.
    const auto enableCopy = [this, copy] { copy->setEnabled(!chosen().isEmpty()); };
    connect(m_table, &QTableWidget::itemChanged, this, enableCopy);
    // Called once here so Copy starts disabled, with nothing ticked.
    enableCopy();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QList<int> frmVZ3_CopyMeters::chosen() const
{
    QList<int> out;
    // Meters come in table order, which is roster order with the source and silent meters left
    // out.
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, 0)->checkState() == Qt::Checked)
            out << m_table->item(row, 0)->data(Qt::UserRole).toInt();
    return out;
}

void frmVZ3_CopyMeters::setChosen(int meter, bool on)
{
    // Every row with the address is set; a meter not in the table changes nothing.
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, 0)->data(Qt::UserRole).toInt() == meter)
            m_table->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
