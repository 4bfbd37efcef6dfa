#pragma once
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// A Mosquitto broker of the test's own on a free port of 127.0.0.1, started and stopped by the test
/// (never the system's service). Optionally with one user and password and no anonymous access, and
/// with more options for its listener (certfile and keyfile make it a TLS broker).
class MosquittoBroker {
public:
    explicit MosquittoBroker(const QString& user = {}, const QString& password = {},
                             const QByteArray& listenerOptions = {});
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    /// Starts it (again, on the same port); false when it does not listen within a few seconds.
    bool start();
    /// SIGTERM and wait.
    void stop();
    /// SIGSTOP / SIGCONT: a broker that holds its connections but answers nothing.
    void freeze();
    void thaw();
    int port() const { return m_port; }
    /// What the broker printed, for a failure message.
    QString output();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    int m_port = 0;
};

/// mosquitto_sub on a topic filter, collecting every message with its retained flag.
class BrokerSubscriber {
public:
    struct Message {
        bool retained = false;
        QString topic;
        QByteArray payload;
    };

    /// Subscribes and waits for the broker's acknowledgement; ok() tells whether that came.
    BrokerSubscriber(int port, const QString& topicFilter);
    ~BrokerSubscriber();
    BrokerSubscriber(const BrokerSubscriber&) = delete;
    BrokerSubscriber& operator=(const BrokerSubscriber&) = delete;

    bool ok() const { return m_subscribed; }
    /// Messages received so far (reads what is waiting first).
    const QList<Message>& messages();
    /// Messages on one topic, oldest first.
    QList<Message> on(const QString& topic);

private:
    void readAvailable();

    QProcess m_process;
    QByteArray m_partial;
    QList<Message> m_messages;
    bool m_subscribed = false;
};
