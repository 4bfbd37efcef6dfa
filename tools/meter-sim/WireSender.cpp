/*
 * Writes queued reply chunks to the sink at no more than the line's byte rate. next waits out a
 * chunk's pause, and beginChunk makes the chunk current and restarts its clock. pump hands over
 * the bytes whose time has come and rearms the timer until the chunk is done, then calls next. The
 * single timer is reconnected to whichever step is waiting.
 */
#include "WireSender.h"

#include <algorithm>
#include <cmath>

WireSender::WireSender(int baud, Sink sink, QObject* parent)
    : QObject(parent)
    , m_baud(baud)
    , m_sink(std::move(sink))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
}

void WireSender::enqueue(const QList<ReplyChunk>& chunks)
{
    // Only an idle sender is started here; while a chunk is pausing or being written, new chunks
    // just wait in the queue.
    const bool idle = isIdle();
    m_queue.insert(m_queue.end(), chunks.begin(), chunks.end());
    if (idle)
        next();
}

void WireSender::next()
{
    m_writing = false;
    // Drops the previous step's connection so the timer's next timeout runs only the step
    // connected below.
    m_timer.disconnect();
    if (m_queue.empty())
        return;
    const int wait = m_queue.front().waitMs;
    if (wait > 0) {
        connect(&m_timer, &QTimer::timeout, this, &WireSender::beginChunk);
        m_timer.start(wait);
    } else {
        beginChunk();
    }
}

void WireSender::beginChunk()
{
    m_timer.disconnect();
    m_current = m_queue.front().bytes;
    m_queue.pop_front();
    m_sent = 0;
    m_writing = true;
    m_started.start();
    connect(&m_timer, &QTimer::timeout, this, &WireSender::pump);
    pump();
}

void WireSender::pump()
{
    if (m_baud <= 0) {
        m_sink(m_current);
        next();
        return;
    }
    // A byte is handed over once its ten bits would have left the line, so the last byte of a
    // chunk never arrives before the chunk's wire time.
    const double bytesPerNs = m_baud / 10.0 / 1e9;
    const qint64 elapsedNs = m_started.nsecsElapsed();
    // At 9600 baud a byte leaves every 1/960 s, so 5 ms after the start floor(4.8) = 4 bytes are
    // due.
    const qsizetype due = std::min<qsizetype>(m_current.size(), qsizetype(std::floor(elapsedNs * bytesPerNs)));
    if (due > m_sent) {
        m_sink(m_current.mid(m_sent, due - m_sent));
        m_sent = due;
    }
    if (m_sent >= m_current.size()) {
        next();
        return;
    }
    // Aims at the moment byte m_sent + 1 has fully left: after 4 bytes, that is 5/960 s ≈ 5.21 ms
    // from the start.
    const double nextDueNs = (m_sent + 1) / bytesPerNs;
    const int waitMs = std::max(1, int(std::ceil((nextDueNs - double(m_started.nsecsElapsed())) / 1e6)));
    m_timer.start(waitMs);
}
