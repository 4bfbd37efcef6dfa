#include "link/MonitoringTable.h"

#include "protocol/FrameCodec.h"
#include "protocol/RequestCode.h"

void MonitoringTable::addRow(int address)
{
    std::array<QString, kColumns> row;
    row[ColAddress] = QString::number(address);
    m_rows.append(row);
}

QString MonitoringTable::cell(int row, int column) const
{
    if (row < 1 || row > m_rows.size() || column < 0 || column >= kColumns)
        return {};
    return m_rows[row - 1][column];
}

void MonitoringTable::setCell(int row, int column, const QString& text)
{
    if (row < 1 || row > m_rows.size() || column < 0 || column >= kColumns)
        return;
    m_rows[row - 1][column] = text;
}

bool MonitoringTable::StoreMonitoringReply(int rosterIndex, const QByteArray& reply, int checksumLength)
{
    const int row = rosterIndex + 1;
    if (row < 1 || row > m_rows.size())
        return false;
    const int count = int(RequestCode::monitoringRegisters().size());
    for (int k = 1; k <= count; ++k) {
        const QByteArray field = mdlVZ3::ReplyValueField(reply, k - 1, checksumLength);
        if (field.isEmpty())
            return false;
        setCell(row, columnOfValue(k), mdlVZ3::DecodeValue(field));
    }
    setExchangeState(row, QStringLiteral("OK"));
    return true;
}
