#pragma once
#include <QByteArray>

/// Collects the bytes of one reply across receive events and says when a frame is complete or refused.
/// It knows nothing of requests, meters or ports.
class ReplyBuffer {
public:
    static constexpr int kLimit = 512;

    enum class Outcome {
        Collecting, ///< no verdict yet
        Frame,      ///< an LF ended a frame: frame() holds it
        Refused,    ///< "NG" arrived before any LF
        Overflow,   ///< the limit was passed before any LF
    };

    /// Takes one byte: STX restarts the buffer, LF completes a frame, anything else is checked for a
    /// refusal as soon as it arrives.
    Outcome push(char byte);
    /// Takes a byte without any verdict (the rest of a chunk after its answer); bytes past the limit
    /// are dropped.
    void keep(char byte);
    void clear()
    {
        m_bytes.clear();
        m_skipping = false;
    }
    /// Drops what it holds and every byte up to the next STX (the rest of a frame that answers nothing).
    void skipFrame()
    {
        m_bytes.clear();
        m_skipping = true;
    }

    const QByteArray& frame() const { return m_bytes; }
    int size() const { return int(m_bytes.size()); }

private:
    QByteArray m_bytes;
    bool m_skipping = false;
};
