#include "viewer/export/FileBeside.h"

#include "shared/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uncommitted files, for the signal handler: fixed slots that it can read without allocating.
// A slot is free (0), being filled (1) or names a file to remove (2).
struct PartSlot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
constexpr int kSlots = 16;
PartSlot g_parts[kSlots];
constexpr int kCleanedSignals[] = {SIGTERM, SIGINT, SIGHUP};

int claimSlot(const QByteArray& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_parts[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_parts[i].path, path.constData(), std::size_t(path.size()) + 1);
            g_parts[i].state.store(2);
            return i;
        }
    }
    return -1;
}

void releaseSlot(int slot)
{
    if (slot >= 0)
        g_parts[slot].state.store(0);
}

extern "C" void removePartsAndDie(int signal)
{
    for (PartSlot& part : g_parts)
        if (part.state.load() == 2)
            ::unlink(part.path);
    // Ended as the signal ends a program, so that whoever started it sees how.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileBeside::FileBeside(const QString& target)
    : m_target(target)
{
    if (!RegularFile::mayReplace(target, &m_error))
        return;
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.part")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        // Made with the usual 0666 less umask, as a new target would be, and never over another file.
        // Known to the signal handler before it exists, so that no signal finds it unknown.
        const QByteArray encoded = QFile::encodeName(name);
        const int slot = claimSlot(encoded);
        const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_path = name;
            m_slot = slot;
            return;
        }
        const int error = errno;
        releaseSlot(slot);
        if (error != EEXIST) {
            m_error = systemWords(error);
            return;
        }
    }
    m_error = QStringLiteral("no free temporary name");
}

FileBeside::~FileBeside()
{
    discard();
}

void FileBeside::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    releaseSlot(m_slot);
    m_slot = -1;
}

QString FileBeside::libraryPath() const
{
    const QString byHandle = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    return m_fd >= 0 && ::access(QFile::encodeName(byHandle).constData(), W_OK) == 0 ? byHandle : m_path;
}

bool FileBeside::write(const char* bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, bytes, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = systemWords(n < 0 ? errno : EIO);
            return false;
        }
        bytes += n;
        size -= n;
    }
    return true;
}

bool FileBeside::commit()
{
    if (m_fd < 0)
        return false;
    // Written data may still fail on its way to the disk (full disk, quota, network folder).
    if (::fsync(m_fd) != 0) {
        m_error = systemWords(errno);
        discard();
        return false;
    }
    // The target may have changed since the start; a file there keeps its permissions.
    if (!RegularFile::mayReplace(m_target, &m_error)) {
        discard();
        return false;
    }
    struct stat old { };
    const QByteArray target = QFile::encodeName(m_target);
    if (::lstat(target.constData(), &old) == 0 && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        m_error = systemWords(errno);
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(m_path).constData(), target.constData()) != 0) {
        m_error = systemWords(errno);
        discard();
        return false;
    }
    m_path.clear(); // it is the target now; discard only closes and lets go of the slot
    discard();
    return true;
}

void FileBeside::removePartsOnSignals()
{
    for (int signal : kCleanedSignals) {
        struct sigaction now { };
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction clean { };
        clean.sa_handler = removePartsAndDie;
        sigemptyset(&clean.sa_mask);
        ::sigaction(signal, &clean, nullptr);
    }
}
