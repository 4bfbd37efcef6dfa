#pragma once
#include <QtGlobal>

struct LinkSettings;

/// How long bytes take on the line at the link's baud rate and character format, and how long a
/// request may wait for its answer. Pure arithmetic; knows nothing of ports or timers.
namespace WireTime {

/// The baud rate the port runs at: the settings' number, or 9600 (the port's own default, which it
/// keeps) when the text holds none above 0.
int BaudRate(const LinkSettings& settings);
/// Bits of one character: start bit, data bits, parity bit when there is one, stop bits.
int CharacterBits(const LinkSettings& settings);
/// Milliseconds that bytes characters take on the line.
double Ms(qint64 bytes, const LinkSettings& settings);
/// Milliseconds, rounded up and at least 1, that bytes characters take on the line.
int WholeMs(qint64 bytes, const LinkSettings& settings);

/// The fixed part of the reply time-out: what a meter may take to start its answer.
inline constexpr int kAnswerMs = 500;

/// The reply time-out of a request of requestBytes (with the NUL byte when RTS switching adds one)
/// whose longest possible answer is replyBytes long: the fixed 500 ms plus the wire time of both,
/// so that a slow line leaves a meter as long to answer as a fast one.
int ReplyTimeoutMs(const LinkSettings& settings, qint64 requestBytes, qint64 replyBytes);

} // namespace WireTime
