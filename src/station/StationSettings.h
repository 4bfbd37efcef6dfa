#pragma once
#include "link/LinkSettings.h"
#include "link/MeterRoster.h"
#include "logging/LogSettings.h"
#include "publish/PublishSettings.h"

class Station;

/// Where a station finds its settings files and where its data files go by default.
struct StationFolders {
    QString cfgDir;
    /// A relative save folder lies here.
    QString programDir;
    /// The data folder when SaveData.INI gives none that can be used.
    QString defaultDataDir;
    QString hostName;
};

/// Everything a station starts from, read from Comm.CFG, SetEnv.INI, SaveData.INI, Publish.CFG and the
/// trend's settings. Plain data, shared by the monitor window and the headless station so both start alike.
struct StationSettings {
    LinkSettings link;
    MeterRoster roster;
    LogSettings log;
    LoadedPublishSettings publish;
    int graphMaxPoints = 0;
};

StationSettings loadStationSettings(const StationFolders& folders);

/// Puts settings into a station: trend size, link settings, roster and publishing; log is the caller's
/// record the station reads its save settings from.
void applyStationSettings(Station& station, LogSettings& log, const StationSettings& settings);
