/*
 * Puts a QSerialPort behind SimEndpoint. The constructor names the port and passes each chunk it
 * reads on as received. open sets the rate and 8N1 with no flow control, and reports the port's
 * error text on failure. write hands bytes straight to the port.
 */
#include "DeviceEndpoint.h"

DeviceEndpoint::DeviceEndpoint(const QString& path, int baud, QObject* parent)
    : SimEndpoint(parent)
    , m_path(path)
    , m_baud(baud)
{
    m_port.setPortName(path);
    connect(&m_port, &QSerialPort::readyRead, this, [this] { emit received(m_port.readAll()); });
}

bool DeviceEndpoint::open(QString* error)
{
    // Without pacing the port still needs a rate; 9600 is the meters' own default.
    const int baud = m_baud > 0 ? m_baud : 9600;
    // Each setting runs only if the ones before it succeeded.
    const bool ok = m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(baud)
        && m_port.setDataBits(QSerialPort::Data8) && m_port.setParity(QSerialPort::NoParity)
        && m_port.setStopBits(QSerialPort::OneStop) && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok && error)
        *error = m_port.errorString();
    return ok;
}

void DeviceEndpoint::write(const QByteArray& bytes)
{
    m_port.write(bytes);
}
