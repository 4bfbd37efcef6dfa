#pragma once
#include <QGroupBox>

class Grid;
class MeterStatusTable;
class QLabel;

/// The "Select Meter" frame: the selected meter's address above the meter status grid. It reports
/// clicks on data rows; whether a click selects a meter is the engine's decision, not the panel's.
class MeterSelectPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit MeterSelectPanel(MeterStatusTable& status, QWidget* parent = nullptr);

    Grid* statusGrid() const { return sprdStatus; }
    QString selectedMeterText() const;

public Q_SLOTS:
    /// Shows address in lblMC_No; 0 (no meter) shows nothing.
    void setSelectedMeter(int address);

Q_SIGNALS:
    /// Data row row (from 1) of the status grid was clicked.
    void meterRowClicked(int row);

private:
    QLabel* lblMC_No;
    Grid* sprdStatus;
};
