#pragma once
#include "link/PollEngine.h"
#include "logging/LogWriter.h"
#include "monitor/TrendSampler.h"
#include "publish/Publisher.h"

#include <QObject>
#include <functional>
#include <memory>

class Clock;
class SerialPort;
class Timer;
struct LinkContext;
struct LogSettings;

/// What one tick of the station did, for whoever shows it.
struct StationTick {
    TrendSampler::TickResult trend = TrendSampler::TickResult::Nothing;
    SaveTickResult saved;
};

/// The monitor's data collection without a window: the port, the poll engine, the trend sampler, the
/// log writer, the publisher and the one tick that drives the trend, saving and publishing, on the
/// injected clock. It knows no window; a window shows what its signals report.
class Station final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    /// link and log stay the caller's; programDir is where a relative save folder lies.
    Station(LinkContext& link, const LogSettings& log, Clock& clock, std::unique_ptr<SerialPort> port,
            Publisher::ClientFactory makeBrokerClient, QString programDir, QObject* parent = nullptr);
    ~Station() override;

    SerialPort& port() { return *m_port; }
    PollEngine& engine() { return m_engine; }
    TrendSampler& trend() { return m_trend; }
    LogWriter& logWriter() { return m_writer; }
    Publisher& publisher() { return m_publisher; }

    /// Where the trend's sample interval comes from (seconds, 1..60); 5 until set.
    void setGraphInterval(std::function<int()> seconds) { m_graphInterval = std::move(seconds); }
    /// Starts the tick.
    void start();
    /// One tick: the trend step, then the save step, then the publish step; the next tick follows
    /// kTickMs after this one ends.
    StationTick tick();
    /// Says "offline" to the broker and closes the port.
    void shutdown();

Q_SIGNALS:
    void ticked(const StationTick& result);
    /// The port was opened: the trend stopped, and a new save point is due at once.
    void trendStopped();
    /// The trend starts over (another meter was selected, or the link came up).
    void trendRestarted();

private:
    void linkUp(bool up);

    LinkContext& m_link;
    const LogSettings& m_log;
    Clock& m_clock;
    QString m_programDir;
    std::unique_ptr<SerialPort> m_port;
    PollEngine m_engine;
    TrendSampler m_trend;
    LogWriter m_writer;
    Publisher m_publisher;
    std::unique_ptr<Timer> tmrDispGraph;
    std::function<int()> m_graphInterval = [] { return 5; };
};
