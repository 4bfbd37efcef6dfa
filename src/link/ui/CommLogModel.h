#pragma once
#include <QAbstractTableModel>

class CommLog;

/// The communication log as a table: a row per log row with its label as the row header, a column
/// per byte up to the widest row. Follows the log as it grows and clears; stores nothing of its own.
class CommLogModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CommLogModel(const CommLog& log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void beginAppend(int row, int width);

    const CommLog& m_log;
    int m_columns = 0;
};
