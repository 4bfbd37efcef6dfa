/*
 * Shows a sliding run of a source table's rows as a flat table: window row r is source row m_top +
 * r, and columns pass straight through. Source column signals are forwarded one to one. Source
 * row, layout and reset signals first emit aboutToMove when they touch the window, then resync,
 * which grows or shrinks the window at its bottom and repaints the rows it shows. m_shown is at
 * most m_inSight + 1, one extra for the row cut by the bottom edge.
 */
#include "GridWindowModel.h"

#include <algorithm>

GridWindowModel::GridWindowModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void GridWindowModel::setSourceModel(QAbstractItemModel* source)
{
    // Setting the same source again does nothing, so no reset reaches the view.
    if (source == m_source)
        return;
    beginResetModel();
    // Old connections are dropped so the previous source can no longer change this window.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    m_top = 0;
    // For example, a 1000-row source with 30 rows in sight shows 31 rows; a 10-row source shows
    // 10.
    m_shown = std::min(sourceRows(), m_inSight + 1);
    if (source) {
        auto& c = m_connections;
        c << connect(source, &QAbstractItemModel::dataChanged, this, &GridWindowModel::forwardData);
        c << connect(source, &QAbstractItemModel::headerDataChanged, this, &GridWindowModel::forwardHeader);
        // Every source column is shown, so column numbers need no mapping.
        c << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                     [this](const QModelIndex&, int first, int last) { beginInsertColumns({}, first, last); });
        c << connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
        c << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                     [this](const QModelIndex&, int first, int last) { beginRemoveColumns({}, first, last); });
        c << connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
        c << connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                         beginMoveColumns({}, first, last, {}, to);
                     });
        c << connect(source, &QAbstractItemModel::columnsMoved, this, [this] { endMoveColumns(); });
        // Rows added or taken away above the window's end change what it shows.
        auto before = [this](const QModelIndex&, int first, int) {
            // With top 100 and 31 rows shown, a change at source row 131 or later leaves the
            // window alone.
            if (first < m_top + m_shown)
                emit aboutToMove();
        };
        c << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, before);
        c << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, before);
        // The top stays where it was, and resync clamps it if the source shrank; only a change
        // above the window's end repaints the rows shown.
        auto after = [this](const QModelIndex&, int first, int) { resync(m_top, first < m_top + m_shown); };
        c << connect(source, &QAbstractItemModel::rowsInserted, this, after);
        c << connect(source, &QAbstractItemModel::rowsRemoved, this, after);
        // Moved rows may land anywhere, so a move is always treated as touching the window.
        c << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { emit aboutToMove(); });
        c << connect(source, &QAbstractItemModel::rowsMoved, this, [this] { resync(m_top, true); });
        c << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
            emit aboutToMove();
            emit layoutAboutToBeChanged();
        });
        c << connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
            emit layoutChanged();
            resync(m_top, true);
        });
        c << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // The top is clamped to the new source length before the reset ends, so the view rebuilds
        // from a window that fits.
        c << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            m_top = std::clamp(m_top, 0, maxTop());
            m_shown = std::clamp(sourceRows() - m_top, 0, m_inSight + 1);
            endResetModel();
            emit windowChanged();
        });
        // A destroyed source empties the window, and the view hears this as a reset.
        c << connect(source, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_top = m_shown = 0;
            endResetModel();
            emit windowChanged();
        });
    }
    // The reset and windowChanged come even when the new source is null.
    endResetModel();
    emit windowChanged();
}

int GridWindowModel::sourceRows() const
{
    return m_source ? m_source->rowCount() : 0;
}

int GridWindowModel::maxTop() const
{
    // For example, 1000 source rows with 30 in sight give 970; 10 source rows give 0.
    return std::max(0, sourceRows() - m_inSight);
}

void GridWindowModel::setRowsInSight(int rows)
{
    // At least one row is always in sight.
    rows = std::max(1, rows);
    if (rows == m_inSight)
        return;
    m_inSight = rows;
    resync(m_top, false);
}

void GridWindowModel::setTop(int top)
{
    resync(top, false);
}

// With top 100 and 30 rows in sight, row 95 sets top 95, row 130 sets top 101, and rows 100 to 129
// move nothing.
void GridWindowModel::reveal(int sourceRow)
{
    if (sourceRow < m_top)
        resync(sourceRow, false);
    else if (sourceRow >= m_top + m_inSight)
        resync(sourceRow - m_inSight + 1, false);
}

void GridWindowModel::resync(int wantedTop, bool contentChanged)
{
    const int rows = sourceRows();
    const int top = std::clamp(wantedTop, 0, std::max(0, rows - m_inSight));
    const int shown = std::clamp(rows - top, 0, m_inSight + 1);
    const bool moved = top != m_top;
    // aboutToMove comes before any row count changes, so an open editor writes back while its
    // index still means the old source row.
    if (moved)
        emit aboutToMove();
    // Rows come and go at the bottom first, then the window moves: each step on its own is one a
    // view can follow.
    if (shown > m_shown) {
        beginInsertRows({}, m_shown, shown - 1);
        m_shown = shown;
        endInsertRows();
    } else if (shown < m_shown) {
        beginRemoveRows({}, shown, m_shown - 1);
        m_shown = shown;
        endRemoveRows();
    }
    // The top is stored only after the count change, so the insert or remove is reported against
    // the old window.
    m_top = top;
    const int columns = columnCount();
    // After a move every window row shows another source row, so all cells and row headers are
    // repainted. Nothing is emitted with no rows or columns, since index() would be invalid.
    if ((moved || contentChanged) && m_shown > 0 && columns > 0) {
        emit dataChanged(index(0, 0), index(m_shown - 1, columns - 1));
        emit headerDataChanged(Qt::Vertical, 0, m_shown - 1);
    }
    emit windowChanged();
}

QModelIndex GridWindowModel::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid() || source.model() != m_source)
        return {};
    // With top 100 and 31 rows shown, source row 130 maps to row 30 and source row 131 maps to an
    // invalid index.
    const int row = source.row() - m_top;
    return row >= 0 && row < m_shown ? index(row, source.column()) : QModelIndex();
}

QModelIndex GridWindowModel::mapToSource(const QModelIndex& index) const
{
    if (!m_source || !index.isValid() || index.model() != this)
        return {};
    return m_source->index(m_top + index.row(), index.column());
}

int GridWindowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int GridWindowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant GridWindowModel::data(const QModelIndex& index, int role) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.data(role) : QVariant();
}

bool GridWindowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() && m_source->setData(source, value, role);
}

Qt::ItemFlags GridWindowModel::flags(const QModelIndex& index) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? m_source->flags(source) : Qt::NoItemFlags;
}

QVariant GridWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return {};
    // Row headers are read at the source row, so they show source numbering.
    return m_source->headerData(orientation == Qt::Vertical ? m_top + section : section, orientation, role);
}

void GridWindowModel::forwardData(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Clips the source range to the window: with top 100 and 31 rows shown, source rows 90 to 105
    // become window rows 0 to 5. A range wholly outside leaves first greater than last.
    const int first = std::max(topLeft.row(), m_top) - m_top;
    const int last = std::min(bottomRight.row(), m_top + m_shown - 1) - m_top;
    if (first <= last)
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

void GridWindowModel::forwardHeader(Qt::Orientation orientation, int first, int last)
{
    // Column headers need no mapping.
    if (orientation == Qt::Horizontal) {
        emit headerDataChanged(orientation, first, last);
        return;
    }
    first = std::max(first, m_top) - m_top;
    last = std::min(last, m_top + m_shown - 1) - m_top;
    if (first <= last)
        emit headerDataChanged(orientation, first, last);
}
