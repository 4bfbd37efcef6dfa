/*
 * Checks home page text: homePageUrl accepts only an http or https address with a host, and
 * loadHomePage falls back to the built-in default when the file's first line fails that check.
 */
#include "shared/ui/HomePage.h"

#include "shared/SettingsFile.h"

QUrl homePageUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // Lowercased first, so a scheme typed as HTTP or Https still passes.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return {};
    return url;
}

QString loadHomePage(const QString& path)
{
    const auto lines = SettingsFile::readLines(path);
    if (lines && !lines->isEmpty() && !homePageUrl(lines->first()).isEmpty())
        return lines->first().trimmed();
    return QString::fromLatin1(kDefaultHomePage);
}
