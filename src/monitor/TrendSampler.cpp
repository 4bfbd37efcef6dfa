/*
 * Decides when a trend sample is taken and keeps the rolling buffer the chart draws. ChartTick is
 * called on every tick. It samples only while running, after a good exchange, and once the
 * interval has passed since the last sample point. Start/stop, link-up, port-open and restart each
 * reset the count, the buffer or the sample point in their own way. Also loads the buffer length
 * from a settings file and clamps the interval.
 */
#include "monitor/TrendSampler.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"

#include <QDir>

TrendSampler::TrendSampler(int maxPoints)
    : m_maxPoints(qMax(kMinPoints, maxPoints))
{
}

bool TrendSampler::toggleStartStop()
{
    if (m_running) {
        m_running = false;
        return false;
    }
    m_sampleCount = 0;
    ResetChart();
    // Clearing the sample point makes the first tick sample at once, so the paused intervals are
    // not caught up.
    m_lastGraphTime.reset();
    m_running = true;
    return true;
}

void TrendSampler::linkUp()
{
    m_running = false;
    m_sampleCount = 0;
    ResetChart();
}

void TrendSampler::portOpened()
{
    m_running = false;
    // The buffer and the count are kept; only the timing starts over.
    m_lastGraphTime.reset();
}

TrendSampler::TickResult TrendSampler::ChartTick(const QDateTime& now, bool polledMeterOk, int intervalSeconds,
                                                 double sv, double pv, double mv)
{
    if (!m_running) {
        // The count stays 0 while stopped, so the first sample after a start empties the buffer.
        m_sampleCount = 0;
        return TickResult::Nothing;
    }
    if (!polledMeterOk)
        return TickResult::Nothing;
    // With a 5 s interval, a tick 4.9 s after the sample point does nothing, and a tick at 5 s
    // samples.
    if (m_lastGraphTime && m_lastGraphTime->msecsTo(now) < qint64(intervalSeconds) * 1000)
        return TickResult::Nothing;

    // Fixed steps: after a gap the sample point catches up one interval per tick.
    m_lastGraphTime = m_lastGraphTime ? m_lastGraphTime->addSecs(intervalSeconds) : now;

    TickResult result = TickResult::Sampled;
    // The first sample of a run empties the buffer first and reports ResetAndSampled.
    if (m_sampleCount == 0) {
        ResetChart();
        result = TickResult::ResetAndSampled;
    }
    ++m_sampleCount;
    // The oldest sample is dropped, so the buffer never grows past m_maxPoints.
    if (m_buffer.size() >= m_maxPoints)
        m_buffer.removeFirst();
    // The time label is the tick time, not the stepped sample point.
    m_buffer.append({sv, pv, mv, now.toString(QStringLiteral("HH:mm:ss"))});
    return result;
}

int loadGraphMaxPoints(const QString& cfgDir)
{
    QDir().mkpath(cfgDir);
    const QString path = QDir(cfgDir).filePath(QLatin1String(kGrpMaxXName));
    const auto lines = SettingsFile::readLines(path);
    // A missing file, an empty file or a blank first line is rewritten with 120.
    if (!lines || lines->isEmpty() || lines->first().trimmed().isEmpty()) {
        SettingsFile::writeLines(path, {QString::number(TrendSampler::kMinPoints)});
        return TrendSampler::kMinPoints;
    }
    // A stored value below 120 reads as 120 and is not written back.
    return qMax(TrendSampler::kMinPoints, NumberText::wholeNumber(lines->first()));
}

int clampGraphInterval(int seconds)
{
    return qBound(1, seconds, 60);
}
