/*
 * Station owns the serial port and builds the poll engine on it, alongside the trend sampler, log
 * writer and publisher, and drives all of them from one timer on the injected clock. The engine's
 * reset and restart signals are passed to the trend and writer and emitted again for a window to
 * follow. Each tick samples the trend from the meter tables in the shared LinkContext, runs the
 * save and publish steps, then emits ticked. Ticks begin only after start(), and shutdown() stops
 * the timer before it closes the port.
 */
#include "station/Station.h"

#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "logging/LogSettings.h"
#include "shared/Clock.h"

// m_port is declared before m_engine, so *m_port already points at the moved-in port when the
// engine is built on it.
Station::Station(LinkContext& link, const LogSettings& log, Clock& clock, std::unique_ptr<SerialPort> port,
                 Publisher::ClientFactory makeBrokerClient, QString programDir, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_log(log)
    , m_clock(clock)
    , m_programDir(std::move(programDir))
    , m_port(std::move(port))
    , m_engine(link, *m_port, clock)
    , m_writer(clock)
    , m_publisher(clock, std::move(makeBrokerClient))
    , tmrDispGraph(clock.createTimer(
          kTickMs, [this] { tick(); }, false))
{
    connect(&m_engine, &PollEngine::onlineChanged, this, &Station::linkUp);
    connect(&m_engine, &PollEngine::trendResetRequested, this, [this] {
        m_trend.portOpened();
        m_writer.portOpened();
        Q_EMIT trendStopped();
    });
    connect(&m_engine, &PollEngine::trendRestartRequested, this, [this] {
        m_trend.restart();
        Q_EMIT trendRestarted();
    });
}

Station::~Station()
{
    tmrDispGraph->stop();
}

void Station::start()
{
    tmrDispGraph->start();
}

void Station::linkUp(bool up)
{
    m_publisher.setLinkUp(up);
    if (!up)
        return;
    m_trend.linkUp();
    Q_EMIT trendRestarted();
}

StationTick Station::tick()
{
    // Stopping the timer and starting it again only at the end means a slow save or publish delays
    // the next tick instead of overlapping it.
    tmrDispGraph->stop();
    const MeterData& meters = m_link.tables.meters;
    StationTick result;
    // The trend follows the meter the main view shows, while the polled meter answers.
    const bool polledOk = meters.at(m_link.poll.PollIndex).link == LinkState::Ok;
    const MeterReading& shown = meters.at(meters.lastIndexOf(m_link.poll.TargetMeter)).reading;
    result.trend = m_trend.ChartTick(m_clock.now(), polledOk, m_graphInterval(), shown.sv(), shown.pv(), shown.mv());
    result.saved = m_writer.SaveTick({m_log, m_link.tables.roster, meters, m_port->isOpen(), m_programDir});
    m_publisher.tick({m_link.tables.roster, meters});
    tmrDispGraph->start();
    Q_EMIT ticked(result);
    return result;
}

void Station::shutdown()
{
    tmrDispGraph->stop();
    m_publisher.shutdown();
    m_engine.ClosePort();
}
