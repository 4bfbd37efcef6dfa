#include "station/StationSettings.h"

#include "monitor/TrendSampler.h"
#include "station/Station.h"

StationSettings LoadStationSettings(const StationFolders& folders)
{
    StationSettings s;
    s.graphMaxPoints = LoadGraphMaxPoints(folders.cfgDir);
    s.log = LoadLogSettings(folders.cfgDir, folders.programDir, folders.defaultDataDir);
    s.link = LoadLinkSettings(folders.cfgDir);
    s.roster = LoadRoster(folders.cfgDir);
    s.publish = LoadPublishSettings(folders.cfgDir, folders.hostName);
    return s;
}

void ApplyStationSettings(Station& station, LogSettings& log, const StationSettings& settings)
{
    station.trend() = TrendSampler(settings.graphMaxPoints);
    log = settings.log;
    station.engine().setLinkSettings(settings.link);
    station.engine().applyRosterChange(settings.roster);
    station.publisher().apply(settings.publish.settings, settings.publish.refused);
}
