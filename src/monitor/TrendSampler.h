#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

/// The trend chart's sampling: when a sample is due, the rolling buffer of the last GraphMaxPoints
/// samples, start/stop and reset. It knows nothing of the chart that draws the buffer.
class TrendSampler {
public:
    static constexpr int kMinPoints = 120;

    struct Sample {
        double sv = 0;
        double pv = 0;
        double mv = 0;
        QString time; ///< "HH:MM:SS"
    };
    enum class TickResult { Nothing, Sampled, ResetAndSampled };

    explicit TrendSampler(int maxPoints = kMinPoints);

    int GraphMaxPoints() const { return m_maxPoints; }
    bool GraphRunning() const { return m_running; }
    int GraphSampleCount() const { return m_sampleCount; }
    const QList<Sample>& TrendBuffer() const { return m_buffer; }

    /// Start when stopped (count 0, buffer emptied, a fresh sample point so the pause is not caught
    /// up), stop when running. Returns whether it now runs.
    bool toggleStartStop();
    /// Link up: stopped, count 0, empty buffer.
    void linkUp();
    /// Port open: stopped and no sample point yet.
    void portOpened();
    /// Another meter was selected: the chart starts over (running or not) with the next sample.
    void restart()
    {
        m_sampleCount = 0;
        ResetChart();
    }
    /// Empties the buffer.
    void ResetChart() { m_buffer.clear(); }

    /// One chart step. polledMeterOk: the last exchange with the polled meter went well;
    /// intervalSeconds: the number in the interval box; sv/pv/mv: the selected meter's scaled values.
    TickResult ChartTick(const QDateTime& now, bool polledMeterOk, int intervalSeconds, double sv, double pv,
                         double mv);

private:
    int m_maxPoints;
    bool m_running = false;
    int m_sampleCount = 0;
    std::optional<QDateTime> m_lastGraphTime;
    QList<Sample> m_buffer;
};

inline constexpr const char* kGrpMaxXName = "GrpMaxX.CFG";

/// GraphMaxPoints from GrpMaxX.CFG (at least 120). A missing or unreadable file is written anew
/// with 120; a file holding less than 120 is left as it is.
int loadGraphMaxPoints(const QString& cfgDir);

/// The interval box rule: below 1 becomes 1, above 60 becomes 60.
int clampGraphInterval(int seconds);
