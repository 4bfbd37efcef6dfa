#pragma once
#include <QWidget>

class CommLog;
class CounterTable;
class Grid;
class LogGridModel;

/// The communication monitor: per-meter counters, their clear buttons and the byte-by-byte log.
/// It only shows and clears what the link records; showing and hiding it is the main window's job.
class CommMonitorPanel final : public QWidget {
    Q_OBJECT
public:
    CommMonitorPanel(CounterTable& counters, CommLog& log, QWidget* parent = nullptr);

    Grid* counterGrid() const { return sprdCommCNT; }
    Grid* logGrid() const { return sprdCommD; }

Q_SIGNALS:
    /// "Close" was pressed: the same toggle as the menu command.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Brings the log row (from 0) into view, keeping the horizontal position.
    void followRow(int row);

    CommLog& m_log;
    LogGridModel* m_logModel;
    Grid* sprdCommCNT;
    Grid* sprdCommD;
};
