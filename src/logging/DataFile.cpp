#include "logging/DataFile.h"

#include "link/MeterDecimals.h"
#include "link/MonitoringTable.h"
#include "logging/LogSettings.h"
#include "shared/NumberText.h"

#include <QFile>

namespace DataFile {
namespace {

// At least two digits with the sign in front ("-05"), as the day-change rule compares texts.
QString twoDigits(qint64 n)
{
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return n < 0 ? u'-' + digits : digits;
}

double cellNumber(const MonitoringTable& table, int row, int column)
{
    return NumberText::leadingNumber(table.cell(row, column));
}

// Longer than any line this writer makes.
constexpr qint64 kMaxLineBytes = 128;

// Where a half line left at the end by a crash or a power cut begins, so that the next line does not
// run into it; -1 when the file ends with a whole line. A longer tail without a line end is not one
// of our lines and stays.
qint64 halfLineStart(const QString& path, qint64 size)
{
    if (size == 0)
        return -1;
    QFile reader(path);
    if (!reader.open(QIODevice::ReadOnly))
        return -1;
    const qint64 from = qMax<qint64>(0, size - kMaxLineBytes);
    if (!reader.seek(from))
        return -1;
    const QByteArray tail = reader.read(size - from);
    if (tail.size() != size - from || tail.endsWith('\n'))
        return -1;
    const qsizetype lineEnd = tail.lastIndexOf('\n');
    if (lineEnd < 0 && from > 0)
        return -1;
    return from + lineEnd + 1;
}

} // namespace

QDate FileDate(const LogSettings& settings, const QDateTime& now)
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
        name += u'_' + FileDate(settings, now).toString(QStringLiteral("yyyyMMdd"));
    return name + QStringLiteral(".DAT");
}

QByteArray DataLine(const MonitoringTable& table, int row, const QDateTime& now)
{
    const int d = mdlVZ3::DecimalPlaces(NumberText::wholeNumber(table.cell(row, MonitoringTable::ColInp)),
                                        NumberText::wholeNumber(table.cell(row, MonitoringTable::ColUnit)),
                                        NumberText::wholeNumber(table.cell(row, MonitoringTable::ColDpp)));
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd\tHH:mm:ss")) + u'\t'
                         + mdlVZ3::ScaledValueText(cellNumber(table, row, MonitoringTable::ColNsv), d) + u'\t'
                         + mdlVZ3::ScaledValueText(cellNumber(table, row, MonitoringTable::ColNpv), d) + u'\t'
                         + mdlVZ3::ScaledValueText(cellNumber(table, row, MonitoringTable::ColMvout), 1)
                         + QStringLiteral("\r\n");
    return line.toLatin1();
}

bool AppendWhole(QFile& file, const QByteArray& bytes, bool checkTail)
{
    const bool existed = file.exists();
    // Unbuffered: the line goes to the file in this one write, not in a later flush that could
    // fail half-way after we have looked.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    if (checkTail) {
        if (const qint64 cut = halfLineStart(file.fileName(), file.size()); cut >= 0)
            file.resize(cut);
    }
    const qint64 before = file.size();
    const qint64 written = file.write(bytes);
    const bool ok = written == bytes.size();
    // A failed write may still have put part of the line on disk; a half line would read back as
    // a wrong value.
    if (!ok && file.size() != before)
        file.resize(before);
    // On a full disk a new file is created but its first line is not written; a data file comes into
    // being with its first line. Only a file this call created goes: a device or an older file stays.
    const bool leftEmpty = !ok && !existed && file.size() == 0;
    file.close();
    if (leftEmpty)
        file.remove();
    return ok;
}

bool WriteDataLine(const QString& path, const MonitoringTable& table, int row, const QDateTime& now, bool checkTail)
{
    QFile file(path);
    return AppendWhole(file, DataLine(table, row, now), checkTail);
}

} // namespace DataFile
