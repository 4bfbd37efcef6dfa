#pragma once
#include <QString>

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
    QString CaFile;
    int IntervalSeconds = 1;

    /// Off, port 1883, prefix "vz3/<host name>", client id "vz3-<host name>", every second.
    static PublishSettings defaults(const QString& hostName);

    bool operator==(const PublishSettings&) const = default;
};

inline constexpr const char* kPublishCfgName = "Publish.CFG";
inline constexpr int kMinPublishInterval = 1;
inline constexpr int kMaxPublishInterval = 3600;

/// Publish.CFG of cfgDir; a missing file or missing keys give the defaults (publishing off).
PublishSettings LoadPublishSettings(const QString& cfgDir, const QString& hostName);
/// Rewrites Publish.CFG whole, readable and writable by its owner only (it holds the password).
bool SavePublishSettings(const QString& cfgDir, const PublishSettings& settings);

/// Why these settings cannot publish, in words for the operator; empty when they can. Settings with
/// publishing off are always acceptable.
QString PublishSettingsProblem(const PublishSettings& settings);
