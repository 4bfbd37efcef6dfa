/*
 * Shows statistics rows in a read-only table whose columns come from StatsText's heading, and
 * copies them as text. setRows stores the rows it is given and fills the cells by splitting each
 * row's formatted line at tabs. text() and copy() format the same stored rows again, so the table
 * and the clipboard both come from one formatter.
 */
#include "viewer/ui/StatsPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

StatsPanel::StatsPanel(QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("StatsPanel"));
    // Column labels are the heading's tab-separated names with the first letter upper-cased, so
    // "mean" becomes "Mean".
    const QList<QByteArray> names = StatsText::heading().split('\t');
    m_table->setColumnCount(int(names.size()));
    QStringList labels;
    for (const QByteArray& n : names) {
        QString label = QString::fromLatin1(n);
        label[0] = label[0].toUpper();
        labels.append(label);
    }
    m_table->setHorizontalHeaderLabels(labels);
    m_table->verticalHeader()->hide();
    // Each row is one font line tall plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    auto* copyAction = new QAction(tr("Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    // Ctrl+C acts only while focus is in this panel or its table, not elsewhere in the window. The
    // same action also appears as the panel's context menu item.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, &StatsPanel::copy);
    addAction(copyAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void StatsPanel::setRows(const QList<StatsText::Row>& rows)
{
    m_rows = rows;
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QList<QByteArray> fields = StatsText::line(rows[r]).split('\t');
        for (int c = 0; c < int(fields.size()); ++c) {
            auto* item = new QTableWidgetItem(QString::fromUtf8(fields[c]));
            // Numbers line up on the right as in the data list.
            if (c >= 2 && c != 4 && c != 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    }
}

void StatsPanel::copy() const
{
    // The stored rows' text is decoded as UTF-8, the same decoding the cells used.
    QApplication::clipboard()->setText(QString::fromUtf8(text()));
}
