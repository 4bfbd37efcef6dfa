#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

class Clock;

/// Records every frame in and out, one readable line each, for the person who debugs a host.
/// Knows nothing of what the frames mean.
class FrameLog {
public:
    explicit FrameLog(const Clock& clock)
        : m_clock(clock)
    {
    }
    bool open(const QString& path, QString* error);
    bool isOpen() const { return m_file.isOpen(); }
    void record(const char* direction, const QByteArray& bytes);
    void close();

    /// The bytes as text: STX, CR and LF spelled out in angle brackets, other control bytes as <xNN>.
    static QString spell(const QByteArray& bytes);

private:
    const Clock& m_clock;
    QFile m_file;
};
