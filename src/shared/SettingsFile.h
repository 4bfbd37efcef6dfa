#pragma once
#include <QString>
#include <QStringList>
#include <optional>

/// Reads and rewrites the small CR LF text files of the CFG folder; knows nothing of their fields.
namespace SettingsFile {

/// Settings files are a few hundred bytes; anything larger is not one of ours and is treated as unreadable.
inline constexpr qint64 kMaxSize = 1 << 20;

/// The lines of the file, read at once, split at CR LF (a lone LF or CR also ends a line; a final
/// line end does not start an empty line). Empty when the file is missing, unreadable, too large or
/// not a regular file (a FIFO is never waited on).
/// Lines that saveLines could not write are answered from memory instead.
std::optional<QStringList> readLines(const QString& path);

/// Rewrites the whole file, each line followed by CR LF, all or nothing, keeping its mode. Creates
/// the folder when missing. Refuses a symbolic link or anything else that is not a regular file in
/// the file's place. False (with *reason) when the file could not be written; the old file then
/// stays as it was.
bool writeLines(const QString& path, const QStringList& lines, QString* reason = nullptr);

/// writeLines for a setting the operator confirmed. When the file cannot be written (CFG folder
/// read-only, disk full) the lines are kept in memory for the rest of the run and readLines answers
/// with them, so the setting stays in force and its dialog shows it again. False when not on disk.
bool saveLines(const QString& path, const QStringList& lines);

/// Calls f(key, value) for each "Key=value" line: the key trimmed, the value as written. Lines
/// without "=" are skipped.
template <class F> void forEachKeyValue(const QStringList& lines, F&& f)
{
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            f(QStringView(line).left(eq).trimmed(), line.mid(eq + 1));
    }
}

/// The message for a confirmed setting that could not be saved to the file fileName of CFG.
QString notSavedText(const QString& fileName);

} // namespace SettingsFile
