/*
 * Reads and writes the overlay settings as key=value lines through SettingsFile, starting from the
 * defaults and overwriting only keys that parse.
 */
#include "viewer/OverlaySettings.h"

#include "shared/SettingsFile.h"

OverlaySettings loadOverlaySettings(const QString& path)
{
    OverlaySettings s;
    // An empty path or a file that cannot be read returns the defaults untouched.
    const std::optional<QStringList> lines = path.isEmpty() ? std::nullopt : SettingsFile::readLines(path);
    if (!lines)
        return s;
    // Paths are first placed in their numbered slots, so File3 before File1 in the text still
    // loads in numeric order, and gaps are dropped: File1 and File3 give a list of two.
    std::array<QString, kMaxFiles> files;
    SettingsFile::forEachKeyValue(*lines, [&](QStringView key, const QString& value) {
        if (key == u"Layout") {
            // Any Layout value other than TimeOfDay means by time.
            s.layout = value.trimmed() == u"TimeOfDay" ? XLayout::ByTimeOfDay : XLayout::ByTime;
            return;
        }
        for (int i = 0; i < kMaxFiles; ++i) {
            const QString n = QString::number(i + 1);
            if (key == QString(u"Color" + n)) {
                // An invalid colour leaves the slot as it was, so an earlier valid entry or the
                // default stays.
                const QColor c = QColor::fromString(value.trimmed());
                if (c.isValid())
                    s.colors[std::size_t(i)] = c;
            } else if (key == QString(u"File" + n)) {
                files[std::size_t(i)] = value;
            }
        }
    });
    for (const QString& f : files)
        if (!f.isEmpty())
            s.files.append(f);
    return s;
}

bool saveOverlaySettings(const QString& path, const OverlaySettings& settings)
{
    if (path.isEmpty())
        return false;
    QStringList lines{settings.layout == XLayout::ByTimeOfDay ? QStringLiteral("Layout=TimeOfDay")
                                                              : QStringLiteral("Layout=Time")};
    // All eight colours are always written; files only up to the list length, at most eight.
    for (int i = 0; i < kMaxFiles; ++i)
        lines.append(QStringLiteral("Color%1=%2").arg(i + 1).arg(settings.colors[std::size_t(i)].name()));
    for (int i = 0; i < std::min<int>(kMaxFiles, int(settings.files.size())); ++i)
        lines.append(QStringLiteral("File%1=%2").arg(i + 1).arg(settings.files[i]));
    return SettingsFile::saveLines(path, lines);
}
