/*
 * Converts byte counts to time on the line from the baud rate and character bits: at 9600 baud and
 * 10 bits, 48 bytes take 50 ms, which gives a 550 ms time-out.
 */
#include "protocol/WireTime.h"

#include <cmath>

namespace WireTime {

double ms(qint64 bytes, const Line& line)
{
    return double(bytes) * line.characterBits * 1000.0 / line.baudRate;
}

int wholeMs(qint64 bytes, const Line& line)
{
    return qMax(1, int(std::ceil(ms(bytes, line))));
}

int replyTimeoutMs(const Line& line, qint64 requestBytes, qint64 replyBytes)
{
    return kAnswerMs + int(std::ceil(ms(requestBytes + replyBytes, line)));
}

} // namespace WireTime
