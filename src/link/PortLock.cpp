#include "link/PortLock.h"

#include <QFile>
#include <QFileInfo>

#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

QByteArray readSmall(const QByteArray& path, bool* exists)
{
    *exists = true;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *exists = errno != ENOENT;
        return {};
    }
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

bool processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readLine(64)).trimmed();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/// The lock files this process holds, by path: the file names only the process, and a second port of
/// the same program on the same device must neither pass nor remove the first one's lock.
struct HeldHere {
    std::mutex mutex;
    QSet<QString> paths;
};
HeldHere& heldHere()
{
    static HeldHere held;
    return held;
}

} // namespace

QString PortLock::defaultFolder()
{
    const QString injected = qEnvironmentVariable("VZ3_LOCK_DIR");
    return injected.isEmpty() ? QStringLiteral("/run/lock") : injected;
}

QString PortLock::fileNameFor(const QString& device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    else
        name = name.section(u'/', -1);
    name.replace(u'/', u'_');
    return QStringLiteral("LCK..") + name;
}

PortLock::PortLock(QString folder)
    : m_folder(std::move(folder))
{
}

PortLock::~PortLock()
{
    release();
}

qint64 PortLock::ownerOf(const QByteArray& text)
{
    bool ok = false;
    const qint64 pid = text.left(text.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

PortLock::Result PortLock::acquire(const QString& device)
{
    release();
    // Every name of a device (a by-id link, a symbolic link to a pty) shares the one lock of the device.
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString path = m_folder + u'/' + fileNameFor(real.isEmpty() ? device : real);
    const QByteArray encoded = QFile::encodeName(path);
    const qint64 self = ::getpid();
    const QByteArray record = QByteArray::number(self).rightJustified(10, ' ') + '\n';
    // Written whole under a private name first and linked into place, so no one ever reads a lock
    // file that is still empty.
    const QByteArray temporary = QFile::encodeName(m_folder + QStringLiteral("/.LTMP.%1").arg(self));
    for (int attempt = 0; attempt < 3; ++attempt) {
        ::unlink(temporary.constData());
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            return {Outcome::Unavailable,
                    QStringLiteral("No lock for %1 in %2: %3").arg(device, m_folder, systemError(error))};
        }
        const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        ::close(fd);
        const int linked = written ? ::link(temporary.constData(), encoded.constData()) : -1;
        const int linkError = written ? errno : ENOSPC;
        ::unlink(temporary.constData());
        if (linked == 0) {
            std::lock_guard guard(heldHere().mutex);
            heldHere().paths.insert(path);
            m_path = path;
            return {};
        }
        if (linkError != EEXIST)
            return {Outcome::Unavailable,
                    QStringLiteral("No lock for %1 in %2: %3").arg(device, m_folder, systemError(linkError))};

        bool exists = false;
        const QByteArray text = readSmall(encoded, &exists);
        if (!exists)
            continue; // its owner let go meanwhile
        const qint64 owner = ownerOf(text);
        if (owner == self) {
            std::lock_guard guard(heldHere().mutex);
            if (!heldHere().paths.contains(path)) { // left behind by an earlier life of this PID
                heldHere().paths.insert(path);
                m_path = path;
                return {};
            }
        }
        if (owner == self || processAlive(owner)) {
            Result refused{Outcome::Refused, {}, owner, processName(owner)};
            refused.message = refused.ownerName.isEmpty()
                ? QStringLiteral("%1 is in use by process %2 (lock %3)").arg(device).arg(owner).arg(path)
                : QStringLiteral("%1 is in use by %2 (PID %3)").arg(device, refused.ownerName).arg(owner);
            return refused;
        }
        // Stale: its process is gone (or it names none). Look again right before removing it, so a
        // lock another process has just put in its place is not the one removed.
        bool stillThere = false;
        if (readSmall(encoded, &stillThere) == text && stillThere)
            ::unlink(encoded.constData());
    }
    return {Outcome::Unavailable, QStringLiteral("No lock for %1 in %2: it keeps changing").arg(device, m_folder)};
}

void PortLock::release()
{
    if (m_path.isEmpty())
        return;
    const QByteArray encoded = QFile::encodeName(m_path);
    bool exists = false;
    // The serial port library may have put its own record, with our PID first, in the same file.
    if (ownerOf(readSmall(encoded, &exists)) == ::getpid())
        ::unlink(encoded.constData());
    {
        std::lock_guard guard(heldHere().mutex);
        heldHere().paths.remove(m_path);
    }
    m_path.clear();
}
