#pragma once
#include "viewer/ui/SettingsDialog.h"

class QLineEdit;

/// "Graph Title Setup": the chart title in one centred text box. Values in, values out.
class frmGV_GHeader final : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmGV_GHeader(const QString& title, QWidget* parent = nullptr);
    QString title() const;

private:
    QLineEdit* txtTitle;
};
