/*
 * Shows a modal dialog over a grid of kMaxMeters rows, one per meter address, where each row's use
 * flag is picked from O or X and its description edited. The constructor fills the grid from the
 * given rows, rows() reads them back in the same order, and edit() runs the dialog and returns the
 * rows only when it was accepted.
 */
#include "link/ui/frmVZ3_SetEnv.h"

#include "shared/ui/DialogButtons.h"
#include "grid/Grid.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

frmVZ3_SetEnv::frmVZ3_SetEnv(const QList<RosterRow>& rows, QWidget* parent)
    : QDialog(parent)
    , sprdList(new Grid(this))
{
    setObjectName(QStringLiteral("frmVZ3_SetEnv"));
    setWindowTitle(tr("Usable Meter"));
    setModal(true);

    sprdList->setObjectName(QStringLiteral("sprdList"));
    sprdList->setColumnCount(2);
    // Row 0 holds the headings, so meter rows run from 1 to kMaxMeters.
    sprdList->setRowCount(kMaxMeters);
    sprdList->setText(0, 0, QStringLiteral("M.No"));
    sprdList->setHeaderText(ColUse, 0, QStringLiteral("Use"));
    sprdList->setHeaderText(ColDescription, 0, QStringLiteral("Description"));
    const QStringList useChoices{QStringLiteral("O"), QStringLiteral("X")};
    for (int row = 1; row <= kMaxMeters; ++row) {
        // QList::value gives a default-constructed RosterRow past the list's end, so a short list
        // leaves the remaining rows at those defaults.
        const RosterRow r = rows.value(row - 1);
        sprdList->setText(0, row, QString::number(row));
        sprdList->setChoices(ColUse, row, useChoices);
        sprdList->setText(ColUse, row, r.use);
        sprdList->setText(ColDescription, row, r.description);
        sprdList->setRowBackground(row, row % 2 ? kOddRowColour : kEvenRowColour);
        sprdList->setRowForeground(row, Qt::black);
    }
    sprdList->setColumnWidthChars(0, 5);
    sprdList->setColumnWidthChars(ColUse, 6);
    sprdList->setColumnWidthChars(ColDescription, 36);
    QTableView* view = sprdList->view();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tall enough for about sixteen rows at the default row height.
    view->setMinimumHeight(16 * view->verticalHeader()->defaultSectionSize());
    // The three columns plus the grid's frame, so no column is cut off while the horizontal scroll
    // bar is off.
    sprdList->setMinimumWidth(sprdList->columnWidth(0) + sprdList->columnWidth(ColUse)
                              + sprdList->columnWidth(ColDescription) + sprdList->chromeWidth());

    auto* buttons = okCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sprdList);
    layout->addWidget(buttons);
}

QList<RosterRow> frmVZ3_SetEnv::rows() const
{
    QList<RosterRow> rows;
    rows.reserve(kMaxMeters);
    for (int row = 1; row <= kMaxMeters; ++row)
        rows.append({sprdList->text(ColUse, row), sprdList->text(ColDescription, row)});
    return rows;
}

std::optional<QList<RosterRow>> frmVZ3_SetEnv::edit(const QList<RosterRow>& rows, QWidget* parent)
{
    frmVZ3_SetEnv dialog(rows, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.rows();
}
