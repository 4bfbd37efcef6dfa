/*
 * Formats a signed count of seconds as unpadded hours, then two-digit minutes and seconds.
 */
#include "viewer/XLabelText.h"

#include <charconv>

namespace XLabelText {

void appendElapsed(qint64 seconds, QByteArray& out)
{
    if (seconds < 0) {
        out += '-';
        seconds = -seconds;
    }
    char hours[24];
    // For example, 97989 seconds gives hours "27" from to_chars, then 13 minutes and 9 seconds, so
    // the result is "27:13:09".
    const auto stop = std::to_chars(hours, hours + sizeof hours, seconds / 3600).ptr;
    out.append(hours, qsizetype(stop - hours));
    const int minutes = int(seconds / 60 % 60);
    const int rest = int(seconds % 60);
    const char tail[6] = {':', char('0' + minutes / 10), char('0' + minutes % 10),
                          ':', char('0' + rest / 10),    char('0' + rest % 10)};
    out.append(tail, 6);
}

} // namespace XLabelText
