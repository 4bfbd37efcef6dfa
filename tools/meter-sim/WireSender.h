#pragma once
#include "ReplyFaults.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

/// Puts chunks on the wire one after another, each after its pause, at no more than the wire rate
/// of the baud rate (10 bits a byte). Knows nothing of frames or of the port behind the sink.
class WireSender : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const QByteArray&)>;
    /// baud 0 writes each chunk at once.
    WireSender(int baud, Sink sink, QObject* parent = nullptr);

    void enqueue(const QList<ReplyChunk>& chunks);

private:
    bool isIdle() const { return !m_writing && !m_timer.isActive() && m_queue.empty(); }
    void next();
    void beginChunk();
    void pump();

    int m_baud;
    Sink m_sink;
    QTimer m_timer;
    std::deque<ReplyChunk> m_queue;
    QByteArray m_current;
    qsizetype m_sent = 0;
    bool m_writing = false;
    QElapsedTimer m_started;
};
