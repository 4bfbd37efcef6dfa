#pragma once
#include <QByteArray>
#include <QList>

/// Cuts the received byte stream into frames from STX to LF, whatever the chunking. Knows nothing
/// of what a frame means.
class FrameAssembler {
public:
    /// The frames completed by these bytes, in order. Bytes outside a frame are dropped; a new STX
    /// starts over, because the host gave up on the frame before it.
    QList<QByteArray> feed(const QByteArray& bytes);

private:
    static constexpr qsizetype kMaxFrame = 2048;
    QByteArray m_pending;
    bool m_inFrame = false;
};
