/*
 * Serves the data list's cells from a copy of the selected range or, for several files, from an
 * ExportSamples union table. m_range is the copy the rows show; setView refreshes it from m_live,
 * held by reference, only while both share one store. Every cell read goes through m_range or
 * m_several, never through m_live.
 */
#include "viewer/ui/DataListModel.h"

#include "viewer/SelectedRange.h"
#include "viewer/export/ExportSamples.h"
#include "viewer/export/ValueText.h"

#include <QColor>

namespace {
const char* const kHeaders[] = {"Date / Time", "PV", "SV", "MV"};
}

DataListModel::DataListModel(const SelectedRange& range, QObject* parent)
    : QAbstractTableModel(parent)
    , m_live(range)
    , m_range(range)
{
}

void DataListModel::setView(View view)
{
    beginResetModel();
    m_view = view;
    // Equal shared stores tell that the live range still belongs to the file this list opened on;
    // after another file is loaded they differ and the old copy stays.
    if (m_live.sharedStore() == m_range.sharedStore())
        m_range = m_live;
    endResetModel();
}

void DataListModel::setSeveral(std::shared_ptr<const ExportSamples> samples)
{
    beginResetModel();
    m_several = std::move(samples);
    endResetModel();
}

int DataListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Counts beyond the largest int are clamped, since the model interface counts rows as int.
    if (m_several)
        return int(std::min<qsizetype>(m_several->count(), std::numeric_limits<int>::max()));
    const qsizetype n = m_view == View::SelectedRange ? m_range.Count() : m_range.store()->SampleCount();
    return int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
}

int DataListModel::columnCount(const QModelIndex& parent) const
{
    // With several files, the label column comes first and each union column follows it.
    return parent.isValid() ? 0 : m_several ? 1 + m_several->columnCount() : 4;
}

bool DataListModel::highlighted(int row) const
{
    // Compared as text: the range ends and the time texts are all "YYYY-MM-DD HH:MM:SS".
    const QString time = m_range.store()->TimeText(row);
    return time >= m_range.RangeStart && time <= m_range.RangeEnd;
}

QVariant DataListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const bool all = m_view == View::AllData;
    if (m_several && role == Qt::DisplayRole) {
        if (index.column() == 0) {
            QByteArray label;
            m_several->appendLabel(row, label);
            return QString::fromLatin1(label);
        }
        // Column c reads union column c - 1 because of the label column; an absent value or
        // NoValue shows as an empty cell.
        const std::optional<double> v = m_several->value(row, index.column() - 1);
        return !v || *v == NoValue ? QString() : ValueText::general(*v);
    }
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return all ? m_range.store()->TimeText(row) : m_range.XLabel(row);
        const SampleStore& store = *m_range.store();
        double value = 0;
        switch (index.column()) {
        case 1:
            // The whole-file view indexes the store's arrays by row directly; the range view goes
            // through SelectedRange's own accessors.
            value = all ? store.PV()[std::size_t(row)] : m_range.PV(row);
            break;
        case 2:
            value = all ? store.SV()[std::size_t(row)] : m_range.SV(row);
            break;
        default:
            value = all ? store.MV()[std::size_t(row)] : m_range.MV(row);
            break;
        }
        return value == NoValue ? QString() : ValueText::general(value);
    }
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    // Only the whole-file view of a single file marks the rows inside the range.
    if (role == Qt::BackgroundRole && all && !m_several && highlighted(row))
        return kHighlight;
    return {};
}

QVariant DataListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && m_several)
        return section == 0 ? QString::fromLatin1(kHeaders[0])
                            : QString::fromUtf8(m_several->columnName(section - 1, false));
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < 4 ? QString::fromLatin1(kHeaders[section]) : QVariant();
    // Vertical headers number the rows from 1.
    return section + 1;
}
