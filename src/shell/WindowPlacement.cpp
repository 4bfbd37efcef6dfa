#include "shell/WindowPlacement.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"

#include <QDir>

namespace WindowPlacement {

QRect Fit(const std::optional<QRect>& remembered, const QSize& preferred, const QRect& available)
{
    if (remembered && remembered->width() <= available.width() && remembered->height() <= available.height()
        && available.contains(remembered->topLeft()) && available.contains(remembered->bottomRight()))
        return *remembered;
    const QSize size = preferred.boundedTo(available.size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

std::optional<Placement> Load(const QString& cfgDir)
{
    const auto lines = SettingsFile::readLines(QDir(cfgDir).filePath(QLatin1String(kMainWindowName)));
    if (!lines || lines->size() < 5)
        return std::nullopt;
    const QStringList& l = *lines;
    Placement p{QRect(NumberText::wholeNumber(l[0]), NumberText::wholeNumber(l[1]), NumberText::wholeNumber(l[2]),
                      NumberText::wholeNumber(l[3])),
                NumberText::wholeNumber(l[4]) == 1};
    if (p.rect.width() < 100 || p.rect.height() < 100)
        return std::nullopt;
    return p;
}

bool Save(const QString& cfgDir, const Placement& p)
{
    QDir().mkpath(cfgDir);
    return SettingsFile::writeLines(QDir(cfgDir).filePath(QLatin1String(kMainWindowName)),
                                    {QString::number(p.rect.x()), QString::number(p.rect.y()),
                                     QString::number(p.rect.width()), QString::number(p.rect.height()),
                                     p.maximized ? QStringLiteral("1") : QStringLiteral("0")});
}

} // namespace WindowPlacement
