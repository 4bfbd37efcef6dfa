#pragma once
#include "monitor/TrendSampler.h"
#include "monitor/TrendScale.h"

#include <QWidget>

class Chart;
class QCheckBox;
class QLineEdit;
class QPushButton;

/// The rolling SV/PV/MV chart under the big numbers, with Start/Stop, 3D and the interval box. It
/// draws what a TrendSampler holds and reports the operator's actions; it decides nothing itself.
class TrendPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TrendPanel(QWidget* parent = nullptr);

    /// Ten empty points on an X range of 0 to 10.
    void ResetChart();
    /// Redraws the chart from the buffer.
    void showSamples(const QList<TrendSampler::Sample>& buffer);
    void setRunning(bool running);
    /// The number in the interval box (1..60).
    int intervalSeconds() const;
    bool threeD() const;
    /// "Auto": the temperature axis follows SV and PV in view; unticked, the fixed 0 to 100.
    void setAutoScale(bool automatic);
    bool autoScale() const;

    Chart* chart() const { return Chart1; }

Q_SIGNALS:
    void startStopClicked();
    /// The interval box was confirmed (Enter or leaving it) with this many seconds.
    void intervalConfirmed(int seconds);
    /// The operator ticked or cleared "Auto".
    void autoScaleToggled(bool automatic);

private:
    void clampInterval();
    void applyScale();

    Chart* Chart1;
    QPushButton* btnStart;
    QCheckBox* chb3D;
    QCheckBox* chbAuto;
    TrendScale::Range m_range = TrendScale::kFixed;
    double m_low = 0; ///< lowest SV or PV in view; m_high < m_low while nothing is
    double m_high = -1;
    QLineEdit* txtGrpInterval;
};
