/*
 * Counts replies and, on every Nth reply per option, corrupts the checksum, puts garbage before
 * the reply or in its place, splits it into two timed chunks, or sends it a second time after a
 * gap. The options are copied at construction, and only the counters and the random generator
 * change afterwards.
 */
#include "ReplyFaults.h"

#include "SimOptions.h"

namespace {

char nextHexDigit(char c)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
        if (digits[i] == c)
            return digits[(i + 1) % 16];
    // A character that is not hex becomes '0', and 'F' wraps to '0', so the character always
    // changes.
    return '0';
}

} // namespace

ReplyFaults::ReplyFaults(const SimOptions& options)
    : m_checksumLength(options.checksumLength > 0 ? 2 : 0)
    , m_badSumEvery(options.badSumEvery)
    , m_garbageEvery(options.garbageEvery)
    , m_split(options.split)
    , m_splitGapMs(options.splitGapMs)
    , m_delayMs(options.delayMs)
    , m_twiceEvery(options.twiceEvery)
    , m_twiceGapMs(options.twiceGapMs)
{
}

QByteArray ReplyFaults::garbage()
{
    // Printable bytes, never STX, ending in LF: what a noisy line or a confused device might send.
    std::uniform_int_distribution<int> length(3, 15);
    std::uniform_int_distribution<int> printable(0x21, 0x7E);
    QByteArray bytes;
    const int n = length(m_random);
    for (int i = 0; i < n; ++i)
        bytes.append(char(printable(m_random)));
    bytes.append('\n');
    return bytes;
}

QList<ReplyChunk> ReplyFaults::shape(const QByteArray& reply)
{
    ++m_replies;
    QByteArray bytes = reply;
    // The checksum is taken as the two characters before CR LF, so size - 3 is its last digit;
    // five bytes is the least that holds STX, two digits and CR LF.
    if (m_badSumEvery > 0 && m_checksumLength > 0 && m_replies % quint64(m_badSumEvery) == 0 && bytes.size() >= 5)
        bytes[bytes.size() - 3] = nextHexDigit(bytes[bytes.size() - 3]);
    if (m_garbageEvery > 0 && m_replies % quint64(m_garbageEvery) == 0) {
        // Alternate, so that a host meets both a reply behind garbage and garbage alone.
        ++m_garbageCount;
        // With garbage every 2, reply 2 comes behind garbage, reply 4 is garbage alone, and reply
        // 6 comes behind garbage again.
        bytes = m_garbageCount % 2 == 1 ? garbage() + bytes : garbage();
    }
    QList<ReplyChunk> chunks{ReplyChunk{bytes, m_delayMs}};
    if (m_split && bytes.size() >= 2) {
        const qsizetype half = bytes.size() / 2;
        chunks = {ReplyChunk{bytes.left(half), m_delayMs}, ReplyChunk{bytes.mid(half), m_splitGapMs}};
    }
    if (m_twiceEvery > 0 && m_replies % quint64(m_twiceEvery) == 0) {
        QList<ReplyChunk> again = chunks;
        // The copy waits the twice gap instead of the turnaround delay, and a split copy keeps its
        // split gap.
        again.first().waitMs = m_twiceGapMs;
        chunks += again;
    }
    return chunks;
}
