#pragma once
#include <QObject>
#include <memory>

class Clock;
class PollEngine;
class Timer;

/// The Send and Recv lamps of the link: each lights when the engine sends a request or a reply
/// arrives, and goes out kLampMs later. Widget-free; a lamp panel shows what it says.
class ActivityLamps final : public QObject {
    Q_OBJECT
public:
    static constexpr int kLampMs = 250;

    ActivityLamps(PollEngine& engine, Clock& clock, QObject* parent = nullptr);
    ~ActivityLamps() override;

    bool sendLit() const { return m_sendLit; }
    bool recvLit() const { return m_recvLit; }

Q_SIGNALS:
    void sendLampChanged(bool lit);
    void recvLampChanged(bool lit);

private:
    std::unique_ptr<Timer> tmrBall_Send;
    std::unique_ptr<Timer> tmrBall_Recv;
    bool m_sendLit = false;
    bool m_recvLit = false;
};
