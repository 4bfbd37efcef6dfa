#pragma once
#include <QByteArray>
#include <QString>

/// A new file beside a target path that becomes the target only when complete: written through
/// checked writes (or by a library through libraryPath()), then synced and renamed over the target
/// in one step. Not committed, it is removed, also when the program is ended by SIGTERM, SIGINT or
/// SIGHUP (see removePartsOnSignals). A target that is a symbolic link or anything but a regular
/// file is refused, never written through; a replaced file keeps its permissions. Knows nothing of
/// what is written.
class FileBeside {
public:
    explicit FileBeside(const QString& target);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    /// A name that opens this very file for a writer that wants a name (/proc/self/fd/N), so that
    /// nothing put at path() meanwhile is written; path() where the system has no such names.
    QString libraryPath() const;
    /// The open file, for reading back what was written.
    int handle() const { return m_fd; }
    /// Why the file could not be made, written or moved, in the system's words.
    QString error() const { return m_error; }

    /// Appends bytes; false (with error()) when not all of them could be written.
    bool write(const char* bytes, qsizetype size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    /// Syncs the file to disk and replaces the target by it; false (and the file removed) when
    /// that fails or the target has meanwhile become something that must not be replaced.
    bool commit();

    /// Makes SIGTERM, SIGINT and SIGHUP remove every uncommitted file before the program ends as
    /// the signal would end it. Once, at start; a signal the program was started ignoring stays so.
    static void removePartsOnSignals();

private:
    void discard();

    QString m_target;
    QString m_path;
    QString m_error;
    int m_fd = -1;
    int m_slot = -1;
};
