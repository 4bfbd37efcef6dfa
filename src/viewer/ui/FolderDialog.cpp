/*
 * A dialog that shows one read-only table row per folder entry, lets several rows be selected, and
 * records which of its two accepting buttons closed it. Callers run it, then read choice() and
 * pickedPaths(). The entries are copied in, so table rows map back to paths by index for as long
 * as the dialog lives. Double-clicking a cell counts as Open.
 */
#include "viewer/ui/FolderDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

FolderDialog::FolderDialog(const QString& folder, const QList<DataFolder::Entry>& entries, QWidget* parent)
    : QDialog(parent)
    , m_entries(entries)
    , m_table(new QTableWidget(int(entries.size()), 6, this))
{
    setObjectName(QStringLiteral("FolderDialog"));
    setWindowTitle(tr("Open Folder"));
    m_table->setObjectName(QStringLiteral("tblFolder"));
    m_table->setHorizontalHeaderLabels({tr("File"), tr("Meter"), tr("Date"), tr("Size"), tr("From"), tr("To")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // The C locale makes sizes read the same on every machine, without the user's digit grouping
    // or decimal mark.
    const QLocale locale = QLocale::c();
    for (int r = 0; r < int(entries.size()); ++r) {
        const DataFolder::Entry& e = entries[r];
        // Cells follow the header order set above. A meter of 0 or an invalid date leaves its cell
        // empty, and meter 7 is shown as "07".
        const QString cells[] = {QFileInfo(e.path).fileName(),
                                 e.name.meter ? QStringLiteral("%1").arg(e.name.meter, 2, 10, QLatin1Char('0'))
                                              : QString(),
                                 e.name.date.isValid() ? e.name.date.toString(Qt::ISODate) : QString(),
                                 locale.formattedDataSize(e.size, 1, QLocale::DataSizeTraditionalFormat),
                                 e.firstTime,
                                 e.lastTime};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the Size column (index 3) is right-aligned.
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Set after sizing to contents, so the To column takes whatever width is left.
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(tr("&Open"), QDialogButtonBox::AcceptRole);
    QPushButton* add = buttons->addButton(tr("&Add to Chart"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    open->setObjectName(QStringLiteral("btnOpen"));
    add->setObjectName(QStringLiteral("btnAdd"));
    // Both buttons have AcceptRole, so the role cannot tell them apart; each sets m_choice before
    // calling accept().
    connect(open, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Open;
        accept();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Add;
        accept();
    });
    // Only the box's rejected signal is connected. Accepting goes through the two clicked
    // handlers, which set the choice first.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Accepts as Open with whatever rows are selected when the double-click arrives.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] {
        m_choice = Choice::Open;
        accept();
    });

    auto* column = new QVBoxLayout(this);
    auto* where = new QLabel(folder, this);
    where->setObjectName(QStringLiteral("lblFolder"));
    column->addWidget(where);
    column->addWidget(m_table, 1);
    column->addWidget(buttons);
    resize(720, 420);
}

// A std::set sorts the selected rows and removes repeats, so paths come out in table order, not
// click order: picking row 5 and then row 1 yields row 1's path first. Rows index m_entries
// directly because sorting is never turned on, so table rows stay in entry order.
QStringList FolderDialog::pickedPaths() const
{
    std::set<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.insert(index.row());
    QStringList paths;
    for (int r : rows)
        paths.append(m_entries[r].path);
    return paths;
}
