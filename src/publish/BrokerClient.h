#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

/// How to reach the broker.
struct BrokerOptions {
    QString host;
    int port = 1883;
    QString clientId;
    QString userName;
    QString password;
    bool tls = false;
    QString caFile;      ///< empty with tls: the system's certificate store
    QString statusTopic; ///< also the topic of the last will
    QByteArray willPayload = "offline";
};

/// A connection to an MQTT broker that keeps itself up: it connects, retries with a growing pause
/// while the broker cannot be reached, and never makes its caller wait for the network. Messages go
/// with QoS 1 and are retained. It subscribes to nothing: a broker that sends it a message is cut
/// off like a lost connection. Knows nothing of meters.
class BrokerClient : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Connecting, Connected, Retrying };

    using QObject::QObject;

    /// Starts connecting; a client is started once.
    virtual void start(const BrokerOptions& options) = 0;
    /// Hands a message over for sending; false when it cannot be sent (not connected, or too many
    /// waiting): the caller counts it as dropped. Nothing is kept for a later connection.
    virtual bool publish(const QString& topic, const QByteArray& payload) = 0;
    /// The status text, sent now when connected and again after every reconnect.
    virtual void setStatus(const QByteArray& payload) = 0;
    /// Sends finalStatus when connected, then disconnects cleanly (so the broker drops the will).
    /// Waits at most timeoutMs for that.
    virtual void stop(const QByteArray& finalStatus, int timeoutMs) = 0;
    /// Messages accepted by publish() that were lost with their connection before the broker had them.
    virtual qint64 lostCount() const = 0;

Q_SIGNALS:
    /// error: why the last attempt or connection failed, in words; never holds the password.
    void stateChanged(BrokerClient::State state, const QString& error);
};
