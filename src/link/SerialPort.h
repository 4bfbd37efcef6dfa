#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

/// What the link needs of a serial port. The program binds it to QSerialPort; tests bind a scripted
/// fake. It knows nothing of frames.
class SerialPort : public QObject {
    Q_OBJECT
public:
    enum class OpenError { None, NotFound, InUse, NoPermission, Other };
    struct OpenResult {
        OpenError error = OpenError::None;
        QString message; ///< the port's own description of the failure
        bool ok() const { return error == OpenError::None; }
    };

    using QObject::QObject;

    /// Opens the device with a settings text "9600,N,8,1". Settings the device refuses (a pty
    /// refuses parity) are not errors.
    virtual OpenResult open(const QString& device, const QString& settingsText) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray& bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual void discardInput() = 0;
    virtual void setRts(bool on) = 0;
    /// Number of buffered bytes at which dataArrived is raised.
    virtual void setReceiveThreshold(int bytes) = 0;
    /// Until the next readAll(), discardInput(), close() or open(), arriving bytes may wait in the
    /// device without raising dataArrived; readAll() still takes every byte. Saves a caller that reads
    /// at a set time anyway from being woken for each byte; a port may ignore it.
    virtual void holdInput() { }
    /// True once every written byte, the last one included, has left the transmitter (its queue and
    /// its shift register). A port that cannot tell says true.
    virtual bool transmitDone() { return true; }

Q_SIGNALS:
    /// At least the receive threshold of bytes is waiting.
    void dataArrived();
    /// The device went away (adapter unplugged, pty closed). Raised once; the port is closed by then.
    void resourceError(const QString& message);
};
