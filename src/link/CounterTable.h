#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <array>

/// Per roster entry, how many exchanges ended well, were refused, timed out or failed the checksum,
/// as decimal texts (an empty cell counts 0). A grid shows it; it knows nothing of the grid.
class CounterTable final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Counter { Ok = 1, Ng = 2, TimeOver = 3, SumError = 4 };

    explicit CounterTable(QObject* parent = nullptr);

    void clear();
    void addRow(int address);
    int rows() const { return int(m_rows.size()); }
    /// Rows count from 1, counters 1..4; empty outside or when cleared.
    QString text(int row, int counter) const;
    /// The numeric value of the cell plus one, written back as decimal text.
    void increment(int row, Counter counter);
    /// Empties every counter cell; the addresses stay.
    void clearCounts();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString address;
        std::array<QString, 4> counts;
    };
    QList<Row> m_rows;
};
