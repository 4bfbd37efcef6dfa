#include "publish/PublishSettings.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString settingsPath(const QString& cfgDir)
{
    return QDir(cfgDir).filePath(QLatin1String(kPublishCfgName));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool restrictToOwner(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace

PublishSettings PublishSettings::defaults(const QString& hostName)
{
    PublishSettings s;
    s.TopicPrefix = QStringLiteral("vz3/") + hostName;
    s.ClientId = QStringLiteral("vz3-") + hostName;
    return s;
}

PublishSettings LoadPublishSettings(const QString& cfgDir, const QString& hostName)
{
    PublishSettings s = PublishSettings::defaults(hostName);
    const auto lines = SettingsFile::readLines(settingsPath(cfgDir));
    if (!lines)
        return s;
    SettingsFile::forEachKeyValue(*lines, [&](QStringView key, const QString& value) {
        if (key == u"Publish")
            s.Enabled = NumberText::wholeNumber(value) == 1;
        else if (key == u"Host")
            s.Host = value.trimmed();
        else if (key == u"Port")
            s.Port = NumberText::wholeNumber(value);
        else if (key == u"TopicPrefix")
            s.TopicPrefix = value.trimmed();
        else if (key == u"ClientId")
            s.ClientId = value.trimmed();
        else if (key == u"User")
            s.UserName = value;
        else if (key == u"Password")
            s.Password = value;
        else if (key == u"TLS")
            s.Tls = NumberText::wholeNumber(value) == 1;
        else if (key == u"CAFile")
            s.CaFile = value.trimmed();
        else if (key == u"Interval")
            s.IntervalSeconds = NumberText::wholeNumber(value);
    });
    return s;
}

bool SavePublishSettings(const QString& cfgDir, const PublishSettings& s)
{
    const QString path = settingsPath(cfgDir);
    // The replacement keeps the permissions of the file it replaces: make that file private before
    // the password is written anywhere.
    if (!QDir().mkpath(cfgDir))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    if (!restrictToOwner(path))
        return false;
    const QStringList lines{
        QStringLiteral("Publish=") + flag(s.Enabled),
        QStringLiteral("Host=") + s.Host,
        QStringLiteral("Port=") + QString::number(s.Port),
        QStringLiteral("TopicPrefix=") + s.TopicPrefix,
        QStringLiteral("ClientId=") + s.ClientId,
        QStringLiteral("User=") + s.UserName,
        QStringLiteral("Password=") + s.Password,
        QStringLiteral("TLS=") + flag(s.Tls),
        QStringLiteral("CAFile=") + s.CaFile,
        QStringLiteral("Interval=") + QString::number(s.IntervalSeconds),
    };
    return SettingsFile::writeLines(path, lines) && restrictToOwner(path);
}

QString PublishSettingsProblem(const PublishSettings& s)
{
    if (!s.Enabled)
        return {};
    if (s.Host.trimmed().isEmpty())
        return QStringLiteral("Enter the broker's host name or address.");
    if (s.Port < 1 || s.Port > 65535)
        return QStringLiteral("The broker port must be between 1 and 65535.");
    if (s.TopicPrefix.isEmpty() || s.TopicPrefix.contains(u'+') || s.TopicPrefix.contains(u'#')
        || s.TopicPrefix.startsWith(u'/') || s.TopicPrefix.endsWith(u'/'))
        return QStringLiteral("The topic prefix must not be empty, start or end with \"/\", or contain \"+\" or \"#\".");
    if (s.ClientId.isEmpty())
        return QStringLiteral("Enter a client id.");
    for (const QString* text : {&s.Host, &s.TopicPrefix, &s.ClientId, &s.UserName, &s.Password, &s.CaFile})
        if (text->contains(u'\r') || text->contains(u'\n'))
            return QStringLiteral("The settings must not contain line breaks.");
    if (!s.UserName.isEmpty() || !s.Password.isEmpty())
        if (s.UserName.isEmpty())
            return QStringLiteral("A password needs a user name.");
    if (s.IntervalSeconds < kMinPublishInterval || s.IntervalSeconds > kMaxPublishInterval)
        return QStringLiteral("The publish interval must be between %1 and %2 seconds.")
            .arg(kMinPublishInterval)
            .arg(kMaxPublishInterval);
    if (s.Tls) {
        QFile ca(s.CaFile);
        if (s.CaFile.isEmpty() || !QFileInfo(s.CaFile).isFile() || !ca.open(QIODevice::ReadOnly))
            return QStringLiteral("The CA file cannot be read: %1").arg(s.CaFile.isEmpty() ? QStringLiteral("(none)") : s.CaFile);
    }
    return {};
}
