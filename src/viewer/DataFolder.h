#pragma once
#include "viewer/DataFileName.h"

#include <QList>
#include <QString>

/// The data files of a folder, for picking several at once: per ".DAT" file its name's meter and
/// date, its size and the times of its first and last line. Only those two lines are read, so a
/// folder of large files lists at once. Knows no window.
namespace DataFolder {

struct Entry {
    QString path;
    DataFileName name;
    qint64 size = 0;
    QString firstTime, lastTime; ///< "YYYY-MM-DD HH:MM:SS", or empty when the line has none
};

/// The folder's .DAT files (any case), sorted by name.
QList<Entry> list(const QString& folder);
/// The date and time of the first and the last complete line of a file.
std::pair<QString, QString> timeSpan(const QString& path);

} // namespace DataFolder
