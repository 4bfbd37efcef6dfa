#pragma once
#include "publish/BrokerClient.h"
#include "publish/PublishSettings.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

class Clock;
class MeterData;
struct MeterRoster;

/// What one publish tick reads; all of it belongs to the main window.
struct PublishSources {
    const MeterRoster& roster;
    const MeterData& meters;
};

/// Sends the live values of every meter to the plant's broker at the publish interval while the link
/// is up, and the link's state on "<prefix>/status". Owns its broker client; knows nothing of windows.
/// A message that cannot go now is dropped and counted, never kept: the data files are the record.
class Publisher final : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Connecting, Connected, Retrying };
    using ClientFactory = std::function<std::unique_ptr<BrokerClient>()>;

    Publisher(const Clock& clock, ClientFactory makeClient, QObject* parent = nullptr);
    ~Publisher() override;

    /// New settings: the running client, if any, says "offline" and goes; with publishing on and
    /// settings that can publish, a new client starts. Returns the settings' problem (empty when none);
    /// with a problem publishing stays off. fileRefused: why the settings file was not used (the
    /// settings are then the defaults); it stays the last error until other settings are applied.
    QString apply(const PublishSettings& settings, const QString& fileRefused = {});
    /// The serial link went up or down: "online" or "offline" on the status topic.
    void setLinkUp(bool up);
    /// One tick of the display timer: when a publish point is due and the link is up, one message
    /// per meter.
    void tick(const PublishSources& sources);
    /// The program ends: "offline", then a clean disconnect.
    void shutdown();

    State state() const { return m_state; }
    QString lastError() const { return m_lastError; }
    QString fileRefused() const { return m_fileRefused; }
    qint64 sentCount() const { return m_sent; }
    qint64 droppedCount() const;
    const PublishSettings& settings() const { return m_settings; }

Q_SIGNALS:
    void changed();

private:
    void stopClient();
    void onClientState(BrokerClient::State state, const QString& error);
    QByteArray statusText() const;

    const Clock& m_clock;
    ClientFactory m_makeClient;
    std::unique_ptr<BrokerClient> m_client;
    PublishSettings m_settings;
    State m_state = State::Off;
    QString m_lastError;
    QString m_fileRefused;
    bool m_linkUp = false;
    QDateTime m_lastPublish;
    qint64 m_sent = 0;
    qint64 m_refused = 0;
    qint64 m_lostBefore = 0; ///< lost by clients already gone
};
