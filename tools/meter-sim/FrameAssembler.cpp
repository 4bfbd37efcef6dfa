/*
 * Keeps one partial frame across calls in m_pending and m_inFrame. An STX starts it afresh, an LF
 * completes it, and past kMaxFrame bytes it is discarded.
 */
#include "FrameAssembler.h"

#include "protocol/FrameCodec.h"

QList<QByteArray> FrameAssembler::feed(const QByteArray& bytes)
{
    QList<QByteArray> frames;
    for (char b : bytes) {
        if (b == mdlVZ3::STX) {
            m_pending = QByteArray(1, b);
            m_inFrame = true;
            continue;
        }
        if (!m_inFrame)
            continue;
        m_pending.append(b);
        // A frame "STX…LF" split over two feeds comes out whole on the second.
        if (b == mdlVZ3::LF) {
            frames.append(m_pending);
            m_pending.clear();
            m_inFrame = false;
        } else if (m_pending.size() > kMaxFrame) {
            // Line noise without an end must not grow without bound.
            m_pending.clear();
            m_inFrame = false;
        }
    }
    return frames;
}
