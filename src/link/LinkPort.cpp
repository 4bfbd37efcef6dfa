/*
 * Sends frames on a serial port: it logs each frame, sets the reply threshold, starts the reply
 * time-out and writes. With RTS switching it raises RTS, appends a zero byte and, after the
 * frame's wire time, checks once per character time until the port reports transmission done, then
 * drops RTS. ClosePort undoes this before closing.
 */
#include "link/LinkPort.h"

#include "link/CommLog.h"
#include "protocol/WireTime.h"
#include "shared/Clock.h"

LinkPort::LinkPort(SerialPort& port, CommLog& log, Timer& tmrSend, Timer& tmrRecvErr, Clock& clock)
    : m_port(port)
    , m_log(log)
    , m_tmrSend(tmrSend)
    , m_tmrRecvErr(tmrRecvErr)
    , m_rtsWatch(clock.createTimer(1, [this] { watchRts(); }))
{
}

LinkPort::~LinkPort() = default;

SerialPort::OpenResult LinkPort::OpenPort(const LinkSettings& settings)
{
    const QString device = devicePathForPort(settings.Port);
    // A port that names no device fails as NotFound without touching the serial port.
    if (device.isEmpty())
        return {SerialPort::OpenError::NotFound, QString()};
    return m_port.open(device, settings.portSettingsText());
}

bool LinkPort::ClosePort()
{
    // The send timer and RTS are stopped before the close, and unread input is dropped; the result
    // says whether the port ended up closed.
    m_tmrSend.stop();
    dropRts();
    m_port.discardInput();
    if (m_port.isOpen())
        m_port.close();
    return !m_port.isOpen();
}

bool LinkPort::SendFrame(const QByteArray& frame, int replyThreshold, const LinkSettings& settings, int longestReply)
{
    // The frame is logged and the threshold set even when the port is closed and nothing is sent.
    m_log.LogFrame(QStringLiteral("Send"), frame);
    m_port.setReceiveThreshold(replyThreshold);
    if (!m_port.isOpen())
        return false;
    const bool rts = settings.rtsSwitching();
    // The zero byte is counted on the line: an 8-byte frame with RTS switching takes 9 characters
    // of wire time.
    const qint64 onLine = frame.size() + (rts ? 1 : 0);
    const WireTime::Line line = settings.wireLine();
    m_tmrRecvErr.start(WireTime::replyTimeoutMs(line, onLine, longestReply));
    if (rts) {
        m_port.setRts(true);
        m_rtsRaised = true;
    }
    m_port.write(frame);
    if (rts) {
        m_port.write(QByteArray(1, '\0'));
        // Nothing can have left before its wire time; after that, look again every character.
        m_characterMs = WireTime::wholeMs(1, line);
        // The first check comes only after the whole frame's wire time, since nothing can have
        // finished earlier.
        m_rtsWatch->start(WireTime::wholeMs(onLine, line));
    }
    return true;
}

void LinkPort::watchRts()
{
    // A check that fires after RTS was dropped does nothing.
    if (!m_rtsRaised)
        return;
    // A closed port is not waited on; RTS is dropped at once.
    if (m_port.isOpen() && !m_port.transmitDone()) {
        m_rtsWatch->start(m_characterMs);
        return;
    }
    dropRts();
}

void LinkPort::dropRts()
{
    // The watch stops even when RTS is already down, so no stale check fires later.
    m_rtsWatch->stop();
    if (!m_rtsRaised)
        return;
    m_rtsRaised = false;
    m_port.setRts(false);
}
