/*
 * Mirrors a CommLog as a table model by turning its append and clear signals into Qt's row, column
 * and reset notifications. The column count is the only state kept: it widens as wider rows arrive
 * and drops to zero on clear.
 */
#include "link/ui/CommLogModel.h"

#include "link/CommLog.h"

CommLogModel::CommLogModel(const CommLog& log, QObject* parent)
    : QAbstractTableModel(parent)
    , m_log(log)
    , m_columns(log.widest())
{
    connect(&log, &CommLog::aboutToAppend, this, &CommLogModel::beginAppend);
    connect(&log, &CommLog::appended, this, [this] { endInsertRows(); });
    connect(&log, &CommLog::aboutToClear, this, [this] { beginResetModel(); });
    connect(&log, &CommLog::cleared, this, [this] {
        m_columns = 0;
        endResetModel();
    });
}

void CommLogModel::beginAppend(int row, int width)
{
    if (width > m_columns) {
        // Columns are announced before the row that needs them, so the view never sees a cell past
        // the column count. A row 12 bytes wide on 8 columns inserts columns 8 to 11.
        beginInsertColumns({}, m_columns, width - 1);
        m_columns = width;
        endInsertColumns();
    }
    beginInsertRows({}, row, row);
}

int CommLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_log.rows();
}

int CommLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CommLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // View column 0 reads log cell 1.
    return m_log.cellText(index.row(), index.column() + 1);
}

QVariant CommLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return m_log.label(section);
    // Byte columns are numbered from 1 in the header.
    return section + 1;
}
