#include "link/CommLog.h"

CommLog::CommLog(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CommLog::LogFrame(const QString& label, const QByteArray& bytes)
{
    if (m_rows.size() >= kMaxRows)
        clear();
    const int width = int(qMin<qsizetype>(bytes.size(), kMaxByteColumns));
    if (width > m_columns) {
        beginInsertColumns({}, m_columns, width - 1);
        m_columns = width;
        endInsertColumns();
    }
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // Only the shown columns are kept: a meter flooding the line must not fill the memory 500 times over.
    m_rows.append({label, bytes.left(kMaxByteColumns)});
    endInsertRows();
    Q_EMIT activeRowChanged(row);
}

void CommLog::clear()
{
    beginResetModel();
    m_rows.clear();
    m_columns = 0;
    endResetModel();
}

QString CommLog::byteText(char byte)
{
    switch (byte) {
    case 0x02:
        return QStringLiteral("STX");
    case 0x0D:
        return QStringLiteral("CR");
    case 0x0A:
        return QStringLiteral("LF");
    default:
        // Bytes above 0x7F never occur in good frames; Latin-1 keeps each one a single visible character.
        return QString(QChar(static_cast<unsigned char>(byte)));
    }
}

QString CommLog::cellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 1 || column > kMaxByteColumns)
        return {};
    const QByteArray& b = m_rows[row].bytes;
    if (column > b.size())
        return {};
    return byteText(b[column - 1]);
}

int CommLog::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CommLog::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CommLog::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cellText(index.row(), index.column() + 1);
}

QVariant CommLog::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return label(section);
    return section + 1;
}
