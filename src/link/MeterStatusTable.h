#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QList>

/// The meter status grid's data: per roster entry its address, model text and link state
/// ("OK" on green, "NG" on black). A grid shows it; it knows nothing of the grid.
class MeterStatusTable final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColAddress = 1, ColModel = 2, ColComState = 3 };
    static inline const QColor kOkColour{0x00, 0xFF, 0x00};
    static inline const QColor kNgColour{0x00, 0x00, 0x00};

    explicit MeterStatusTable(QObject* parent = nullptr);

    void clear();
    void addRow(int address);
    int rows() const { return int(m_rows.size()); }

    /// Rows count from 1, columns 1..3; empty outside.
    QString text(int row, int column) const;
    /// "OK" or "NG" with its colour; any other text clears the colour.
    void setLinkState(int row, const QString& state);
    void setModel(int row, const QString& model);
    /// Empties the "COM. State" column, texts and colours.
    void clearLinkStates();
    /// Rows whose "COM. State" reads "OK".
    int countOk() const;
    QColor background(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString address;
        QString model;
        QString state;
    };
    void changed(int row, int column);
    QList<Row> m_rows;
};
