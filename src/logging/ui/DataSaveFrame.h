#pragma once
#include <QGroupBox>

class QLabel;
class QPushButton;
struct LogSettings;
struct SaveProblem;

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
    /// Says that lines are not being saved, with the reason, the file and its folder (in red).
    void showProblem(const SaveProblem& problem);
    /// Says that lines are saved into folder again (in green).
    void showSavingAgain(const QString& folder);
    /// Says nothing about saving.
    void clearSaveState();
    /// What the frame says about saving; empty when nothing.
    QString saveStateText() const;

Q_SIGNALS:
    /// btnDSave_Start was clicked.
    void startStopClicked();

private:
    QLabel* m_enable;
    QLabel* m_interval;
    QLabel* m_unit;
    QLabel* m_byDay;
    QPushButton* m_start;
    QLabel* m_state;
};
