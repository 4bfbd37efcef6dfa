#pragma once
#include <QString>
#include <QStringList>

/// The file names of the viewer's exports: extensions added to a chosen name and the picture format
/// a name asks for. Knows nothing of dialogs.
namespace ExportNames {

/// name unchanged when it ends in ".TXT" in any case, else name + ".TXT".
QString textFile(const QString& name);
/// name unchanged when it ends in ".xlsx" or ".XLS" in any case, else name + ".xlsx".
QString workbookFile(const QString& name);

enum class PictureFormat { Bmp, Png, Svg };
/// The save dialog's picture filters; BMP first.
QStringList pictureFilters();
/// The format of a name's extension (any case); else that of the chosen filter; else BMP.
PictureFormat pictureFormat(const QString& name, const QString& chosenFilter);

} // namespace ExportNames
