#pragma once
#include "link/PortLock.h"
#include "link/SerialPort.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <memory>

/// SerialPort over QSerialPort, with the Linux rules: a pty's refusals are not errors, and a
/// vanished device (resource or read error) closes the port and is reported once.
class QtSerialPortAdapter final : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPortAdapter(QObject* parent = nullptr);
    ~QtSerialPortAdapter() override;

    OpenResult open(const QString& device, const QString& settingsText) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void discardInput() override;
    void setRts(bool on) override;
    void setReceiveThreshold(int bytes) override;
    void holdInput() override;
    bool transmitDone() override;

    /// Where the port's lock file goes (PortLock::defaultFolder() until set).
    void setLockFolder(const QString& folder);
    /// Why the port open now holds no lock file (its folder cannot take one); empty while it holds one.
    QString lockNotice() const { return m_lockNotice; }

    /// Bytes QSerialPort has taken from the device and not yet handed out (for tests).
    qint64 bufferedBytes() const { return m_port.bytesAvailable(); }

Q_SIGNALS:
    /// RTS was set (for tests: a pty has no RTS line to watch).
    void rtsChanged(bool on);

private:
    /// Ends a hold and takes at once what waited in the device meanwhile.
    void releaseInput();
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void reportResourceError(const QString& message);

    QSerialPort m_port;
    std::unique_ptr<PortLock> m_lock = std::make_unique<PortLock>();
    QString m_lockNotice;
    qint64 m_characterNs = 0;      ///< one character's time on the line
    QElapsedTimer m_queueEmptyFor; ///< since the output queue was first seen empty
    int m_threshold = 1;
    bool m_held = false;
    bool m_draining = false;
    bool m_resourceErrorReported = false;
};

/// Applies "baud,parity,data,stop" to a port; parts the port refuses are skipped.
void applyPortSettingsText(QSerialPort& port, const QString& settingsText);
