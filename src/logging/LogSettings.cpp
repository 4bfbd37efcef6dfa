/*
 * Reads, converts and writes the eight log settings kept one per line in SaveData.INI in the
 * config folder. loadLogSettings parses them at start-up and falls back to defaults,
 * readLogSettingsText and saveLogSettingsText move the raw texts for the dialog, and
 * textOfLogSettings and logSettingsOfText convert between text and numeric forms. Loading also
 * creates the save folder, one level deep.
 */
#include "logging/LogSettings.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Lines past the eighth are ignored; fewer lines count as no usable file.
constexpr int kLineCount = 8;

QString settingsPath(const QString& cfgDir)
{
    return QDir(cfgDir).filePath(QLatin1String(kSaveDataName));
}

// One level only: a mistyped deep path must not grow a tree of folders.
bool ensureFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkdir(folder);
}

} // namespace

LogSettings LogSettings::defaults(const QString& programDir)
{
    LogSettings s;
    s.SaveFolder = programDir;
    return s;
}

qint64 LogSettings::intervalSeconds() const
{
    // Any other unit text, such as "sec" or "Min", counts as seconds: 5 with "min" gives 300, with
    // "Min" gives 5.
    return SaveUnit == QLatin1String("min") ? qint64(SaveInterval) * 60 : qint64(SaveInterval);
}

std::optional<LogSettingsText> readLogSettingsText(const QString& cfgDir)
{
    const auto lines = SettingsFile::readLines(settingsPath(cfgDir));
    if (!lines || lines->size() < kLineCount)
        return std::nullopt;
    const QStringList& l = *lines;
    return LogSettingsText{l[0], l[1], l[2], l[3], l[4], NumberText::wholeNumber(l[5]) == 1, l[6], l[7]};
}

LogSettings loadLogSettings(const QString& cfgDir, const QString& programDir, const QString& defaultFolder)
{
    const auto lines = SettingsFile::readLines(settingsPath(cfgDir));
    if (lines && lines->size() >= kLineCount) {
        const QStringList& l = *lines;
        LogSettings s;
        s.SaveEnabled = l[0];
        s.SaveInterval = NumberText::wholeNumber(l[1]);
        s.SaveUnit = l[2];
        s.SaveFolder = l[3];
        s.FileName = l[4];
        s.SaveByDay = NumberText::leadingNumber(l[5]) == 1.0;
        s.DayStartHour = NumberText::wholeNumber(l[6]);
        s.DayStartMinute = NumberText::wholeNumber(l[7]);
        // A relative folder lies in the program folder, where the writer will look for it.
        if (!s.SaveFolder.isEmpty() && ensureFolder(QDir(programDir).filePath(s.SaveFolder)))
            return s;
    }
    // Every failure, including a folder that cannot be created, drops all eight stored texts, not
    // just the folder.
    LogSettings fallback = LogSettings::defaults(defaultFolder.isEmpty() ? programDir : defaultFolder);
    ensureFolder(fallback.SaveFolder);
    return fallback;
}

LogSettingsText loadLogDialogText(const QString& cfgDir, const LogSettings& current)
{
    LogSettingsText text = readLogSettingsText(cfgDir).value_or(textOfLogSettings(current));
    ensureFolder(text.folder);
    return text;
}

QStringList logSettingsLines(const LogSettingsText& t)
{
    // This order is the file's line order; readLogSettingsText reads back by the same indices.
    return {t.save,    t.interval, t.unit, t.folder, t.fileName, t.byDate ? QStringLiteral("1") : QStringLiteral("0"),
            t.dayHour, t.dayMinute};
}

bool saveLogSettingsText(const QString& cfgDir, const LogSettingsText& text)
{
    return SettingsFile::saveLines(settingsPath(cfgDir), logSettingsLines(text));
}

LogSettingsText textOfLogSettings(const LogSettings& s)
{
    return {s.SaveEnabled,
            QString::number(s.SaveInterval),
            s.SaveUnit,
            s.SaveFolder,
            s.FileName,
            s.SaveByDay,
            QString::number(s.DayStartHour),
            QString::number(s.DayStartMinute)};
}

LogSettings logSettingsOfText(const LogSettingsText& t)
{
    LogSettings s;
    s.SaveEnabled = t.save;
    s.SaveInterval = NumberText::wholeNumber(t.interval);
    s.SaveUnit = t.unit;
    s.SaveFolder = t.folder;
    s.FileName = t.fileName;
    s.SaveByDay = t.byDate;
    s.DayStartHour = NumberText::wholeNumber(t.dayHour);
    s.DayStartMinute = NumberText::wholeNumber(t.dayMinute);
    return s;
}

QString clampIntervalText(const QString& text)
{
    const int value = NumberText::wholeNumber(text);
    // For example "0" becomes "1", "90" becomes "60", and "15" is returned as typed.
    if (value < 1)
        return QStringLiteral("1");
    if (value > 60)
        return QStringLiteral("60");
    return text;
}
