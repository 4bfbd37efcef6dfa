#pragma once
#include "link/LinkSettings.h"
#include "link/SerialPort.h"

#include <memory>

class Clock;
class CommLog;
class Timer;

/// The one road of a request onto the line: opens and closes the main port and writes frames in
/// their fixed order (log, threshold, time-out, RTS, bytes, NUL), then keeps RTS raised until the
/// port says the last byte has left. It decides nothing about what to send.
class LinkPort {
public:
    LinkPort(SerialPort& port, CommLog& log, Timer& tmrSend, Timer& tmrRecvErr, Clock& clock);
    ~LinkPort();

    /// Opens the port that settings.Port names with the settings text. A name that maps to no device
    /// fails as NotFound with no message.
    SerialPort::OpenResult OpenPort(const LinkSettings& settings);
    /// Stops tmrSend, discards the input and closes the port. True when the port is closed now.
    bool ClosePort();
    /// Logs the frame and, when the port is open, starts the reply time-out (500 ms plus the wire time
    /// of the frame and of its longest answer, longestReply bytes) and writes it. With RTS switching
    /// RTS goes up before the frame and one NUL byte follows it; RTS comes down once the port has
    /// sent both, watched from a timer so the event loop never waits for the line. False when
    /// nothing was written.
    bool SendFrame(const QByteArray& frame, int replyThreshold, const LinkSettings& settings, int longestReply);
    /// The port is closing under us: RTS down now, nothing left to watch.
    void dropRts();

    bool isOpen() const { return m_port.isOpen(); }
    bool rtsRaised() const { return m_rtsRaised; }
    SerialPort& port() { return m_port; }

private:
    void watchRts();

    SerialPort& m_port;
    CommLog& m_log;
    Timer& m_tmrSend;
    Timer& m_tmrRecvErr;
    std::unique_ptr<Timer> m_rtsWatch;
    int m_characterMs = 1;
    bool m_rtsRaised = false;
};
