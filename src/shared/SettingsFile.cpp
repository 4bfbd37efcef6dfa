#include "shared/SettingsFile.h"

#include "shared/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace SettingsFile {
namespace {

// Settings confirmed this run that the disk refused, by path. Password changes hash on a worker
// thread, so every access holds the lock.
struct Unsaved {
    QMutex mutex;
    QHash<QString, QStringList> lines;
};

Unsaved& unsaved()
{
    static Unsaved instance;
    return instance;
}

std::optional<QStringList> unsavedLines(const QString& path)
{
    Unsaved& u = unsaved();
    const QMutexLocker lock(&u.mutex);
    const auto it = u.lines.constFind(QFileInfo(path).absoluteFilePath());
    if (it == u.lines.constEnd())
        return std::nullopt;
    return *it;
}

void setUnsaved(const QString& path, const std::optional<QStringList>& lines)
{
    Unsaved& u = unsaved();
    const QMutexLocker lock(&u.mutex);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (lines)
        u.lines.insert(key, *lines);
    else
        u.lines.remove(key);
}

} // namespace

std::optional<QStringList> readLines(const QString& path)
{
    if (auto kept = unsavedLines(path))
        return kept;
    // A FIFO or device in a settings file's place would hold the program at start.
    QFile file;
    if (!RegularFile::openForReading(file, path, nullptr))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > kMaxSize)
        return std::nullopt;
    // A buffer of the file's size, not of the limit's: a megabyte for every small file costs more
    // than the reading. A file that grew meanwhile (or reports no size) is read on up to the limit.
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size || size == 0)
        bytes += file.read(kMaxSize + 1 - bytes.size());
    if (bytes.size() > kMaxSize || file.error() != QFileDevice::NoError)
        return std::nullopt;

    const QString text = QString::fromUtf8(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines, QString* reason)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (reason)
            *reason = QStringLiteral("The folder %1 cannot be created").arg(info.absolutePath());
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // Replaced by rename, never written through: a link in the file's place is refused, not followed.
    if (!RegularFile::replaceContents(path, bytes, reason))
        return false;
    setUnsaved(path, std::nullopt); // the file holds the newest lines again
    return true;
}

bool saveLines(const QString& path, const QStringList& lines)
{
    if (writeLines(path, lines))
        return true;
    setUnsaved(path, lines);
    return false;
}

QString notSavedText(const QString& fileName)
{
    return QStringLiteral("The settings could not be saved to CFG/%1.\nThey stay in force until the program ends.")
        .arg(fileName);
}

} // namespace SettingsFile
