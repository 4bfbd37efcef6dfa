/*
 * Computes and saves the main window's placement: load reads the five lines of the window settings
 * file, fromLines checks them, fit decides whether that rectangle still lies on the screen's free
 * area, and save writes the same five lines back.
 */
#include "shell/WindowPlacement.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"

#include <QDir>

namespace WindowPlacement {

QRect fit(const std::optional<QRect>& remembered, const QSize& preferred, const QRect& available)
{
    // Both corners must lie inside the area, so a window left partly off screen, or on a screen
    // that is gone, gets recentred.
    if (remembered && remembered->width() <= available.width() && remembered->height() <= available.height()
        && available.contains(remembered->topLeft()) && available.contains(remembered->bottomRight()))
        return *remembered;
    // For example, preferred 1600 × 1000 on a 1280 × 984 area gives 1280 × 984, centred on the
    // area's centre.
    const QSize size = preferred.boundedTo(available.size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

std::optional<Placement> fromLines(const QStringList& l)
{
    if (l.size() < 5)
        return std::nullopt;
    // Numbers are read as 64-bit and checked before they make a rectangle: QRect keeps its right
    // and bottom edges, and a far-off corner or a huge size would overflow them.
    const auto field = [&l](int i) { return qint64(NumberText::wholeNumber(l[i])); };
    const qint64 x = field(0), y = field(1), w = field(2), h = field(3);
    const auto within = [](qint64 v, qint64 lo, qint64 hi) { return v >= lo && v <= hi; };
    if (!within(w, 100, kMaxExtent) || !within(h, 100, kMaxExtent) || !within(x, -kMaxExtent, kMaxExtent)
        || !within(y, -kMaxExtent, kMaxExtent))
        return std::nullopt;
    // Only a fifth line that reads as the number 1 means maximised; any other value means not
    // maximised.
    return Placement{QRect(int(x), int(y), int(w), int(h)), field(4) == 1};
}

std::optional<Placement> load(const QString& cfgDir)
{
    const auto lines = SettingsFile::readLines(QDir(cfgDir).filePath(QLatin1String(kMainWindowName)));
    return lines ? fromLines(*lines) : std::nullopt;
}

bool save(const QString& cfgDir, const Placement& p)
{
    // Creates the folder first, so the first save into a fresh user folder can succeed.
    QDir().mkpath(cfgDir);
    return SettingsFile::writeLines(QDir(cfgDir).filePath(QLatin1String(kMainWindowName)),
                                    {QString::number(p.rect.x()), QString::number(p.rect.y()),
                                     QString::number(p.rect.width()), QString::number(p.rect.height()),
                                     p.maximized ? QStringLiteral("1") : QStringLiteral("0")});
}

} // namespace WindowPlacement
