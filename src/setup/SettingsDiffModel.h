#pragma once
#include "setup/SettingsDiff.h"

#include <QAbstractTableModel>

/// The differences table as rows and columns: a tick per row, register, name, the meter's value now,
/// the file's, and why a row cannot be ticked. Rows that cannot be written take no tick; the range
/// rows stay ticked while the input type is. Knows no widget.
class SettingsDiffModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColTick, ColRegister, ColName, ColMeter, ColFile, ColNote, ColumnCount };

    explicit SettingsDiffModel(QList<SettingsDifference> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<SettingsDifference>& rows() const { return m_rows; }
    /// The ticked registers, in register order.
    QList<int> ticked() const { return m_ticked; }
    /// Ticks or unticks the row of a register; the ticks then settle.
    void setTicked(int reg, bool on);

private:
    QList<SettingsDifference> m_rows;
    QList<int> m_ticked;
};
