#pragma once
#include <QGroupBox>

class QLabel;
class QPushButton;
struct LogSettings;

/// The main window's "Data Save" frame: shows the log settings and the Start/Stop Save button.
/// It only reports the click; whether saving starts (lock, port) is the main window's decision.
class DataSaveFrame final : public QGroupBox {
    Q_OBJECT
public:
    explicit DataSaveFrame(QWidget* parent = nullptr);

    /// Shows the settings; the button is enabled exactly when saving is allowed.
    void showSettings(const LogSettings& settings);
    /// Caption "Stop &Save" while saving, else "Start &Save".
    void setSaving(bool saving);

Q_SIGNALS:
    /// btnDSave_Start was clicked.
    void startStopClicked();

private:
    QLabel* m_enable;
    QLabel* m_interval;
    QLabel* m_unit;
    QLabel* m_byDay;
    QPushButton* m_start;
};
