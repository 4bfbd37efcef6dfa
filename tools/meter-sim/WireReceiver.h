#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

/// Hands received bytes on only once they could have come in over the line at the baud rate (10 bits
/// a byte), one after another: a meter sees the end of a request one wire time after it started,
/// however fast the host put it into the pseudo-terminal. Knows nothing of frames.
class WireReceiver : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const QByteArray&)>;
    /// baud 0 hands bytes on at once.
    WireReceiver(int baud, Sink sink, QObject* parent = nullptr);

    void receive(const QByteArray& bytes);

private:
    void deliverDue();

    struct Pending {
        qint64 dueNs;
        QByteArray bytes;
    };
    int m_baud;
    Sink m_sink;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::deque<Pending> m_pending;
    qint64 m_lineFreeNs = 0;
};
