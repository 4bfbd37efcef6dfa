#pragma once
#include <QByteArray>
#include <QList>
#include <random>

struct SimOptions;

/// Bytes to put on the wire after a pause.
struct ReplyChunk {
    QByteArray bytes;
    int waitMs = 0;
};

/// Turns a reply into what goes on the wire when faults are asked for: a wrong checksum, garbage
/// before or instead of it, a split with a gap, a turnaround delay, a
/// second copy after a pause. Knows nothing of meters or ports.
class ReplyFaults {
public:
    explicit ReplyFaults(const SimOptions& options);

    /// The chunks for the next reply; counts replies to pick every Nth.
    QList<ReplyChunk> shape(const QByteArray& reply);

private:
    QByteArray garbage();

    int m_checksumLength;
    int m_badSumEvery;
    int m_garbageEvery;
    bool m_split;
    int m_splitGapMs;
    int m_delayMs;
    int m_twiceEvery;
    int m_twiceGapMs;
    quint64 m_replies = 0;
    quint64 m_garbageCount = 0;
    std::mt19937 m_random{20240501u};
};
