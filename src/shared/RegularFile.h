#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

class QFile;

/// Opening, creating and replacing files so that only plain regular files are ever read, written
/// or replaced: a symbolic link in the file's place is never followed for writing (its target may be
/// anyone's file), and a FIFO or device is neither opened in a way that can block nor written.
/// Every refusal comes with its reason as text for the operator.
namespace RegularFile {

enum class WriteMode {
    Truncate, ///< the file starts empty
    Append,   ///< every write goes to the end
};

/// Opens path for writing, creating it (with createMode less the umask) when absent. Refuses a
/// symbolic link and anything that is not a regular file; never blocks on a FIFO. Returns the file
/// descriptor (the caller closes it) or -1 with *reason set. *created tells whether this call made
/// the file. The descriptor is opened read-write, so a writer can look at what it appends to.
int openForWriting(const QString& path, WriteMode mode, QString* reason, bool* created = nullptr,
                   mode_t createMode = 0666);

/// openForWriting into file (which owns the descriptor from then on; file.fileName() stays empty).
bool openForWriting(QFile& file, const QString& path, WriteMode mode, QString* reason, bool* created = nullptr,
                    mode_t createMode = 0666);

/// Opens path for reading without blocking: a FIFO, device or folder is refused, a symbolic link
/// to a regular file is read. Returns the descriptor (blocking again) or -1 with *reason set.
int openForReading(const QString& path, QString* reason);

/// openForReading into file (which owns the descriptor).
bool openForReading(QFile& file, const QString& path, QString* reason);

/// Whether a writer may put a new file in path's place: path is absent, or a regular file that is
/// not a symbolic link. *reason says why not.
bool mayReplace(const QString& path, QString* reason);

/// Writes bytes to a new file beside path and renames it over path, so readers see the old or the
/// new contents, never a mix. Refuses when mayReplace refuses; a symbolic link put in place
/// meanwhile is itself replaced, never its target. The new file gets mode when given, else an
/// existing file's mode, else 0666 less the umask. False with *reason set when path is unchanged.
bool replaceContents(const QString& path, const QByteArray& bytes, QString* reason,
                     std::optional<mode_t> mode = std::nullopt);

} // namespace RegularFile
