#pragma once
#include <QString>

/// A new, empty file with a unique name in the folder of a target path, for writers that need a
/// file name rather than a device; commit() moves it over the target in one step, and a FileBeside
/// not committed removes its file. Knows nothing of what is written.
class FileBeside {
public:
    explicit FileBeside(const QString& target);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    /// Why the file could not be made or moved.
    QString error() const { return m_error; }
    /// Replaces the target by the file; false (and the file removed) when that fails.
    bool commit();

private:
    QString m_target;
    QString m_path;
    QString m_error;
};
