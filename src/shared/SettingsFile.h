#pragma once
#include <QString>
#include <QStringList>
#include <optional>

/// Reads and rewrites the small CR LF text files of the CFG folder; knows nothing of their fields.
namespace SettingsFile {

/// Settings files are a few hundred bytes; anything larger is not one of ours and is treated as unreadable.
inline constexpr qint64 kMaxSize = 1 << 20;

/// The lines of the file, read at once, split at CR LF (a lone LF or CR also ends a line; a final
/// line end does not start an empty line). Empty when the file is missing, unreadable or too large.
std::optional<QStringList> readLines(const QString& path);

/// Rewrites the whole file, each line followed by CR LF, all or nothing. Creates the folder when
/// missing. False when the file could not be written; the old file then stays as it was.
bool writeLines(const QString& path, const QStringList& lines);

} // namespace SettingsFile
