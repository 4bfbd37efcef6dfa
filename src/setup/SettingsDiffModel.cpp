/*
 * Shows SettingsDifference rows as a checkable table. kColumns, indexed by the Column enum, gives
 * each column's header and cell text. Ticks are kept as a list of registers that starts from
 * defaultTicks and is rebuilt through settleTicks on every change, so one tick can switch others.
 * Rows with a refusal are drawn red, carry the full refusal as tooltip and cannot be ticked.
 */
#include "setup/SettingsDiffModel.h"

#include <QColor>

namespace {

// The lambdas in kColumns capture nothing, so they convert to this plain function pointer.
struct ColumnSpec {
    const char* header;
    QString (*text)(const SettingsDifference&);
};

/// The columns after the tick, in order.
const ColumnSpec kColumns[SettingsDiffModel::ColumnCount] = {
    {"", [](const SettingsDifference&) { return QString(); }},
    {"Register", [](const SettingsDifference& d) { return QStringLiteral("%1").arg(d.reg, 4, 10, QLatin1Char('0')); }},
    {"Name", [](const SettingsDifference& d) { return d.name; }},
    {"Meter now", [](const SettingsDifference& d) { return d.meterText; }},
    {"File", [](const SettingsDifference& d) { return d.fileText; }},
    {"Note",
     [](const SettingsDifference& d) {
         // Refusals hold a summary line, then the reason. With no second line the summary stands
         // alone; otherwise the note reads "cannot be written; " followed by every line from the
         // second on, e.g. "cannot be written; Its dialog writes 1230 for it".
         if (d.refusal)
             return d.refusal->section(u'\n', 1).isEmpty()
                 ? d.refusal->section(u'\n', 0, 0)
                 : QStringLiteral("cannot be written; ") + d.refusal->section(u'\n', 1);
         return d.followsInputType ? QStringLiteral("follows the input type") : QString();
     }},
};

} // namespace

SettingsDiffModel::SettingsDiffModel(QList<SettingsDifference> rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
    , m_ticked(SettingsDiff::defaultTicks(m_rows))
{
}

int SettingsDiffModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SettingsDiffModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SettingsDiffModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SettingsDifference& d = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return kColumns[index.column()].text(d);
    case Qt::CheckStateRole:
        if (index.column() == ColTick)
            return m_ticked.contains(d.reg) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
        return d.refusal ? QVariant(*d.refusal) : QVariant();
    case Qt::ForegroundRole:
        return d.writable() ? QVariant() : QVariant(QColor(0xA0, 0x00, 0x00));
    default:
        return {};
    }
}

bool SettingsDiffModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != ColTick || index.row() >= m_rows.size())
        return false;
    // Any state other than Checked unticks. It returns true even when settling then drops the
    // requested tick.
    setTicked(m_rows[index.row()].reg, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

void SettingsDiffModel::setTicked(int reg, bool on)
{
    QList<int> ticks = m_ticked;
    if (on && !ticks.contains(reg))
        ticks << reg;
    if (!on)
        ticks.removeAll(reg);
    // Settling can switch other rows, such as range rows following the input type, so the whole
    // tick column is reported changed.
    m_ticked = SettingsDiff::settleTicks(m_rows, ticks);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColTick), index(int(m_rows.size()) - 1, ColTick), {Qt::CheckStateRole});
}

Qt::ItemFlags SettingsDiffModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    const SettingsDifference& d = m_rows[index.row()];
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    // Only the tick cell of a writable row is checkable, so a view cannot tick a refused row.
    if (index.column() == ColTick && d.writable())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant SettingsDiffModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(kColumns[section].header);
}
