/*
 * Drives the Send and Recv lamp states from the engine's signals, each lamp with its own timer. A
 * requestSent or replyArrived lights the lamp, emits the change and starts the timer, and the
 * timer's callback turns the lamp off.
 */
#include "link/ui/ActivityLamps.h"

#include "link/PollEngine.h"
#include "shared/Clock.h"

ActivityLamps::ActivityLamps(PollEngine& engine, Clock& clock, QObject* parent)
    : QObject(parent)
    , tmrBall_Send(clock.createTimer(kLampMs,
                                     [this] {
                                         // Stopped here so the timer fires no more until the next
                                         // signal starts it.
                                         tmrBall_Send->stop();
                                         m_sendLit = false;
                                         Q_EMIT sendLampChanged(false);
                                     }))
    , tmrBall_Recv(clock.createTimer(kLampMs, [this] {
        tmrBall_Recv->stop();
        m_recvLit = false;
        Q_EMIT recvLampChanged(false);
    }))
{
    connect(&engine, &PollEngine::requestSent, this, [this] {
        m_sendLit = true;
        Q_EMIT sendLampChanged(true);
        tmrBall_Send->start();
    });
    connect(&engine, &PollEngine::replyArrived, this, [this] {
        m_recvLit = true;
        Q_EMIT recvLampChanged(true);
        tmrBall_Recv->start();
    });
}

ActivityLamps::~ActivityLamps() = default;
