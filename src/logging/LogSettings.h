#pragma once
#include <QString>
#include <QStringList>
#include <optional>

/// How and where data files are written. A plain record; knows nothing of files or windows.
struct LogSettings {
    QString SaveEnabled = QStringLiteral("No");
    int SaveInterval = 1;
    QString SaveUnit = QStringLiteral("min");
    /// Empty only in a default-constructed record; defaults() puts the program folder here.
    QString SaveFolder;
    QString FileName = QStringLiteral("VZ3");
    bool SaveByDay = true;
    int DayStartHour = 0;
    int DayStartMinute = 0;

    /// The eight defaults, with the program folder as the save folder.
    static LogSettings defaults(const QString& programDir);

    /// Saving is allowed only for the exact text "Yes".
    bool savingAllowed() const { return SaveEnabled == QLatin1String("Yes"); }
    /// The save interval in seconds: minutes only for the exact unit "min".
    qint64 intervalSeconds() const;

    bool operator==(const LogSettings&) const = default;
};

/// The eight settings as the dialog shows them and SaveData.INI stores them: texts as typed.
struct LogSettingsText {
    QString save;
    QString interval;
    QString unit;
    QString folder;
    QString fileName;
    bool byDate = true;
    QString dayHour;
    QString dayMinute;

    bool operator==(const LogSettingsText&) const = default;
};

inline constexpr const char* kSaveDataName = "SaveData.INI";

/// Start-up load: SaveData.INI from cfgDir, the save folder created (one level) when missing. Any
/// failure (missing or short file, empty folder or one that cannot be created) gives all eight
/// defaults and creates the program folder if needed. Never writes the file.
/// A relative save folder lies in programDir; without a usable file the folder is defaultFolder
/// (programDir when empty).
LogSettings loadLogSettings(const QString& cfgDir, const QString& programDir, const QString& defaultFolder = {});

/// The eight lines of SaveData.INI as texts; nothing when the file is missing, unreadable or short.
std::optional<LogSettingsText> readLogSettingsText(const QString& cfgDir);

/// What the settings dialog starts from: the file's texts, else the current settings. The folder
/// shown is created (one level) when missing; a failure there is ignored.
LogSettingsText loadLogDialogText(const QString& cfgDir, const LogSettings& current);

/// Rewrites SaveData.INI whole with the eight texts; line 6 is "1" or "0". False on failure.
bool saveLogSettingsText(const QString& cfgDir, const LogSettingsText& text);

/// The eight lines in file order.
QStringList logSettingsLines(const LogSettingsText& text);
/// Texts of settings in memory: numbers as integer texts.
LogSettingsText textOfLogSettings(const LogSettings& settings);
/// Settings from texts: the numbers are the whole-number readings of their texts.
LogSettings logSettingsOfText(const LogSettingsText& text);

/// The interval text kept within 1..60: below 1 becomes "1", above 60 "60", else unchanged.
QString clampIntervalText(const QString& text);
