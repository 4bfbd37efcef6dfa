/*
 * A three-column Qt table model holding, for each added row, the texts of the meter's address,
 * model and link state. The public methods count rows from 1 and use the Column values 1..3, but
 * Qt indexes start at 0; changed and data convert between the two. The setters ignore rows that
 * are out of range or already hold the text. Otherwise they notify only the cell that changed,
 * while clear and addRow use reset and insert notifications.
 */
#include "link/MeterStatusTable.h"

MeterStatusTable::MeterStatusTable(QObject* parent) : QAbstractTableModel(parent) {}

void MeterStatusTable::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void MeterStatusTable::addRow(int address)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // The address is stored as decimal text; the model and state start empty.
    m_rows.append({QString::number(address), {}, {}});
    endInsertRows();
}

QString MeterStatusTable::text(int row, int column) const
{
    // Row 0 and any row past the end give empty text; row 1 reads m_rows[0].
    if (row < 1 || row > m_rows.size())
        return {};
    const Row& r = m_rows[row - 1];
    switch (column) {
    case ColAddress:
        return r.address;
    case ColModel:
        return r.model;
    case ColComState:
        return r.state;
    default:
        return {};
    }
}

void MeterStatusTable::changed(int row, int column)
{
    // Converts to Qt's 0-based index: row 2, ColModel gives index(1, 1).
    const QModelIndex i = index(row - 1, column - 1);
    Q_EMIT dataChanged(i, i);
}

void MeterStatusTable::setLinkState(int row, const QString& state)
{
    // Setting the same text again sends no signal.
    if (row < 1 || row > m_rows.size() || m_rows[row - 1].state == state)
        return;
    m_rows[row - 1].state = state;
    changed(row, ColComState);
}

void MeterStatusTable::setModel(int row, const QString& model)
{
    if (row < 1 || row > m_rows.size() || m_rows[row - 1].model == model)
        return;
    m_rows[row - 1].model = model;
    changed(row, ColModel);
}

void MeterStatusTable::clearLinkStates()
{
    for (Row& r : m_rows)
        r.state.clear();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColComState - 1), index(int(m_rows.size()) - 1, ColComState - 1));
}

int MeterStatusTable::countOk() const
{
    int n = 0;
    for (const Row& r : m_rows)
        n += r.state == u"OK";
    return n;
}

QColor MeterStatusTable::background(int row) const
{
    const QString s = text(row, ColComState);
    if (s == u"OK")
        return kOkColour;
    if (s == u"NG")
        return kNgColour;
    // Any text other than "OK" or "NG", including empty text, gives an invalid colour, meaning no
    // background.
    return {};
}

int MeterStatusTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MeterStatusTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant MeterStatusTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::BackgroundRole:
        // Only the state column is coloured; the other columns fall back to the view's default.
        if (column == ColComState && background(row).isValid())
            return background(row);
        return {};
    case Qt::ForegroundRole:
        // White text keeps "NG" readable on its black background.
        if (column == ColComState && text(row, column) == u"NG")
            return QColor(Qt::white);
        return {};
    case Qt::TextAlignmentRole:
        // Every cell in every column is centred.
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant MeterStatusTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section + 1) {
    case ColAddress:
        return QStringLiteral("M.No");
    case ColModel:
        return QStringLiteral("Model");
    case ColComState:
        return QStringLiteral("COM. State");
    default:
        return {};
    }
}
