#pragma once
#include "link/LinkSettings.h"
#include "link/SerialPort.h"

class CommLog;
class Timer;

/// The one road of a request onto the line: opens and closes the main port and writes frames in
/// their fixed order (log, threshold, time-out, RTS, bytes, NUL). It decides nothing about what to send.
class LinkPort {
public:
    LinkPort(SerialPort& port, CommLog& log, Timer& tmrSend, Timer& tmrRecvErr);

    /// Opens the port that settings.Port names with the settings text.
    SerialPort::OpenResult OpenPort(const LinkSettings& settings);
    /// Stops tmrSend, discards the input and closes the port. True when the port is closed now.
    bool ClosePort();
    /// Logs the frame and, when the port is open, starts the time-out and writes it (with RTS raised
    /// and one NUL byte after it when rtsSwitching). False when nothing was written.
    bool SendFrame(const QByteArray& frame, int replyThreshold, bool rtsSwitching);

    bool isOpen() const { return m_port.isOpen(); }
    SerialPort& port() { return m_port; }

private:
    SerialPort& m_port;
    CommLog& m_log;
    Timer& m_tmrSend;
    Timer& m_tmrRecvErr;
};
