#include "viewer/FollowReader.h"

#include "viewer/DataFileParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kChunk = 1 << 18;

/// Closes a file descriptor on every path.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

ssize_t readAt(int fd, char* into, std::size_t n, qint64 at)
{
    ssize_t got;
    do
        got = ::pread(fd, into, n, at);
    while (got < 0 && errno == EINTR);
    return got;
}

} // namespace

FollowReader::FollowReader(QString path)
    : m_path(std::move(path))
{
}

void FollowReader::restart()
{
    m_store.reset();
    m_offset = 0;
    m_lastByte = 0;
    m_partial.clear();
    m_skipLine = false;
    m_started = false;
}

FollowReader::Result FollowReader::read()
{
    const QByteArray name = QFile::encodeName(m_path);
    Descriptor file{::open(name.constData(), O_RDONLY | O_CLOEXEC)};
    struct stat info { };
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        // A file being replaced may be missing for a moment: the samples stay until it is back.
        if (errno == ENOENT)
            return {};
        return {Change::Failed, 0, qt_error_string(errno)};
    }
    if (!S_ISREG(info.st_mode))
        return {Change::Failed, 0, QStringLiteral("not a file")};
    const qint64 size = info.st_size;
    bool again = !m_started || info.st_dev != m_device || info.st_ino != m_inode || size < m_offset;
    if (!again && m_offset > 0 && size > m_offset) {
        // The byte before the new ones is still the one read last, or the file was written anew.
        char before = 0;
        again = readAt(file.fd, &before, 1, m_offset - 1) != 1 || before != m_lastByte;
    }
    if (again) {
        restart();
        m_started = true;
        m_device = info.st_dev;
        m_inode = info.st_ino;
        return readFrom(file.fd, 0, size, Change::Reloaded);
    }
    if (size == m_offset)
        return {};
    return readFrom(file.fd, m_offset, size, Change::Appended);
}

// The bytes [from, to) join the held start of a line; the complete lines go through a parser of
// their own, and their samples are joined to those read before.
FollowReader::Result FollowReader::readFrom(int fd, qint64 from, qint64 to, Change change)
{
    Result result{change, 0, {}};
    DataFileParser parser(change == Change::Reloaded ? qsizetype(to / 40) : 0);
    std::vector<char> buffer(std::size_t(std::min(kChunk, std::max<qint64>(to - from, 1))));
    qint64 at = from;
    while (at < to) {
        const ssize_t n = readAt(fd, buffer.data(), std::size_t(std::min<qint64>(qint64(buffer.size()), to - at)), at);
        if (n < 0) {
            restart();
            return {Change::Failed, result.bytesRead, qt_error_string(errno)};
        }
        if (n == 0)
            break; // cut shorter meanwhile: the next read sees it
        result.bytesRead += n;
        at += n;
        const char* const begin = buffer.data();
        const char* const end = begin + n;
        m_lastByte = end[-1];
        const char* lastLf = static_cast<const char*>(memrchr(begin, '\n', std::size_t(n)));
        if (!lastLf) {
            if (!m_skipLine)
                m_partial.append(begin, end);
        } else {
            // The held start, then every complete line of this chunk; the rest is held. A line
            // too long to be a data line was not kept and gives nothing.
            const char* lines = begin;
            if (m_skipLine)
                lines = static_cast<const char*>(std::memchr(begin, '\n', std::size_t(n))) + 1;
            else
                parser.feed(m_partial);
            parser.feed(lines, (lastLf + 1) - lines);
            m_partial.assign(lastLf + 1, end);
            m_skipLine = false;
        }
        if (qsizetype(m_partial.size()) > DataFileParser::kMaxLineBytes) {
            m_partial.clear();
            m_skipLine = true;
        }
    }
    m_offset = at;
    std::unique_ptr<SampleStore> tail = parser.finish();
    if (!m_store) {
        tail->FilePath = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
        m_store = std::move(tail);
    } else if (tail->SampleCount() > 0) {
        m_store = SampleStore::extended(m_store, *tail);
    } else if (change == Change::Appended) {
        result.change = Change::None; // only the start of a line came
    }
    return result;
}
