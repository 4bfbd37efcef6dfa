#pragma once
#include "monitor/MainViewReader.h"
#include "monitor/TrendSampler.h"
#include "station/Station.h"
#include "shell/Vz3Context.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/Vz3Environment.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class CommMonitorPanel;
class DataSaveFrame;
class DocumentOpener;
class LinkLampsPanel;
class LogWriter;
class MeterSelectPanel;
class PollEngine;
class PublishControl;
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class SingleMeterPanel;
class Timer;

/// The VZ3 main window: lays out the panels, runs the load sequence, enables commands by link state
/// and lock, and wires the engine, the displays and the writer together. Rules live in the logic
/// libraries; this class only connects them.
class frmVZ3_Main final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmVZ3_Main(Vz3Environment environment, QWidget* parent = nullptr);
    ~frmVZ3_Main() override;

    Vz3Context& context() { return m_context; }
    Station& station() { return *m_station; }
    PollEngine& engine() { return *m_engine; }
    TrendSampler& trend() { return m_station->trend(); }
    LogWriter& logWriter() { return *m_writer; }
    PublishControl& publishing() { return *m_publish; }

    /// Runs a menu command or side button as the operator would (the lock may refuse it).
    void run(MainCommand command);
    QAction* action(MainCommand command) const { return m_actions.value(int(command)); }
    QPushButton* sideButton(int index) const;
    QString statusText(int panel) const;
    /// What the status bar says about saving; empty while there is nothing to say.
    QString saveStateText() const;
    bool commMonitorVisible() const;
    bool singleMeterVisible() const;
    SingleMeterPanel* singleMeter() const { return m_single; }
    DataSaveFrame* dataSaveFrame() const { return m_saveFrame; }
    MeterSelectPanel* meterSelect() const { return m_select; }

    /// One tick of the station (chart step, then save step, then publish step).
    void displayTick();
    /// One tick of tmrRefresh.
    void refreshTick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildMenusAndSideButtons();
    void buildStatusBar();
    void wireEngine();
    void load();
    void SetOnline(bool linkUp);
    void showLock();
    void showCentre();
    void startStopGraph();
    void toggleSaving();
    /// Shows the log writer's problem (or its end) in the Data Save frame and the status bar.
    void showSaveState();
    /// Shows what a tick of the station did.
    void showTick(const StationTick& tick);
    void placeWindow();
    /// Opens a document or program of the program folder; says so when it is missing or fails.
    void openBeside(const QString& what, const QString& relativePath, bool program);

    Vz3Environment m_env;
    Vz3Context m_context;
    std::unique_ptr<Station> m_station;
    SerialPort* m_port = nullptr;
    PollEngine* m_engine = nullptr;
    LogWriter* m_writer = nullptr;
    std::unique_ptr<DocumentOpener> m_opener;
    PublishControl* m_publish = nullptr;
    bool m_online = false;
    bool m_commVisible = false;

    std::unique_ptr<Timer> tmrRefresh;
    MainViewReader m_mainView;

    QHash<int, QAction*> m_actions;
    QList<QPushButton*> btnMenu;
    QPushButton* btnLock = nullptr;
    QLabel* m_panels[6] = {};
    QLabel* m_saveState = nullptr;
    QStackedWidget* m_centre = nullptr;
    QWidget* m_picture = nullptr;
    SingleMeterPanel* m_single = nullptr;
    CommMonitorPanel* m_comm = nullptr;
    LinkLampsPanel* m_lamps = nullptr;
    MeterSelectPanel* m_select = nullptr;
    DataSaveFrame* m_saveFrame = nullptr;
};
