#pragma once
#include <QtGlobal>

/// How long bytes take on the line at its baud rate and character format, and how long a request may
/// wait for its answer. Pure arithmetic; knows nothing of ports, settings files or timers.
namespace WireTime {

/// The line as the port runs it.
struct Line {
    int baudRate = 9600;
    /// Bits of one character: start bit, data bits, parity bit when there is one, stop bits.
    int characterBits = 10;
};

/// Milliseconds that bytes characters take on the line.
double ms(qint64 bytes, const Line& line);
/// Milliseconds, rounded up and at least 1, that bytes characters take on the line.
int wholeMs(qint64 bytes, const Line& line);

/// The fixed part of the reply time-out: what a meter may take to start its answer.
inline constexpr int kAnswerMs = 500;

/// The reply time-out of a request of requestBytes (with the NUL byte when RTS switching adds one)
/// whose longest possible answer is replyBytes long: the fixed 500 ms plus the wire time of both,
/// so that a slow line leaves a meter as long to answer as a fast one.
int replyTimeoutMs(const Line& line, qint64 requestBytes, qint64 replyBytes);

} // namespace WireTime
