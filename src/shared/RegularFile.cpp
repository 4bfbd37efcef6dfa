#include "shared/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {
namespace {

QString symlinkText()
{
    return QStringLiteral("It is a symbolic link");
}

QString notRegularText()
{
    return QStringLiteral("It is not a regular file");
}

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

void setErrno(QString* reason, int error)
{
    setReason(reason, qt_error_string(error));
}

int openRetrying(const QByteArray& name, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(name.constData(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The descriptor when it is a regular file, blocking again; else closed and -1.
int keepIfRegular(int fd, QString* reason)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        setErrno(reason, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        setReason(reason, notRegularText());
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        setErrno(reason, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

int openForWriting(const QString& path, WriteMode mode, QString* reason, bool* created, mode_t createMode)
{
    if (created)
        *created = false;
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link in the file's place; O_NONBLOCK keeps a FIFO without a reader from
    // holding us in open() until the type can be checked. Opening an existing file and creating a
    // missing one are two steps so that the caller knows which happened.
    const int base = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (mode == WriteMode::Append ? O_APPEND : 0);
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = openRetrying(name, base);
        if (fd >= 0 || errno != ENOENT)
            break;
        fd = openRetrying(name, base | O_CREAT | O_EXCL, createMode);
        if (fd >= 0 && created)
            *created = true;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // A link named as the file gives ELOOP; so does a long chain of links in its folders,
        // which a look at the name itself tells apart.
        struct stat st { };
        if (errno == ELOOP && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            setReason(reason, symlinkText());
        else
            setErrno(reason, errno);
        return -1;
    }
    fd = keepIfRegular(fd, reason);
    if (fd >= 0 && mode == WriteMode::Truncate && ::ftruncate(fd, 0) != 0) {
        setErrno(reason, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool openForWriting(QFile& file, const QString& path, WriteMode mode, QString* reason, bool* created, mode_t createMode)
{
    const int fd = openForWriting(path, mode, reason, created, createMode);
    if (fd < 0)
        return false;
    QIODevice::OpenMode qtMode = QIODevice::ReadWrite | QIODevice::Unbuffered;
    if (mode == WriteMode::Append)
        qtMode |= QIODevice::Append;
    if (!file.open(fd, qtMode, QFileDevice::AutoCloseHandle)) {
        setReason(reason, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

int openForReading(const QString& path, QString* reason)
{
    const int fd = openRetrying(QFile::encodeName(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setErrno(reason, errno);
        return -1;
    }
    return keepIfRegular(fd, reason);
}

bool openForReading(QFile& file, const QString& path, QString* reason)
{
    const int fd = openForReading(path, reason);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        setReason(reason, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

bool mayReplace(const QString& path, QString* reason)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        setErrno(reason, errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        setReason(reason, symlinkText());
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        setReason(reason, notRegularText());
        return false;
    }
    return true;
}

bool replaceContents(const QString& path, const QByteArray& bytes, QString* reason, std::optional<mode_t> mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    const bool exists = ::lstat(name.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        setErrno(reason, errno);
        return false;
    }
    if (!mayReplace(path, reason))
        return false;
    if (!mode && exists)
        mode = st.st_mode & 0777;

    // The new contents go to a file only this call can have made (O_EXCL), beside the old one so
    // that the rename stays on one file system.
    const QFileInfo info(path);
    const QByteArray stem = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName());
    QByteArray tmpName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpName = stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = openRetrying(tmpName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? *mode : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        setErrno(reason, errno);
        return false;
    }
    // fchmod, not the create mode alone: the umask would otherwise narrow a kept or given mode.
    bool ok = writeAll(fd, bytes) && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // rename() replaces the name itself: a link put there since the check is replaced, not followed.
    if (ok && ::rename(tmpName.constData(), name.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmpName.constData());
        setErrno(reason, error);
    }
    return ok;
}

} // namespace RegularFile
