#pragma once
#include "link/SerialPort.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QHash>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class Clock;
class Timer;

/// A scripted serial port for tests: records every write with the virtual time it left, and delivers
/// scripted replies through the clock. It knows nothing of the engine.
class FakeSerialPort final : public SerialPort {
    Q_OBJECT
public:
    struct Write {
        qint64 ms = 0;
        QByteArray bytes;
        bool rts = false;  ///< RTS was high while the bytes were written
        double leftMs = 0; ///< when the last of the bytes had left the transmitter
    };
    struct Reply {
        QByteArray bytes;
        int delayMs = 20;
    };
    /// Answers one written frame; nullopt for silence.
    using Responder = std::function<std::optional<Reply>(const QByteArray& request)>;

    explicit FakeSerialPort(Clock& clock, QObject* parent = nullptr);
    ~FakeSerialPort() override;

    OpenResult open(const QString& device, const QString& settingsText) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void discardInput() override;
    void setRts(bool on) override;
    void setReceiveThreshold(int bytes) override { m_threshold = bytes; }
    void holdInput() override;
    bool transmitDone() override;

    /// Written bytes leave one after another at baud, bitsPerCharacter each, and a meter's answer
    /// starts its delay when the request has left. 0 (the default): they leave at once.
    void setTransmitRate(int baud, int bitsPerCharacter = 10)
    {
        m_baud = baud;
        m_bitsPerCharacter = bitsPerCharacter;
    }

    /// The next open fails with this result (once).
    void failNextOpen(OpenError error, const QString& message) { m_openFailure = OpenResult{error, message}; }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    /// Bytes arrive now; dataArrived is raised when the threshold is reached.
    void receive(const QByteArray& bytes);
    /// Bytes arrive after delayMs of virtual time.
    void receiveLater(const QByteArray& bytes, int delayMs);
    /// The device vanishes: the port closes and resourceError is raised.
    void loseDevice(const QString& message);
    /// The device vanishes when the next bytes are written, and the write fails: the write finds out.
    void loseDeviceAtNextWrite(const QString& message) { m_loseAtWrite = message; }

    const QList<Write>& writes() const { return m_writes; }
    /// The written frames (NUL bytes left out), in order.
    QList<QByteArray> frames() const;
    void clearWrites() { m_writes.clear(); }
    QString device() const { return m_device; }
    QString settingsText() const { return m_settingsText; }
    int threshold() const { return m_threshold; }
    int discards() const { return m_discards; }
    QList<bool> rtsChanges() const { return m_rtsChanges; }
    /// Every change of RTS with the virtual time it happened.
    QList<QPair<qint64, bool>> rtsTimeline() const { return m_rtsTimeline; }
    int pendingInput() const { return int(m_input.size()); }
    bool inputHeld() const { return m_held; }
    /// Number of holdInput() calls.
    int holds() const { return m_holds; }

private:
    Clock& m_clock;
    bool m_open = false;
    bool m_rts = false;
    bool m_held = false;
    int m_holds = 0;
    int m_threshold = 1;
    int m_discards = 0;
    QString m_device;
    QString m_settingsText;
    QByteArray m_input;
    QList<Write> m_writes;
    QList<bool> m_rtsChanges;
    QList<QPair<qint64, bool>> m_rtsTimeline;
    int m_baud = 0;
    int m_bitsPerCharacter = 10;
    double m_transmitterFreeMs = 0;
    std::optional<OpenResult> m_openFailure;
    std::optional<QString> m_loseAtWrite;
    Responder m_responder;
    std::list<std::unique_ptr<Timer>> m_deliveries;
};

/// Meters on the fake line: answers "WHO", "DRR" and "DWR" frames of the meters it holds, with
/// register value = register address unless set, after a fixed turnaround. Knows nothing of the engine.
class FakeMeterLine {
public:
    explicit FakeMeterLine(QList<int> meters, int checksumLength = 0, int delayMs = 20);

    void setSilent(int meter, bool silent = true);
    /// The meter refuses every request with a "NG" text.
    void setRefusing(int meter, bool refusing = true);
    void setRegister(int meter, int reg, int value);
    void setModelCode(int meter, const QByteArray& code) { m_model[meter] = code; }
    void setDelay(int ms) { m_delay = ms; }
    /// Registers written by "DWR" frames, per meter, in the order of arrival.
    QList<QPair<int, int>> writesTo(int meter) const { return m_written.value(meter); }

    std::optional<FakeSerialPort::Reply> operator()(const QByteArray& request);

    /// The reply bytes of one meter to one request kind, for hand-made scripts.
    static QByteArray identifyReply(int meter, const QByteArray& modelCode, int checksumLength);
    static QByteArray readReply(int meter, const QList<int>& values, int checksumLength);
    static QByteArray writeAck(int meter, int checksumLength);
    static QByteArray refusal(int meter, const QByteArray& command, int checksumLength);

private:
    QList<int> m_meters;
    int m_checksumLength;
    int m_delay;
    QSet<int> m_silent;
    QSet<int> m_refusing;
    QHash<int, QHash<int, int>> m_registers;
    QHash<int, QByteArray> m_model;
    QHash<int, QList<QPair<int, int>>> m_written;
};
