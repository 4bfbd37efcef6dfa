#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

/// The simulator's end of the line: bytes in as they arrive, bytes out. Knows nothing of frames.
class SimEndpoint : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SimEndpoint() override = default;

    virtual bool open(QString* error) = 0;
    /// The path a host opens (the pseudo-terminal's slave, or the device).
    virtual QString path() const = 0;
    virtual void write(const QByteArray& bytes) = 0;

signals:
    void received(const QByteArray& bytes);
};
