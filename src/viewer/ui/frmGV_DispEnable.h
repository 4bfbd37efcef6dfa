#pragma once
#include "viewer/ViewerSettings.h"
#include "viewer/ui/SettingsDialog.h"

class Grid;

/// "Display Enable Setup": a check box per series of each row of the table; the row switch is kept
/// but not shown. Values in, values out.
class frmGV_DispEnable final : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmGV_DispEnable(const DisplayEnableTable& table, QWidget* parent = nullptr);
    DisplayEnableTable table() const;
    Grid* grid() const { return sprdDisp; }

private:
    Grid* sprdDisp;
};
