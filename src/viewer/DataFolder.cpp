#include "viewer/DataFolder.h"

#include "viewer/TimeStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DataFolder {
namespace {

// Long enough for any line VZ3 writes, with room to spare for a few stray bytes.
constexpr qint64 kProbe = 4096;

// "YYYY-MM-DD<TAB>HH:MM:SS..." as "YYYY-MM-DD HH:MM:SS", or empty.
QString lineTime(QByteArrayView line)
{
    if (line.size() < 19 || line[10] != '\t')
        return {};
    QByteArray text = line.first(19).toByteArray();
    text[10] = ' ';
    return TimeStamp::parse(std::string_view(text.constData(), 19)) ? QString::fromLatin1(text) : QString();
}

} // namespace

std::pair<QString, QString> timeSpan(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(kProbe);
    const qint64 size = file.size();
    QByteArray tail = head;
    if (size > kProbe) {
        file.seek(size - kProbe);
        tail = file.read(kProbe);
    }
    const QString first = lineTime(head);
    // The last complete line: a line still being written has no line end yet.
    qsizetype end = tail.lastIndexOf('\n');
    if (end < 0)
        return {first, {}};
    const qsizetype begin = end > 0 ? tail.lastIndexOf('\n', end - 1) : -1;
    return {first, lineTime(QByteArrayView(tail).sliced(begin + 1, end - begin - 1))};
}

QList<Entry> list(const QString& folder)
{
    QList<Entry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.DAT")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        Entry e;
        e.path = info.absoluteFilePath();
        e.name = DataFileName::parse(e.path);
        e.size = info.size();
        std::tie(e.firstTime, e.lastTime) = timeSpan(e.path);
        entries.append(e);
    }
    return entries;
}

} // namespace DataFolder
