#include "publish/Publisher.h"

#include "publish/MeterMessage.h"
#include "shared/Clock.h"

namespace {

// The old connection says "offline" before a new one starts, or before the program ends; a broker that
// does not acknowledge within this is not waited for any longer.
constexpr int kStopTimeoutMs = 1000;
// Timer ticks come a few milliseconds early or late; a point due within this is taken now rather
// than a whole interval later.
constexpr qint64 kSlackMs = 100;

} // namespace

Publisher::Publisher(const Clock& clock, ClientFactory makeClient, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_makeClient(std::move(makeClient))
{
}

Publisher::~Publisher()
{
    shutdown();
}

QString Publisher::apply(const PublishSettings& settings, const QString& fileRefused)
{
    stopClient();
    m_settings = settings;
    m_lastPublish = {};
    m_fileRefused = fileRefused;
    QString problem = publishSettingsProblem(settings);
    m_lastError = problem.isEmpty() ? fileRefused : problem;
    m_state = State::Off;
    if (settings.Enabled && problem.isEmpty()) {
        m_client = m_makeClient();
        connect(m_client.get(), &BrokerClient::stateChanged, this, &Publisher::onClientState);
        m_client->setStatus(statusText());
        m_state = State::Connecting;
        m_client->start({settings.Host, settings.Port, settings.ClientId, settings.UserName, settings.Password,
                         settings.Tls, settings.CaFile, MeterMessage::statusTopic(settings.TopicPrefix), "offline"});
    }
    Q_EMIT changed();
    return problem;
}

void Publisher::setLinkUp(bool up)
{
    if (up == m_linkUp)
        return;
    m_linkUp = up;
    m_lastPublish = {};
    if (m_client)
        m_client->setStatus(statusText());
}

void Publisher::tick(const PublishSources& in)
{
    if (!m_client || !m_linkUp)
        return;
    const QDateTime now = m_clock.now();
    const qint64 intervalMs = qint64(m_settings.IntervalSeconds) * 1000;
    if (m_lastPublish.isValid() && now >= m_lastPublish && m_lastPublish.msecsTo(now) < intervalMs - kSlackMs)
        return;
    // Fixed steps keep the cadence; after a pause (or a clock set back) start again from now instead
    // of sending the missed points in a burst.
    const bool onTime = m_lastPublish.isValid() && now >= m_lastPublish && m_lastPublish.msecsTo(now) < 2 * intervalMs;
    m_lastPublish = onTime ? m_lastPublish.addMSecs(intervalMs) : now;

    for (const BrokerMessage& message : MeterMessage::forAllMeters(m_settings.TopicPrefix, now, in.roster, in.meters)) {
        if (m_client->publish(message.topic, message.payload))
            ++m_sent;
        else
            ++m_refused;
    }
}

void Publisher::shutdown()
{
    stopClient();
    if (m_state != State::Off) {
        m_state = State::Off;
        Q_EMIT changed();
    }
}

qint64 Publisher::droppedCount() const
{
    return m_refused + m_lostBefore + (m_client ? m_client->lostCount() : 0);
}

void Publisher::stopClient()
{
    if (!m_client)
        return;
    m_client->disconnect(this);
    m_client->stop("offline", kStopTimeoutMs);
    m_lostBefore += m_client->lostCount();
    m_client.reset();
}

void Publisher::onClientState(BrokerClient::State state, const QString& error)
{
    switch (state) {
    case BrokerClient::State::Connected:
        m_state = State::Connected;
        break;
    case BrokerClient::State::Connecting:
        m_state = State::Connecting;
        break;
    case BrokerClient::State::Retrying:
        m_state = State::Retrying;
        break;
    case BrokerClient::State::Stopped:
        m_state = State::Off;
        break;
    }
    if (!error.isEmpty())
        m_lastError = error;
    Q_EMIT changed();
}

QByteArray Publisher::statusText() const
{
    return m_linkUp ? QByteArrayLiteral("online") : QByteArrayLiteral("offline");
}
