#include "link/LinkPort.h"

#include "link/CommLog.h"
#include "shared/Clock.h"

LinkPort::LinkPort(SerialPort& port, CommLog& log, Timer& tmrSend, Timer& tmrRecvErr)
    : m_port(port)
    , m_log(log)
    , m_tmrSend(tmrSend)
    , m_tmrRecvErr(tmrRecvErr)
{
}

SerialPort::OpenResult LinkPort::OpenPort(const LinkSettings& settings)
{
    const QString device = DevicePathForPort(settings.Port);
    if (device.isEmpty())
        return {SerialPort::OpenError::NotFound, QStringLiteral("No such port: %1").arg(settings.Port)};
    SerialPort::OpenResult result = m_port.open(device, settings.PortSettingsText());
    if (result.error == SerialPort::OpenError::NoPermission)
        result.message = QStringLiteral("%1: %2 - your user must be in the group dialout "
                                        "(sudo usermod -aG dialout $USER, then log in again)")
                             .arg(device, result.message);
    return result;
}

bool LinkPort::ClosePort()
{
    m_tmrSend.stop();
    m_port.discardInput();
    if (m_port.isOpen())
        m_port.close();
    return !m_port.isOpen();
}

bool LinkPort::SendFrame(const QByteArray& frame, int replyThreshold, bool rtsSwitching)
{
    m_log.LogFrame(QStringLiteral("Send"), frame);
    m_port.setReceiveThreshold(replyThreshold);
    if (!m_port.isOpen())
        return false;
    m_tmrRecvErr.start();
    if (rtsSwitching)
        m_port.setRts(true);
    m_port.write(frame);
    if (rtsSwitching) {
        m_port.write(QByteArray(1, '\0'));
        m_port.setRts(false);
    }
    return true;
}
