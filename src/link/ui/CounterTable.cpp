/*
 * Exposes the counters in MeterData as a flat four-column Qt table: OK, NG, Time Over and SUM
 * Error, one row per meter. The first constructor owns its MeterData through m_own; the second
 * borrows one, which must outlive the table. follow() turns MeterData's reset, insert and count
 * signals into the model notifications that keep attached views in step. text(), increment() and
 * the Counter enum count rows and counters from 1, while Qt's model calls count from 0, so data()
 * adds 1 to both.
 */
#include "link/ui/CounterTable.h"

// m_own is declared before m_meters, so it already holds the MeterData when m_meters takes its
// pointer.
CounterTable::CounterTable(QObject* parent)
    : QAbstractTableModel(parent)
    , m_own(std::make_unique<MeterData>())
    , m_meters(m_own.get())
{
    follow();
}

CounterTable::CounterTable(MeterData& meters, QObject* parent)
    : QAbstractTableModel(parent)
    , m_meters(&meters)
{
    follow();
}

void CounterTable::follow()
{
    // Each begin call must come before MeterData changes and its matching end call after, or views
    // read rows that are not there yet.
    connect(m_meters, &MeterData::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_meters, &MeterData::wasReset, this, [this] { endResetModel(); });
    connect(m_meters, &MeterData::aboutToAdd, this, [this](int i) { beginInsertRows({}, i, i); });
    connect(m_meters, &MeterData::added, this, [this] { endInsertRows(); });
    // first and last are 0-based rows, and all four columns, 0 to 3, are marked changed.
    connect(m_meters, &MeterData::countsChanged, this,
            [this](int first, int last) { Q_EMIT dataChanged(index(first, 0), index(last, 3)); });
}

QString CounterTable::text(int row, int counter) const
{
    // For example, text(2, TimeOver) reads meter index 1 and MeterCount 2.
    if (row < 1 || row > rows() || counter < Ok || counter > SumError)
        return {};
    const qint64 n = m_meters->at(row - 1).count(MeterCount(counter - 1));
    // A count of 0 gives an empty cell, not "0".
    return n > 0 ? QString::number(n) : QString();
}

int CounterTable::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : rows();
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
    if (orientation == Qt::Vertical)
        return section >= 0 && section < rows() ? QString::number(m_meters->at(section).address) : QString();
    static const char* const headers[] = {"OK", "NG", "Time Over", "SUM Error"};
    return section >= 0 && section < 4 ? QString::fromLatin1(headers[section]) : QVariant();
}
