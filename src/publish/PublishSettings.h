#pragma once
#include <QString>
#include <QStringList>

/// Where and how live meter values go to the plant's MQTT broker. A plain record; knows nothing of
/// files, brokers or windows.
struct PublishSettings {
    bool Enabled = false;
    QString Host;
    int Port = 1883;
    QString TopicPrefix; ///< empty in a default-constructed record; defaults() puts vz3/<host name> here
    QString ClientId;
    QString UserName;
    QString Password; ///< never shown, logged or put in a message
    bool Tls = false;
    QString CaFile; ///< empty with Tls: the system's certificate store
    int IntervalSeconds = 1;

    /// Off, port 1883, prefix "vz3/<host name>", client id "vz3-<host name>", every second.
    static PublishSettings defaults(const QString& hostName);

    bool operator==(const PublishSettings&) const = default;
};

inline constexpr const char* kPublishCfgName = "Publish.CFG";
inline constexpr int kMinPublishInterval = 1;
inline constexpr int kMaxPublishInterval = 3600;
inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttTlsPort = 8883;

/// Publish.CFG as read at start.
struct LoadedPublishSettings {
    PublishSettings settings;
    /// Why the file was not used (the defaults came instead), in words for the operator; empty when
    /// it was used or is missing.
    QString refused;
};

/// Publish.CFG of cfgDir; a missing file or missing keys give the defaults (publishing off). A file
/// that other users may read or write (it holds the password), or that is not a regular file, is
/// refused: the defaults, and the reason.
LoadedPublishSettings loadPublishSettings(const QString& cfgDir, const QString& hostName);
/// Rewrites Publish.CFG whole, readable and writable by its owner only from its first byte. Refuses a
/// symbolic link or other non-regular file in its place. False with *reason set when not saved.
bool savePublishSettings(const QString& cfgDir, const PublishSettings& settings, QString* reason = nullptr);

/// Why these settings cannot publish, in words for the operator; empty when they can. Settings with
/// publishing off are always acceptable.
QString publishSettingsProblem(const PublishSettings& settings);

/// What the operator should know before using settings that can publish: credentials that would go
/// unencrypted to another computer, a port that does not match the TLS choice. Empty when off.
QStringList publishSettingsWarnings(const PublishSettings& settings);

/// Whether host names this computer (a loopback address or "localhost").
bool isLocalHost(const QString& host);
