/*
 * Holds back bytes written by the host until they could have crossed a serial line, then hands
 * them to the sink in order. receive stamps each batch with the moment the line would be free
 * after it. deliverDue releases every batch whose moment has passed and rearms the single-shot
 * timer for the next one.
 */
#include "WireReceiver.h"

#include <algorithm>
#include <cmath>

WireReceiver::WireReceiver(int baud, Sink sink, QObject* parent)
    : QObject(parent)
    , m_baud(baud)
    , m_sink(std::move(sink))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WireReceiver::deliverDue);
    m_clock.start();
}

void WireReceiver::receive(const QByteArray& bytes)
{
    if (m_baud <= 0) {
        m_sink(bytes);
        return;
    }
    // The bytes follow whatever is still coming in: the line carries one character at a time.
    const qint64 start = std::max(m_clock.nsecsElapsed(), m_lineFreeNs);
    // At ten bits a byte, a 12-byte request at 9600 baud takes 12 × 10 × 1e9 / 9600 = 12,500,000
    // ns, so it is handed on 12.5 ms after the line was free.
    m_lineFreeNs = start + qint64(std::llround(double(bytes.size()) * 10 * 1e9 / m_baud));
    m_pending.push_back({m_lineFreeNs, bytes});
    if (!m_timer.isActive())
        deliverDue();
}

void WireReceiver::deliverDue()
{
    const qint64 now = m_clock.nsecsElapsed();
    while (!m_pending.empty() && m_pending.front().dueNs <= now) {
        const QByteArray bytes = m_pending.front().bytes;
        m_pending.pop_front();
        m_sink(bytes);
    }
    if (m_pending.empty())
        return;
    const qint64 waitNs = m_pending.front().dueNs - m_clock.nsecsElapsed();
    // Rounding up to whole milliseconds, with at least 1, keeps the timer from firing before the
    // front batch is due.
    m_timer.start(std::max(1, int(std::ceil(double(waitNs) / 1e6))));
}
