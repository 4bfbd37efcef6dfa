#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

/// The live registers of every roster meter and the state of the last exchange with it, as the
/// meters said them (signed decimal texts, unscaled). Rows count from 1; row r is roster index r-1.
class MonitoringTable {
public:
    static constexpr int kColumns = 21;
    enum Column {
        ColAddress = 0,
        ColInp = 1,
        ColUnit = 2,
        ColDpp = 3,
        ColNpv = 4,
        ColNsv = 5,
        ColNrsv = 6,
        ColSsv = 7,
        ColMvout = 8,
        ColPidno = 9,
        ColAlmsts = 10,
        ColErrsts = 11,
        ColModsts = 12,
        ColComsts = 13,
        ColSvno = 14,
        ColPrint = 15,
        ColText = 16,
        ColList = 17,
        ColFeed = 18,
        ColZoom = 19,
        ColSpd = 20,
    };

    void clear() { m_rows.clear(); }
    /// A new row at the end with the address in column 0 and every other cell empty.
    void addRow(int address);
    int rowCount() const { return int(m_rows.size()); }

    /// Cell text; empty outside the table.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    /// Column 13: "OK" or "NG".
    void setExchangeState(int row, const QString& state) { setCell(row, ColComsts, state); }

    /// Decodes the 19 values of a monitoring read reply into row rosterIndex + 1, then marks it "OK".
    /// A reply shorter than the register list stops at the first missing value and returns false;
    /// the cells written so far keep their new values.
    bool StoreMonitoringReply(int rosterIndex, const QByteArray& reply, int checksumLength);

    /// The column that monitoring reply value k (1..19) goes to.
    static int columnOfValue(int k) { return k <= 12 ? k : k + 1; }

private:
    QList<std::array<QString, kColumns>> m_rows;
};
