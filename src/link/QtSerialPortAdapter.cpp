#include "link/QtSerialPortAdapter.h"

#include "link/LinkSettings.h"
#include "shared/NumberText.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

void applyPortSettingsText(QSerialPort& port, const QString& settingsText)
{
    const QStringList parts = settingsText.split(u',');
    const int baud = NumberText::wholeNumber(parts.value(0));
    if (baud > 0)
        port.setBaudRate(baud);
    const QString parity = parts.value(1).trimmed().toUpper();
    if (parity == u"E")
        port.setParity(QSerialPort::EvenParity);
    else if (parity == u"O")
        port.setParity(QSerialPort::OddParity);
    else
        port.setParity(QSerialPort::NoParity);
    port.setDataBits(NumberText::wholeNumber(parts.value(2)) == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    port.setStopBits(NumberText::wholeNumber(parts.value(3)) == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

QtSerialPortAdapter::QtSerialPortAdapter(QObject* parent)
    : SerialPort(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPortAdapter::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPortAdapter::onError);
}

QtSerialPortAdapter::~QtSerialPortAdapter()
{
    // Closing here, not in QSerialPort's own destructor, keeps our error slot from running half-destroyed.
    m_port.disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

SerialPort::OpenResult QtSerialPortAdapter::open(const QString& device, const QString& settingsText)
{
    close();
    m_resourceErrorReported = false;
    m_port.setPortName(device);
    applyPortSettingsText(m_port, settingsText);
    const QStringList parts = settingsText.split(u',');
    const WireTime::Line line = wireLineOf(parts.value(0), parts.value(1), parts.value(2), parts.value(3));
    m_characterNs = qint64(WireTime::ms(1, line) * 1e6);
    m_queueEmptyFor.invalidate();
    // One owner per device among every program that keeps to the lock files. A folder that takes no
    // lock does not stop the port: the open itself still refuses a second user of a busy tty.
    const PortLock::Result lock = m_lock->acquire(device);
    if (lock.outcome == PortLock::Outcome::Refused)
        return {OpenError::InUse, lock.message};
    m_lockNotice = lock.outcome == PortLock::Outcome::Unavailable ? lock.message : QString();
    if (m_port.open(QIODevice::ReadWrite)) {
        m_port.clearError();
        return {};
    }
    m_lock->release();
    OpenResult result;
    result.message = m_port.errorString();
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        result.error = OpenError::NotFound;
        break;
    case QSerialPort::PermissionError:
        // QSerialPort reports a port locked by another user of it as a permission error too; only the
        // device's own access rights tell a user who lacks the group apart.
        if (!QFileInfo::exists(device))
            result.error = OpenError::NotFound;
        else if (faccessat(AT_FDCWD, QFile::encodeName(device).constData(), R_OK | W_OK, AT_EACCESS) != 0)
            result.error = OpenError::NoPermission;
        else
            result.error = OpenError::InUse;
        break;
    default:
        result.error = device.isEmpty() || !QFileInfo::exists(device) ? OpenError::NotFound : OpenError::Other;
        break;
    }
    m_port.clearError();
    return result;
}

void QtSerialPortAdapter::close()
{
    m_held = false;
    m_port.setReadBufferSize(0);
    if (m_port.isOpen())
        m_port.close();
    m_lock->release();
}

void QtSerialPortAdapter::setLockFolder(const QString& folder)
{
    close();
    m_lock = std::make_unique<PortLock>(folder);
}

bool QtSerialPortAdapter::isOpen() const
{
    return m_port.isOpen();
}

qint64 QtSerialPortAdapter::write(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return -1;
    const qint64 n = m_port.write(bytes);
    // Hand the bytes to the driver now rather than at the next turn of the event loop.
    m_port.flush();
    m_queueEmptyFor.invalidate();
    return n;
}

bool QtSerialPortAdapter::transmitDone()
{
    if (!m_port.isOpen())
        return true;
    if (m_port.bytesToWrite() > 0)
        m_port.flush();
    int queued = 0;
    if (m_port.bytesToWrite() > 0 || (::ioctl(m_port.handle(), TIOCOUTQ, &queued) == 0 && queued > 0)) {
        m_queueEmptyFor.invalidate();
        return false;
    }
    int lineStatus = 0;
    if (::ioctl(m_port.handle(), TIOCSERGETLSR, &lineStatus) == 0)
        return (lineStatus & TIOCSER_TEMT) != 0;
    // No line status register (USB adapters, ptys): the last character may still be shifting out
    // when the queue turns empty, so give it one character's time.
    if (!m_queueEmptyFor.isValid())
        m_queueEmptyFor.start();
    return m_queueEmptyFor.nsecsElapsed() >= m_characterNs;
}

QByteArray QtSerialPortAdapter::readAll()
{
    if (!m_port.isOpen())
        return {};
    releaseInput();
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

void QtSerialPortAdapter::discardInput()
{
    if (!m_port.isOpen())
        return;
    m_held = false;
    m_port.setReadBufferSize(0);
    m_port.readAll();
    m_port.clear(QSerialPort::Input);
}

void QtSerialPortAdapter::setRts(bool on)
{
    if (!m_port.isOpen())
        return;
    m_port.setRequestToSend(on);
    Q_EMIT rtsChanged(on);
}

void QtSerialPortAdapter::setReceiveThreshold(int bytes)
{
    m_threshold = qMax(1, bytes);
}

void QtSerialPortAdapter::holdInput()
{
    if (!m_port.isOpen() || m_held)
        return;
    m_held = true;
    // A full read buffer makes QSerialPort switch its read notifier off at the next byte, so the rest
    // of a reply waits in the driver instead of waking the process once a byte.
    m_port.setReadBufferSize(qMax<qint64>(1, m_port.bytesAvailable()));
}

void QtSerialPortAdapter::releaseInput()
{
    if (!m_held)
        return;
    m_held = false;
    m_port.setReadBufferSize(0);
    int waiting = 0;
    if (::ioctl(m_port.handle(), FIONREAD, &waiting) != 0 || waiting <= 0)
        return;
    // Left to the notifier, these bytes would come as a new receive event after this read.
    m_draining = true;
    m_port.waitForReadyRead(0);
    m_draining = false;
}

void QtSerialPortAdapter::onReadyRead()
{
    if (!m_draining && m_port.bytesAvailable() >= m_threshold)
        Q_EMIT dataArrived();
}

void QtSerialPortAdapter::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError: // clearError() itself reports this
        return;
    case QSerialPort::UnsupportedOperationError: // a pty refuses parity and RTS
        m_port.clearError();
        return;
    // A closed pty answers every read with an error, and an unplugged adapter reports a resource
    // error: both are permanent, and both repeat at the read notifier's pace until the port is closed.
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError: {
        const QString message = m_port.errorString();
        // Closing stops the read notifier that would otherwise repeat this error without end.
        if (m_port.isOpen())
            m_port.close();
        m_port.clearError();
        m_lock->release();
        reportResourceError(message);
        return;
    }
    default:
        return;
    }
}

void QtSerialPortAdapter::reportResourceError(const QString& message)
{
    if (m_resourceErrorReported)
        return;
    m_resourceErrorReported = true;
    if (!m_draining) {
        Q_EMIT resourceError(message);
        return;
    }
    // Found inside readAll(): the caller is still handling its read and learns of the loss after it.
    QMetaObject::invokeMethod(
        this, [this, message] { Q_EMIT resourceError(message); }, Qt::QueuedConnection);
}
