/*
 * Exposes each MeterData meter as a three-column Qt table: address, model and link state, with the
 * link state coloured. Like CounterTable, it either owns its MeterData or borrows one that must
 * outlive it. follow() turns MeterData's signals into model notifications, and a link-state change
 * refreshes only the "COM. State" column. The Column enum and text() count from 1, so data() and
 * the connections convert between the enum and Qt's 0-based columns.
 */
#include "link/ui/MeterStatusTable.h"

MeterStatusTable::MeterStatusTable(QObject* parent)
    : QAbstractTableModel(parent)
    , m_own(std::make_unique<MeterData>())
    , m_meters(m_own.get())
{
    follow();
}

MeterStatusTable::MeterStatusTable(MeterData& meters, QObject* parent)
    : QAbstractTableModel(parent)
    , m_meters(&meters)
{
    follow();
}

void MeterStatusTable::follow()
{
    connect(m_meters, &MeterData::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_meters, &MeterData::wasReset, this, [this] { endResetModel(); });
    connect(m_meters, &MeterData::aboutToAdd, this, [this](int i) { beginInsertRows({}, i, i); });
    connect(m_meters, &MeterData::added, this, [this] { endInsertRows(); });
    connect(m_meters, &MeterData::linkStateChanged, this, [this](int first, int last) {
        // ColComState - 1 is model column 2; the rows are 0-based, first to last.
        Q_EMIT dataChanged(index(first, ColComState - 1), index(last, ColComState - 1));
    });
    connect(m_meters, &MeterData::modelChanged, this, [this](int i) {
        // ColModel - 1 is model column 1, for the single meter i.
        const QModelIndex cell = index(i, ColModel - 1);
        Q_EMIT dataChanged(cell, cell);
    });
}

// The colours are chosen by comparing the text: "OK" is black on green, "NG" is white on black,
// and any other text keeps the stripe given.
ComStateLook comStateLook(const QString& state, const QColor& stripe)
{
    if (state == u"OK")
        return {MeterStatusTable::kOkColour, Qt::black};
    if (state == u"NG")
        return {MeterStatusTable::kNgColour, Qt::white};
    return {stripe, Qt::black};
}

QString MeterStatusTable::text(int row, int column) const
{
    // Rows outside 1 to rows() give empty text; columns outside the enum fall to the default case.
    if (row < 1 || row > rows())
        return {};
    const Meter& m = m_meters->at(row - 1);
    switch (column) {
    case ColAddress:
        return QString::number(m.address);
    case ColModel:
        return m.model;
    case ColComState:
        return linkStateText(m.link);
    default:
        return {};
    }
}

QColor MeterStatusTable::background(int row) const
{
    // Unknown gives an invalid QColor, so data() returns no background and the view's own
    // background shows.
    switch (m_meters->at(row - 1).link) {
    case LinkState::Ok:
        return kOkColour;
    case LinkState::Ng:
        return kNgColour;
    case LinkState::Unknown:
        break;
    }
    return {};
}

int MeterStatusTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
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
        if (column == ColComState && background(row).isValid())
            return background(row);
        return {};
    case Qt::ForegroundRole:
        // Only NG needs white text to stand out on its black cell; OK keeps the default colour.
        if (column == ColComState && m_meters->at(row - 1).link == LinkState::Ng)
            return QColor(Qt::white);
        return {};
    case Qt::TextAlignmentRole:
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
    // section + 1 matches the 1-based Column enum.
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
