#pragma once
#include "viewer/ui/SettingsDialog.h"

#include <QList>

class QRadioButton;

/// "Y-axis Resolve": the decimals of the PV/SV axis, 0 to 3 (a fifth button for 4 exists but is
/// not shown). A value no shown button stands for is kept unless the user picks one.
class frmGV_YResolve final : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmGV_YResolve(int decimals, QWidget* parent = nullptr);
    int decimals() const;

private:
    QList<QRadioButton*> optResolve;
    int m_initial;
};
