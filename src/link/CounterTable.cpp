/*
 * Holds one row per added address and four counter cells as decimal text. Callers use 1-based rows
 * and Counter values, while model indices are 0-based, so each is shifted by one. Any counter
 * change emits dataChanged for the cells it touched.
 */
#include "link/CounterTable.h"

#include "shared/NumberText.h"

CounterTable::CounterTable(QObject* parent) : QAbstractTableModel(parent) {}

void CounterTable::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CounterTable::addRow(int address)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append({QString::number(address), {}});
    endInsertRows();
}

QString CounterTable::text(int row, int counter) const
{
    // Rows 1 to rows() and counters Ok to SumError are valid; anything else gives an empty text.
    if (row < 1 || row > m_rows.size() || counter < Ok || counter > SumError)
        return {};
    return m_rows[row - 1].counts[counter - 1];
}

void CounterTable::increment(int row, Counter counter)
{
    if (row < 1 || row > m_rows.size())
        return;
    // Counter values run 1 to 4, so Ng on row 1 is model cell (0, 1).
    QString& cell = m_rows[row - 1].counts[counter - 1];
    // The cell's leading number plus one is written back as decimal text.
    cell = QString::number(qint64(NumberText::leadingNumber(cell)) + 1);
    const QModelIndex i = index(row - 1, counter - 1);
    Q_EMIT dataChanged(i, i);
}

void CounterTable::clearCounts()
{
    // Each count becomes four empty strings; the address text is kept.
    for (Row& r : m_rows)
        r.counts = {};
    // One signal covers all rows and the four counter columns; it is skipped when there are no
    // rows, since index() would be invalid.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 3));
}

int CounterTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CounterTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CounterTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row() + 1, index.column() + 1);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant CounterTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // value() gives an empty address for a section past the rows.
    if (orientation == Qt::Vertical)
        return m_rows.value(section).address;
    static const char* const headers[] = {"OK", "NG", "Time Over", "SUM Error"};
    return section >= 0 && section < 4 ? QString::fromLatin1(headers[section]) : QVariant();
}
