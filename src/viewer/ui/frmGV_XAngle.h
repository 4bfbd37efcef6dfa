#pragma once
#include "viewer/ui/SettingsDialog.h"

class Chart;
class QLineEdit;

/// "X Label Angle": the angle in whole degrees with a preview that turns as it is typed.
class frmGV_XAngle final : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmGV_XAngle(int angle, QWidget* parent = nullptr);
    /// The box's number, rounded half to even.
    int angle() const;
    Chart* preview() const { return Chart1; }

private:
    Chart* Chart1;
    QLineEdit* txtAngle;
};
