#pragma once
#include <QString>

/// A folder that refuses writes while this lives, also for root: the permission bits are cleared and
/// a root process stops overriding them (its effective capabilities are dropped for the time being).
/// Threads started meanwhile inherit the refusal.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    /// False when the folder could not be made read-only here; the test should skip.
    bool active() const { return m_active; }

private:
    QString m_path;
    bool m_active = false;
    bool m_droppedCaps = false;
};

/// A folder whose disk can be filled and emptied again: a small tmpfs mounted over it where the
/// process may mount (root with CAP_SYS_ADMIN; the mount lives in a private mount namespace), else
/// a file-size limit (RLIMIT_FSIZE, SIGXFSZ ignored) on this process so no file there can grow.
class FillableDisk {
public:
    /// Mounts or prepares the folder at path (created when missing).
    explicit FillableDisk(QString path);
    ~FillableDisk();
    FillableDisk(const FillableDisk&) = delete;
    FillableDisk& operator=(const FillableDisk&) = delete;

    bool isTmpfs() const { return m_mounted; }
    /// Takes every free byte: further appends fail (with the size limit: files can no longer grow).
    void fill();
    /// Gives the space back.
    void empty();

private:
    QString m_path;
    bool m_mounted = false;
    bool m_limited = false;
};
