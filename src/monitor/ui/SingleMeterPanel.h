#pragma once
#include <QWidget>

class MeterViewPanel;
class TrendPanel;

/// The centre of the main window while the link is up: the big numbers above the trend chart.
class SingleMeterPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SingleMeterPanel(QWidget* parent = nullptr);
    MeterViewPanel* meterView() const { return m_view; }
    TrendPanel* trend() const { return m_trend; }

private:
    MeterViewPanel* m_view;
    TrendPanel* m_trend;
};
