#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

class QFile;
class MeterReading;
struct LogSettings;

/// The data file format: names, the text of one line and appending it whole. Knows nothing of
/// timing, the roster or the link state.
namespace DataFile {

/// The date that names a daily file: yesterday while now sorts before today's day-change time.
QDate fileDate(const LogSettings& settings, const QDateTime& now);

/// Folder, "/", file name, "_", two-digit address, with daily files "_" and the file date, ".DAT".
/// Folder and file name are used exactly as stored.
QString DataFileName(const LogSettings& settings, int address, const QDateTime& now);

/// "YYYY-MM-DD TAB HH:MM:SS TAB SV TAB PV TAB MV CR LF" for a meter's reading: SV and PV with the
/// meter's own decimals, MV in tenths with one decimal; a value not read counts as 0.
QByteArray dataLine(const MeterReading& reading, const QDateTime& now);

/// Appends bytes to the file named by file.fileName() with one write call, creating the file when
/// missing; a symbolic link, FIFO or device under that name is refused. On a short or failed write
/// the file is cut back to its size before, so no half line is left, and a file that this call
/// created is removed again. With checkTail a half line of ours that a crash left at the end is cut
/// off first (any other text there stays); a writer that knows the file ends whole (its own last
/// append went through) leaves that out and reads nothing. The file is closed on every path. False
/// when the line is not in the file, with *reason saying why.
bool appendWhole(QFile& file, const QByteArray& bytes, bool checkTail = true, QString* reason = nullptr);

/// appendWhole of dataLine to the file at path.
bool WriteDataLine(const QString& path, const MeterReading& reading, const QDateTime& now, bool checkTail = true,
                   QString* reason = nullptr);

} // namespace DataFile
