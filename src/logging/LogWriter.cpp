#include "logging/LogWriter.h"

#include "link/MeterRoster.h"
#include "logging/DataFile.h"
#include "logging/LogSettings.h"
#include "meters/MeterData.h"
#include "shared/Clock.h"

#include <QDir>
#include <QFileInfo>

LogWriter::LogWriter(const Clock& clock)
    : m_clock(clock)
{
}

bool LogWriter::startStopSave(bool locked, bool portOpen)
{
    if (locked || !portOpen)
        return false;
    m_savingActive = !m_savingActive;
    if (m_savingActive)
        m_lastSaveTime = {};
    else
        setProblem(std::nullopt, false);
    return true;
}

bool LogWriter::setProblem(std::optional<SaveProblem> problem, bool afterSavePoint)
{
    // Once lines go through after a failure, that is said until something else changes.
    QString againIn;
    if (!problem && afterSavePoint)
        againIn = m_problem ? m_problem->folder : m_savingAgainIn;
    if (problem == m_problem && againIn == m_savingAgainIn)
        return false;
    m_problem = std::move(problem);
    m_savingAgainIn = againIn;
    return true;
}

SaveTickResult LogWriter::SaveTick(const SaveSources& in)
{
    SaveTickResult result;
    if (!in.settings.savingAllowed() || !m_savingActive) {
        // No lines are due, so none are failing.
        result.problemChanged = setProblem(std::nullopt, false);
        return result;
    }

    const QDateTime now = m_clock.now();
    const qint64 intervalMs = in.settings.intervalSeconds() * 1000;
    // A save point in the future means the clock was set back; waiting for it would silence the
    // log for as long as the clock moved, so start again from now.
    if (m_lastSaveTime.isValid() && now < m_lastSaveTime)
        m_lastSaveTime = {};
    if (m_lastSaveTime.isValid() && m_lastSaveTime.msecsTo(now) < intervalMs)
        return result;

    // Fixed steps, one per tick: the cadence does not drift with the tick's lateness, and after a
    // pause later ticks keep writing until the save point has caught up.
    m_lastSaveTime = m_lastSaveTime.isValid() ? m_lastSaveTime.addMSecs(intervalMs) : now;
    result.savePoint = true;
    if (!in.portOpen)
        return result;

    // Only this save point's files are remembered, so the set stays as small as the roster while
    // daily files come and go; a file skipped for a save point is checked again at its next line.
    QSet<QString> whole;
    std::optional<SaveProblem> problem;
    for (int i = 0; i <= in.roster.LastIndex(); ++i) {
        if (i >= in.roster.Responding.size() || !in.roster.Responding[i] || !isAnswering(in.meters.at(i)))
            continue;
        const QString path
            = QDir(in.programDir).filePath(DataFile::DataFileName(in.settings, in.roster.Addresses[i], now));
        QString reason;
        if (DataFile::WriteDataLine(path, in.meters.at(i).reading, now, !m_wholeFiles.contains(path), &reason)) {
            ++result.linesWritten;
            whole.insert(path);
        } else {
            ++result.linesFailed;
            if (!problem) {
                const QFileInfo file(path);
                problem = SaveProblem{file.absolutePath(), file.fileName(), reason};
            }
        }
    }
    m_wholeFiles = std::move(whole);
    // A save point without lines to write (no meter answering) tells nothing about the files.
    if (result.linesWritten + result.linesFailed > 0)
        result.problemChanged = setProblem(std::move(problem), true);
    return result;
}
