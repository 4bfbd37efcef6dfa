#pragma once
#include "meters/MeterData.h"

#include <QAbstractTableModel>
#include <QColor>
#include <memory>

/// Colours of a "COM. State" cell: taken from the text it shows, so colour and text never disagree;
/// a state not yet known keeps the row's stripe.
struct ComStateLook {
    QColor background;
    QColor foreground;
};
ComStateLook comStateLook(const QString& state, const QColor& stripe);

/// The meter status grid's data: per roster meter its address, model text and link state ("OK" on
/// green, "NG" on black), shown from MeterData. A grid shows it; it knows nothing of the grid.
class MeterStatusTable final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColAddress = 1, ColModel = 2, ColComState = 3 };
    static inline const QColor kOkColour{0x00, 0xFF, 0x00};
    static inline const QColor kNgColour{0x00, 0x00, 0x00};

    /// A table over a MeterData of its own.
    explicit MeterStatusTable(QObject* parent = nullptr);
    explicit MeterStatusTable(MeterData& meters, QObject* parent = nullptr);

    const MeterData& meters() const { return *m_meters; }

    void clear() { m_meters->clear(); }
    void addRow(int address) { m_meters->addMeter(address); }
    int rows() const { return m_meters->size(); }

    /// Rows count from 1, columns 1..3; empty outside.
    QString text(int row, int column) const;
    /// "OK" or "NG" with its colour; any other text clears the colour.
    void setLinkState(int row, const QString& state) { m_meters->setLinkState(row - 1, linkStateFromText(state)); }
    void setModel(int row, const QString& model) { m_meters->setModel(row - 1, model); }
    /// Empties the "COM. State" column, texts and colours.
    void clearLinkStates() { m_meters->clearLinkStates(); }
    /// Rows whose "COM. State" reads "OK".
    int countOk() const { return m_meters->countOk(); }
    QColor background(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void follow();
    std::unique_ptr<MeterData> m_own;
    MeterData* m_meters;
};
