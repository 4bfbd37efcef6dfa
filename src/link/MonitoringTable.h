#pragma once
#include "meters/MeterData.h"

#include <QByteArray>
#include <QString>
#include <memory>

/// The meter data image as the table of texts the windows and the link log show: one row per roster
/// meter (rows count from 1; row r is roster index r-1), its address, the registers of the monitoring
/// read as signed decimal texts (empty until read) and the state of the last exchange. A view of
/// MeterData: it stores nothing of its own.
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

    /// A table over a MeterData of its own.
    MonitoringTable();
    explicit MonitoringTable(MeterData& meters);
    MonitoringTable(MonitoringTable&&) = default;
    MonitoringTable& operator=(MonitoringTable&&) = default;

    MeterData& meters() { return *m_meters; }
    const MeterData& meters() const { return *m_meters; }

    void clear() { m_meters->clear(); }
    /// A new row at the end with the address in column 0 and every other cell empty.
    void addRow(int address) { m_meters->addMeter(address); }
    int rowCount() const { return m_meters->size(); }

    /// Cell text; empty outside the table.
    QString cell(int row, int column) const;
    /// Sets the register of a value column from its whole-number reading (an empty text forgets it) or
    /// the exchange state from "OK"/"NG"; the address column stays.
    void setCell(int row, int column, const QString& text);
    /// Column 13: "OK" or "NG".
    void setExchangeState(int row, const QString& state) { setCell(row, ColComsts, state); }

    /// Decodes the 19 values of a monitoring read reply into row rosterIndex + 1, then marks it "OK".
    /// A reply shorter than the register list stops at the first missing value and returns false;
    /// the cells written so far keep their new values.
    bool StoreMonitoringReply(int rosterIndex, const QByteArray& reply, int checksumLength)
    {
        return m_meters->storeReading(rosterIndex, reply, checksumLength);
    }

    /// The column that monitoring reply value k (1..19) goes to.
    static int columnOfValue(int k) { return k <= 12 ? k : k + 1; }
    /// The register a value column shows; -1 for the address and state columns.
    static int valueOfColumn(int column);

private:
    std::unique_ptr<MeterData> m_own;
    MeterData* m_meters;
};
