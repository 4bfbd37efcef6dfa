#include "link/CommLog.h"

CommLog::CommLog(QObject* parent)
    : QObject(parent)
{
}

void CommLog::LogFrame(const QString& label, const QByteArray& bytes)
{
    if (m_rows.size() >= kMaxRows)
        clear();
    const int width = int(qMin<qsizetype>(bytes.size(), kMaxByteColumns));
    const int row = int(m_rows.size());
    Q_EMIT aboutToAppend(row, width);
    // Only the shown columns are kept: a meter flooding the line must not fill the memory 500 times over.
    m_rows.append({label, bytes.left(kMaxByteColumns)});
    m_widest = qMax(m_widest, width);
    Q_EMIT appended(row);
    Q_EMIT activeRowChanged(row);
}

void CommLog::clear()
{
    Q_EMIT aboutToClear();
    m_rows.clear();
    m_widest = 0;
    Q_EMIT cleared();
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
