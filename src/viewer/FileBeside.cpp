/*
 * Creates an empty hidden file beside a target and later renames it over the target, removing it
 * if it is never committed. m_path holds the temporary name until commit succeeds, and clearing it
 * there is what keeps the destructor from deleting the renamed target.
 */
#include "viewer/FileBeside.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

FileBeside::FileBeside(const QString& target)
    : m_target(target)
{
    const QFileInfo info(target);
    // Up to 16 random names are tried; only a name already taken moves on to the next, and any
    // other open error stops at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.part")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        // Made with the usual 0666 less umask, as the target would be, and never over another file.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only the name is kept, so the descriptor is closed at once.
        if (fd >= 0) {
            ::close(fd);
            m_path = name;
            return;
        }
        if (errno != EEXIST) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
    }
    m_error = QStringLiteral("no free temporary name");
}

FileBeside::~FileBeside()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

bool FileBeside::commit()
{
    if (m_path.isEmpty())
        return false;
    // On failure m_path stays set, so the destructor removes the leftover file.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_path.clear();
    return true;
}
