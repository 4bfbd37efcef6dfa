#pragma once
#include <QWidget>

class CommLog;
class CommLogModel;
class CounterTable;
class Grid;
class LogGridModel;
class QLabel;

/// The communication monitor: per-meter counters, their clear buttons and the byte-by-byte log.
/// It only shows and clears what the link records; showing and hiding it is the main window's job.
class CommMonitorPanel final : public QWidget {
    Q_OBJECT
public:
    CommMonitorPanel(CounterTable& counters, CommLog& log, QWidget* parent = nullptr);

    Grid* counterGrid() const { return sprdCommCNT; }
    Grid* logGrid() const { return sprdCommD; }
    /// Frames dropped because they answered no request on the line (they stay in the log).
    void showStrayFrames(int count);
    QString strayText() const;

Q_SIGNALS:
    /// "Close" was pressed: the same toggle as the menu command.
    void closeRequested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Brings the log row (from 0) into view, keeping the horizontal position.
    void followRow(int row);
    /// Whether the log grid tracks the log: a row arrives with every frame, and each costs the grid's
    /// views their bookkeeping, so a hidden panel lets go of the log until it is shown again.
    void followLog(bool follow);

    CommLog& m_log;
    CommLogModel* m_logRows;
    LogGridModel* m_logModel;
    Grid* sprdCommCNT;
    Grid* sprdCommD;
    QLabel* lblStray;
    bool m_following = true;
    int m_columnShown = 0; ///< the log grid's horizontal position when it let go of the log
};
