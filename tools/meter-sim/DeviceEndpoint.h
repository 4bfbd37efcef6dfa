#pragma once
#include "SimEndpoint.h"

#include <QSerialPort>

/// A real serial port at a given baud rate, 8N1, for simulated meters on a real line.
class DeviceEndpoint final : public SimEndpoint {
    Q_OBJECT
public:
    DeviceEndpoint(const QString& path, int baud, QObject* parent = nullptr);

    bool open(QString* error) override;
    QString path() const override { return m_path; }
    void write(const QByteArray& bytes) override;

private:
    QString m_path;
    QSerialPort m_port;
    int m_baud;
};
