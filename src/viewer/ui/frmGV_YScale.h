#pragma once
#include "viewer/ChartPlan.h"
#include "viewer/ui/SettingsDialog.h"

class Chart;
class QLineEdit;

/// "Y-axis Scale": minimum and maximum of the PV/SV and the MV axis, previewed as they are typed.
/// Nothing is checked: equal or crossed values are passed on as typed.
class frmGV_YScale final : public SettingsDialog {
    Q_OBJECT
public:
    frmGV_YScale(ChartPlan::AxisRange primary, ChartPlan::AxisRange secondary, QWidget* parent = nullptr);
    /// The four boxes as typed: PV/SV minimum, maximum, MV minimum, maximum (HSM.CFG cells 1..4).
    QStringList texts() const;
    Chart* preview() const { return Chart1; }

private:
    Chart* Chart1;
    QLineEdit* txtPSV[2];
    QLineEdit* txtMV[2];
};
