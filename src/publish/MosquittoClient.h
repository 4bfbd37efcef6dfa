#pragma once
#include "publish/BrokerClient.h"

#include <memory>

/// BrokerClient on libmosquitto. Every network call, name lookup included, runs on a thread of its
/// own; the caller's thread only hands messages into a bounded queue and receives state changes as
/// queued calls.
class MosquittoClient final : public BrokerClient {
    Q_OBJECT
public:
    /// At most this many messages wait for the network or for the broker's acknowledgement.
    static constexpr int kMaxPending = 1000;
    /// Pauses between attempts: 1 s, doubled after each failure, at most this long.
    static constexpr int kMaxRetryPauseSeconds = 60;

    explicit MosquittoClient(QObject* parent = nullptr);
    ~MosquittoClient() override;

    void start(const BrokerOptions& options) override;
    bool publish(const QString& topic, const QByteArray& payload) override;
    void setStatus(const QByteArray& payload) override;
    void stop(const QByteArray& finalStatus, int timeoutMs) override;
    qint64 lostCount() const override;
    /// Messages (the status included) not yet acknowledged by the broker.
    int pendingCount() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
};
