#pragma once
#include <QString>

/// The lock file serial programs on Linux share for one device: LCK..<device name> in the lock folder
/// (/run/lock), holding the owner's PID as ten ASCII characters and a newline. A lock whose process is
/// gone is taken over. Knows nothing of ports or windows; the folder is injectable for tests.
class PortLock {
public:
    enum class Outcome {
        Locked,      ///< this process holds the lock now
        Refused,     ///< another living process holds it
        Unavailable, ///< the folder cannot hold a lock (missing, not writable): the caller decides
    };
    struct Result {
        Outcome outcome = Outcome::Locked;
        QString message;     ///< for Refused and Unavailable: one sentence naming the device
        qint64 ownerPid = 0; ///< for Refused
        QString ownerName;   ///< for Refused: the owner's process name, empty when unknown
    };

    /// The lock folder: $VZ3_LOCK_DIR when set, else /run/lock.
    static QString defaultFolder();
    /// "LCK..ttyUSB0" for /dev/ttyUSB0; below /dev the rest of the path with '/' as '_' ("LCK..pts_3").
    static QString fileNameFor(const QString& device);

    explicit PortLock(QString folder = defaultFolder());
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    /// Takes the lock for device (symbolic links followed), first letting go of one held for another.
    Result acquire(const QString& device);
    /// Removes the lock file if it still names this process.
    void release();
    bool held() const { return !m_path.isEmpty(); }
    QString folder() const { return m_folder; }
    /// The lock file held, empty when none.
    QString path() const { return m_path; }

    /// The PID on the first line of a lock file's text (ten-character form or plain); 0 when none.
    static qint64 ownerOf(const QByteArray& text);

private:
    QString m_folder;
    QString m_path;
};
