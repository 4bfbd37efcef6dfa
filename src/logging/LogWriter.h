#pragma once
#include <QDateTime>
#include <QSet>
#include <QString>

class Clock;
class MeterStatusTable;
class MonitoringTable;
struct LogSettings;
struct MeterRoster;

/// What one save tick reads; all of it belongs to the main window.
struct SaveSources {
    const LogSettings& settings;
    const MeterRoster& roster;
    const MeterStatusTable& status;
    const MonitoringTable& monitoring;
    bool portOpen = false;
    /// A save folder given as a relative path lies in this folder (the program's), not in the
    /// working directory of the moment.
    QString programDir;
};

/// What one save tick did.
struct SaveTickResult {
    bool savePoint = false; ///< a save point fell due and the save point moved
    int linesWritten = 0;
    int linesFailed = 0;
};

/// The periodic data writer: the Start/Stop Save state and the fixed-step save point. Knows
/// nothing of windows, timers or where its inputs live; time comes from the injected clock.
class LogWriter {
public:
    explicit LogWriter(const Clock& clock);

    bool SavingActive() const { return m_savingActive; }
    /// The current save point; null when there is none yet.
    QDateTime LastSaveTime() const { return m_lastSaveTime; }

    /// The Start Save / Stop Save command: toggles SavingActive. Refused (false, nothing changes)
    /// while locked or with the port closed. Start Save begins at a fresh save point: the first due
    /// tick writes at once and the pause before it is not caught up.
    bool StartStopSave(bool locked, bool portOpen);

    /// The port was opened: forget the save point, so the first due tick writes at once.
    void portOpened() { m_lastSaveTime = {}; }

    /// One tick of the display timer, after the chart step: when a save point is due, move it one
    /// interval on and, with the port open, append a line for every responding meter whose last
    /// exchange was "OK".
    SaveTickResult SaveTick(const SaveSources& sources);

private:
    const Clock& m_clock;
    bool m_savingActive = false;
    QDateTime m_lastSaveTime;
    /// Files whose end this run has checked and whose last append (at the last save point) went
    /// through whole: the next line needs no look at their end first.
    QSet<QString> m_wholeFiles;
};
