#include "protocol/ReplyBuffer.h"

#include "protocol/FrameCodec.h"

ReplyBuffer::Outcome ReplyBuffer::push(char byte)
{
    if (m_skipping && byte != mdlVZ3::STX)
        return Outcome::Collecting;
    keep(byte);
    if (byte == mdlVZ3::STX)
        return Outcome::Collecting;
    if (byte == mdlVZ3::LF)
        return Outcome::Frame;
    // Only the newest byte can complete "NG", so looking at the last two is enough.
    if (m_bytes.size() > kLimit)
        return Outcome::Overflow;
    if (m_bytes.size() >= 2 && m_bytes.endsWith("NG"))
        return Outcome::Refused;
    return Outcome::Collecting;
}

void ReplyBuffer::keep(char byte)
{
    if (byte == mdlVZ3::STX) {
        m_skipping = false;
        m_bytes = QByteArray(1, byte);
    } else if (m_bytes.size() <= kLimit) {
        // Beyond the limit the bytes can be nothing but an overflow; keeping them would let a flood
        // behind an answer grow the buffer without end.
        m_bytes.append(byte);
    }
}
