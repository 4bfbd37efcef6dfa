#pragma once
#include "meters/MeterData.h"

#include <QAbstractTableModel>
#include <memory>

/// Per roster meter, how many exchanges ended well, were refused, timed out or failed the checksum,
/// shown from MeterData (a count of 0 shows empty). A grid shows it; it knows nothing of the grid.
class CounterTable final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Counter { Ok = 1, Ng = 2, TimeOver = 3, SumError = 4 };

    /// A table over a MeterData of its own.
    explicit CounterTable(QObject* parent = nullptr);
    explicit CounterTable(MeterData& meters, QObject* parent = nullptr);

    void clear() { m_meters->clear(); }
    void addRow(int address) { m_meters->addMeter(address); }
    int rows() const { return m_meters->size(); }
    /// Rows count from 1, counters 1..4; empty outside or while 0.
    QString text(int row, int counter) const;
    void increment(int row, Counter counter) { m_meters->count(row - 1, MeterCount(counter - 1)); }
    /// Every count back to 0; the addresses stay.
    void clearCounts() { m_meters->clearCounts(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void follow();
    std::unique_ptr<MeterData> m_own;
    MeterData* m_meters;
};
