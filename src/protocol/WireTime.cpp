#include "protocol/WireTime.h"

#include <cmath>

namespace WireTime {

double Ms(qint64 bytes, const Line& line)
{
    return double(bytes) * line.characterBits * 1000.0 / line.baudRate;
}

int WholeMs(qint64 bytes, const Line& line)
{
    return qMax(1, int(std::ceil(Ms(bytes, line))));
}

int ReplyTimeoutMs(const Line& line, qint64 requestBytes, qint64 replyBytes)
{
    return kAnswerMs + int(std::ceil(Ms(requestBytes + replyBytes, line)));
}

} // namespace WireTime
