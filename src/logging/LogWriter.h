#pragma once
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

class Clock;
class MeterData;
struct LogSettings;
struct MeterRoster;

/// What one save tick reads; all of it belongs to the main window.
struct SaveSources {
    const LogSettings& settings;
    const MeterRoster& roster;
    const MeterData& meters;
    bool portOpen = false;
    /// A save folder given as a relative path lies in this folder (the program's), not in the
    /// working directory of the moment.
    QString programDir;
};

/// Why the lines of the last save point could not all be written: the first file that failed.
struct SaveProblem {
    QString folder;   ///< the folder of that file, absolute
    QString fileName; ///< the file's own name
    QString reason;   ///< the system's words ("Permission denied") or ours ("It is a symbolic link")
    bool operator==(const SaveProblem&) const = default;
};

/// What one save tick did.
struct SaveTickResult {
    bool savePoint = false; ///< a save point fell due and the save point moved
    int linesWritten = 0;
    int linesFailed = 0;
    /// problem() is not what it was before this tick: saving began failing, fails for another
    /// reason, or works again. Said once per change, so a window can show it without repeating it.
    bool problemChanged = false;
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
    /// tick writes at once and the pause before it is not caught up. Stop Save forgets the problem.
    bool startStopSave(bool locked, bool portOpen);

    /// Set while the last save point with lines to write failed on one of them; cleared by a save
    /// point whose lines all went through, and whenever saving stops or is not allowed.
    const std::optional<SaveProblem>& problem() const { return m_problem; }
    /// The folder of the problem that the last change ended because lines went through again;
    /// empty while there is a problem, before any, and once saving stops.
    QString savingAgainIn() const { return m_savingAgainIn; }

    /// The port was opened: forget the save point, so the first due tick writes at once.
    void portOpened() { m_lastSaveTime = {}; }

    /// One tick of the display timer, after the chart step: when a save point is due, move it one
    /// interval on and, with the port open, append a line for every responding meter that is
    /// answering.
    SaveTickResult SaveTick(const SaveSources& sources);

private:
    const Clock& m_clock;
    bool m_savingActive = false;
    QDateTime m_lastSaveTime;
    /// Files whose end this run has checked and whose last append (at the last save point) went
    /// through whole: the next line needs no look at their end first.
    QSet<QString> m_wholeFiles;
    std::optional<SaveProblem> m_problem;
    QString m_savingAgainIn;

    /// Sets the problem after a save point that had lines to write (afterSavePoint) or after saving
    /// stopped; true when that changed what problem() or savingAgainIn() say.
    bool setProblem(std::optional<SaveProblem> problem, bool afterSavePoint);
};
