/*
 * loadStationSettings reads each part of the settings from cfgDir through its own loader, and
 * applyStationSettings pushes them into a Station. The caller's LogSettings is overwritten because
 * Station holds a reference to it.
 */
#include "station/StationSettings.h"

#include "monitor/TrendSampler.h"
#include "station/Station.h"

StationSettings loadStationSettings(const StationFolders& folders)
{
    StationSettings s;
    s.graphMaxPoints = loadGraphMaxPoints(folders.cfgDir);
    s.log = loadLogSettings(folders.cfgDir, folders.programDir, folders.defaultDataDir);
    s.link = LoadLinkSettings(folders.cfgDir);
    s.roster = LoadRoster(folders.cfgDir);
    s.publish = loadPublishSettings(folders.cfgDir, folders.hostName);
    return s;
}

void applyStationSettings(Station& station, LogSettings& log, const StationSettings& settings)
{
    // A new sampler replaces the old one, so earlier trend samples are dropped.
    station.trend() = TrendSampler(settings.graphMaxPoints);
    log = settings.log;
    station.engine().setLinkSettings(settings.link);
    station.engine().applyRosterChange(settings.roster);
    station.publisher().apply(settings.publish.settings, settings.publish.refused);
}
