#include "logging/DataFile.h"

#include "protocol/MeterDecimals.h"
#include "logging/LogSettings.h"
#include "meters/MeterReading.h"
#include "shared/NumberText.h"
#include "shared/RegularFile.h"

#include <QFile>

#include <unistd.h>

namespace DataFile {
namespace {

// At least two digits with the sign in front ("-05"), as the day-change rule compares texts.
QString twoDigits(qint64 n)
{
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return n < 0 ? u'-' + digits : digits;
}

// Longer than any line this writer makes.
constexpr qint64 kMaxLineBytes = 128;

// Whether text could be the start of one of our lines: date TAB time TAB SV TAB PV TAB MV CR LF,
// the numbers with an optional minus and decimals, perhaps followed by NULs where a crash lost the
// block's data after its size was already on disk. Anything else is someone else's text.
bool isPartialDataLine(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto fixed = [&](const char* pattern) {
        for (const char* p = pattern; *p && i < n; ++p, ++i) {
            const char c = text[i];
            if (*p == 'd' ? (c < '0' || c > '9') : c != *p)
                return false;
        }
        return true;
    };
    const auto number = [&] {
        if (i < n && text[i] == '-')
            ++i;
        const auto digits = [&] {
            const qsizetype from = i;
            while (i < n && text[i] >= '0' && text[i] <= '9')
                ++i;
            return i > from || i == n;
        };
        if (!digits())
            return false;
        if (i < n && text[i] == '.') {
            ++i;
            return digits();
        }
        return true;
    };
    // Stops where the text stops matching (or ends); only the NULs of a lost block may follow.
    [[maybe_unused]] const bool matched = fixed("dddd-dd-dd\tdd:dd:dd\t") && number() && fixed("\t") && number()
        && fixed("\t") && number() && fixed("\r");
    while (i < n && text[i] == '\0')
        ++i;
    return n > 0 && i == n;
}

// Where a half line left at the end by a crash or a power cut begins, so that the next line does not
// run into it; -1 when the file ends with a whole line, or with text that is not part of a line of
// ours (someone else's file under this name keeps its last line).
qint64 halfLineStart(int fd, qint64 size)
{
    if (size == 0)
        return -1;
    const qint64 from = qMax<qint64>(0, size - kMaxLineBytes);
    QByteArray tail(size - from, Qt::Uninitialized);
    if (::pread(fd, tail.data(), size_t(tail.size()), from) != tail.size() || tail.endsWith('\n'))
        return -1;
    const qsizetype lineEnd = tail.lastIndexOf('\n');
    if (lineEnd < 0 && from > 0)
        return -1;
    if (!isPartialDataLine(QByteArrayView(tail).sliced(lineEnd + 1)))
        return -1;
    return from + lineEnd + 1;
}

} // namespace

QDate fileDate(const LogSettings& settings, const QDateTime& now)
{
    const QDate today = now.date();
    const QString dayChange = today.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + twoDigits(settings.DayStartHour)
        + u':' + twoDigits(settings.DayStartMinute) + QStringLiteral(":00");
    const QString current = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return current < dayChange ? today.addDays(-1) : today;
}

QString DataFileName(const LogSettings& settings, int address, const QDateTime& now)
{
    QString name = settings.SaveFolder + u'/' + settings.FileName + u'_' + twoDigits(address);
    if (settings.SaveByDay)
        name += u'_' + fileDate(settings, now).toString(QStringLiteral("yyyyMMdd"));
    return name + QStringLiteral(".DAT");
}

QByteArray dataLine(const MeterReading& reading, const QDateTime& now)
{
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd\tHH:mm:ss")) + u'\t' + reading.svText() + u'\t'
        + reading.pvText() + u'\t' + reading.mvText() + QStringLiteral("\r\n");
    return line.toLatin1();
}

bool appendWhole(QFile& file, const QByteArray& bytes, bool checkTail, QString* reason)
{
    const QString path = file.fileName();
    bool created = false;
    // Never through a link or into a FIFO or device: the line would land in someone else's file.
    const int fd = RegularFile::openForWriting(path, RegularFile::WriteMode::Append, reason, &created);
    if (fd < 0)
        return false;
    // Unbuffered: the line goes to the file in this one write, not in a later flush that could
    // fail half-way after we have looked.
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        if (reason)
            *reason = file.errorString();
        ::close(fd);
        file.setFileName(path);
        return false;
    }
    if (checkTail) {
        if (const qint64 cut = halfLineStart(fd, file.size()); cut >= 0)
            file.resize(cut);
    }
    const qint64 before = file.size();
    const qint64 written = file.write(bytes);
    const bool ok = written == bytes.size();
    if (!ok && reason)
        *reason = written < 0 || file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("The line could not be written whole");
    // A failed write may still have put part of the line on disk; a half line would read back as
    // a wrong value.
    if (!ok && file.size() != before)
        file.resize(before);
    // On a full disk a new file is created but its first line is not written; a data file comes into
    // being with its first line. Only a file this call created goes: an older file stays.
    const bool leftEmpty = !ok && created && file.size() == 0;
    file.close();
    file.setFileName(path); // opening by descriptor forgot it
    if (leftEmpty)
        QFile::remove(path);
    return ok;
}

bool WriteDataLine(const QString& path, const MeterReading& reading, const QDateTime& now, bool checkTail,
                   QString* reason)
{
    QFile file(path);
    return appendWhole(file, dataLine(reading, now), checkTail, reason);
}

} // namespace DataFile
