#pragma once
#include "viewer/SampleStore.h"

#include <QString>
#include <memory>
#include <string>
#include <sys/types.h>

/// Follows a data file that VZ3 appends to: each read takes only the bytes the file gained since the
/// last one. A last line that no line end closes yet waits for its end; a file cut shorter, replaced
/// by another file of the same name or rewritten before the point read so far is read again from the
/// start. Knows no window and no timer: whoever owns it calls read() when it likes.
class FollowReader {
public:
    explicit FollowReader(QString path);

    enum class Change {
        None,     ///< nothing new (also while the file is missing)
        Appended, ///< lines were added at the end
        Reloaded, ///< the file was read from the start (the first read, or the file was replaced)
        Failed,   ///< the file could not be read; the samples stay as they were
    };
    struct Result {
        Change change = Change::None;
        qint64 bytesRead = 0; ///< bytes this read took from the file
        QString reason;       ///< the system's words for a failure
    };
    Result read();

    /// Every sample of the file's complete lines so far; empty before the first read.
    std::shared_ptr<const SampleStore> store() const { return m_store; }
    /// Bytes of the file taken so far, the held unfinished line included.
    qint64 offset() const { return m_offset; }
    const QString& path() const { return m_path; }

private:
    Result readFrom(int fd, qint64 from, qint64 to, Change change);
    void restart();

    QString m_path;
    std::shared_ptr<const SampleStore> m_store;
    qint64 m_offset = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_started = false;
    char m_lastByte = 0;     ///< the byte at m_offset - 1, to see a file rewritten in place
    std::string m_partial;   ///< the start of a line whose end is not written yet
    bool m_skipLine = false; ///< the unfinished line is too long to be a data line
};
