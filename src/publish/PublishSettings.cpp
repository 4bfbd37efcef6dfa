/*
 * Reads, writes and checks the publish settings kept in Publish.CFG. Loading starts from defaults
 * built from the host name and overlays only the keys found. Before that, readPrivateFile refuses
 * a file that cannot be opened, that group or others may read or write, or that exceeds the
 * settings size limit; a refusal keeps the defaults and gives a reason for the operator. Saving
 * writes every key as a CRLF-ended Key=value line into an owner-only replacement.
 * publishSettingsProblem returns the first reason the settings cannot publish, checked in a fixed
 * order, while publishSettingsWarnings lists risks that do not block publishing.
 */
#include "publish/PublishSettings.h"

#include "shared/NumberText.h"
#include "shared/RegularFile.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

QString settingsPath(const QString& cfgDir)
{
    // Joins cfgDir and the fixed file name with a separator.
    return QDir(cfgDir).filePath(QLatin1String(kPublishCfgName));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Keys go out in a fixed order under the same names readKeys accepts, so a saved record reads back
// unchanged. Text values go in unquoted, so a line break would split a line;
// publishSettingsProblem refuses such text before the dialog saves.
QByteArray settingsText(const PublishSettings& s)
{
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
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

void readKeys(const QByteArray& bytes, PublishSettings& s)
{
    // CRLF is tried first, so it counts as one break rather than a CR and an LF with an empty line
    // between them.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Only the names tested here are used, and a key that is absent leaves the default already in
    // s.
    SettingsFile::forEachKeyValue(QString::fromUtf8(bytes).split(lineEnd), [&](QStringView key, const QString& value) {
        // Flags are on only for a value that reads as 1. Host, prefix, client id and CA file are
        // trimmed; user name and password are kept exactly, spaces included.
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
}

/// The file's bytes, or why it may not be used.
std::optional<QByteArray> readPrivateFile(const QString& path, QString* refused)
{
    QFile file;
    QString reason;
    // The reason from openForReading is put into a sentence that names the file.
    if (!RegularFile::openForReading(file, path, &reason)) {
        *refused = QStringLiteral("%1 was not used: %2.").arg(path, reason);
        return std::nullopt;
    }
    // Checked on the open file, so what is read is what was checked.
    struct stat st { };
    // A failing fstat gives the system's error text as the reason.
    if (::fstat(file.handle(), &st) != 0) {
        *refused = QStringLiteral("%1 was not used: %2.").arg(path, qt_error_string(errno));
        return std::nullopt;
    }
    // Any group or other read or write bit refuses the file; execute bits do not matter. For
    // example, mode 0644 is refused and shown as "644", while 0600 passes.
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) {
        *refused = QStringLiteral("%1 was not used: other users can read or change it (permissions %2), and it holds "
                                  "the broker password. Confirm Publish Setup to write it anew for you alone, or "
                                  "make it private (chmod 600).")
                       .arg(path, QString::number(st.st_mode & 0777, 8));
        return std::nullopt;
    }
    // Asking for one byte more than the limit lets a file exactly at the limit pass and shows a
    // longer one as too long, without reading all of it.
    const QByteArray bytes = file.read(SettingsFile::kMaxSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > SettingsFile::kMaxSize) {
        *refused = QStringLiteral("%1 was not used: it cannot be read as a settings file.").arg(path);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

PublishSettings PublishSettings::defaults(const QString& hostName)
{
    PublishSettings s;
    // Host name "plant1" gives prefix "vz3/plant1" and client id "vz3-plant1".
    s.TopicPrefix = QStringLiteral("vz3/") + hostName;
    s.ClientId = QStringLiteral("vz3-") + hostName;
    return s;
}

LoadedPublishSettings loadPublishSettings(const QString& cfgDir, const QString& hostName)
{
    LoadedPublishSettings loaded{PublishSettings::defaults(hostName), {}};
    const QString path = settingsPath(cfgDir);
    // A missing file is not a refusal: refused stays empty and the defaults, with publishing off,
    // come back.
    if (!QFileInfo::exists(path))
        return loaded;
    // On a refusal, readPrivateFile has filled loaded.refused and no key is read, so the settings
    // stay the defaults.
    if (const auto bytes = readPrivateFile(path, &loaded.refused))
        readKeys(*bytes, loaded.settings);
    return loaded;
}

bool savePublishSettings(const QString& cfgDir, const PublishSettings& s, QString* reason)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(cfgDir)) {
        if (reason)
            *reason = QStringLiteral("The folder cannot be created");
        return false;
    }
    // Private from its first byte: the replacement is created owner-only, never through a link.
    return RegularFile::replaceContents(settingsPath(cfgDir), settingsText(s), reason, S_IRUSR | S_IWUSR);
}

// Checks run in order and the first failure is returned, so the operator sees one problem at a
// time.
QString publishSettingsProblem(const PublishSettings& s)
{
    if (!s.Enabled)
        return {};
    if (s.Host.trimmed().isEmpty())
        return QStringLiteral("Enter the broker's host name or address.");
    if (s.Port < 1 || s.Port > 65535)
        return QStringLiteral("The broker port must be between 1 and 65535.");
    // "+" and "#" are MQTT topic wildcards. "vz3/plant1" passes, while "vz3/" or "/vz3" fail.
    if (s.TopicPrefix.isEmpty() || s.TopicPrefix.contains(u'+') || s.TopicPrefix.contains(u'#')
        || s.TopicPrefix.startsWith(u'/') || s.TopicPrefix.endsWith(u'/'))
        return QStringLiteral(
            "The topic prefix must not be empty, start or end with \"/\", or contain \"+\" or \"#\".");
    if (s.ClientId.isEmpty())
        return QStringLiteral("Enter a client id.");
    for (const QString* text : {&s.Host, &s.TopicPrefix, &s.ClientId, &s.UserName, &s.Password, &s.CaFile})
        if (text->contains(u'\r') || text->contains(u'\n'))
            return QStringLiteral("The settings must not contain line breaks.");
    // A user name without a password is accepted; a password without a user name is not.
    if (!s.UserName.isEmpty() || !s.Password.isEmpty())
        if (s.UserName.isEmpty())
            return QStringLiteral("A password needs a user name.");
    if (s.IntervalSeconds < kMinPublishInterval || s.IntervalSeconds > kMaxPublishInterval)
        return QStringLiteral("The publish interval must be between %1 and %2 seconds.")
            .arg(kMinPublishInterval)
            .arg(kMaxPublishInterval);
    // The CA file is checked only with TLS on and a path given. It is opened once to prove it can
    // be read now, and closed when ca goes out of scope.
    if (s.Tls && !s.CaFile.isEmpty()) {
        QFile ca(s.CaFile);
        if (!QFileInfo(s.CaFile).isFile() || !ca.open(QIODevice::ReadOnly))
            return QStringLiteral("The CA file cannot be read: %1").arg(s.CaFile);
    }
    return {};
}

QStringList publishSettingsWarnings(const PublishSettings& s)
{
    QStringList warnings;
    if (!s.Enabled)
        return warnings;
    // Only a password triggers this warning, not a user name alone, and only for a host that
    // isLocalHost does not take as this computer.
    if (!s.Tls && !s.Password.isEmpty() && !s.Host.trimmed().isEmpty() && !isLocalHost(s.Host))
        warnings << QStringLiteral("The user name and password would go to %1 unencrypted: tick TLS, or use a "
                                   "broker on this computer.")
                        .arg(s.Host.trimmed());
    // Only the standard ports 1883 and 8883 are compared; any other port gives no warning.
    if (s.Tls && s.Port == kMqttPort)
        warnings << QStringLiteral("Port %1 is a broker's plain port; brokers take TLS on port %2.")
                        .arg(kMqttPort)
                        .arg(kMqttTlsPort);
    else if (!s.Tls && s.Port == kMqttTlsPort)
        warnings << QStringLiteral("Port %1 is a broker's TLS port: tick TLS, or use port %2.")
                        .arg(kMqttTlsPort)
                        .arg(kMqttPort);
    return warnings;
}

bool isLocalHost(const QString& host)
{
    const QString h = host.trimmed();
    // "localhost" in any letter case, or any name under it such as "broker.localhost".
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || h.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
}
