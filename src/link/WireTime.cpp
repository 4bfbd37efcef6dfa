/*
 * Turns the link settings' baud and format texts into line times. CharacterBits and BaudRate feed
 * Ms, which WholeMs rounds up and ReplyTimeoutMs adds to the fixed answer time.
 */
#include "link/WireTime.h"

#include "link/LinkSettings.h"
#include "shared/NumberText.h"

#include <cmath>

namespace WireTime {

int BaudRate(const LinkSettings& settings)
{
    const int baud = NumberText::wholeNumber(settings.Baudrate);
    return baud > 0 ? baud : 9600;
}

int CharacterBits(const LinkSettings& settings)
{
    // The same reading of the texts as the port adapter's: 7 and 2 only when they say so.
    const QString parity = settings.ParityBit.trimmed().toUpper();
    const int parityBits = parity == QLatin1String("E") || parity == QLatin1String("O") ? 1 : 0;
    // Anything other than 7, including an empty or unreadable text, counts as 8 data bits; stop
    // bits work the same way with 2 and 1.
    const int dataBits = NumberText::wholeNumber(settings.DataBit) == 7 ? 7 : 8;
    const int stopBits = NumberText::wholeNumber(settings.StopBit) == 2 ? 2 : 1;
    return 1 + dataBits + parityBits + stopBits;
}

double Ms(qint64 bytes, const LinkSettings& settings)
{
    // Example: 8N1 is 10 bits, so 12 bytes at 9600 baud take 12 × 10 × 1000 / 9600 = 12.5 ms.
    return double(bytes) * CharacterBits(settings) * 1000.0 / BaudRate(settings);
}

int WholeMs(qint64 bytes, const LinkSettings& settings)
{
    // 12.5 becomes 13, and zero bytes still give 1.
    return qMax(1, int(std::ceil(Ms(bytes, settings))));
}

int ReplyTimeoutMs(const LinkSettings& settings, qint64 requestBytes, qint64 replyBytes)
{
    return kAnswerMs + int(std::ceil(Ms(requestBytes + replyBytes, settings)));
}

} // namespace WireTime
