/*
 * StationService runs a Station with no window. It loads the settings from the folders, applies
 * them, starts the tick and opens the port, and turns engine, writer and publisher events into
 * one-line messages through the Say sink. A port failure or loss starts the reopen timer, which
 * calls openPort after kReopenMs. m_downSaid, m_everOpened, m_lockNotice and m_publishState keep
 * repeated events from repeating their messages. The static check() reports from the folders
 * alone, and reload() restarts the link only when the port settings or the roster differ.
 */
#include "station/StationService.h"

#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "shared/Clock.h"
#include "station/Station.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString meterList(const MeterRoster& roster)
{
    QStringList addresses;
    // Each address is padded to two digits, so 3 becomes "03", and the list is joined as "03, 12".
    for (int a : roster.Addresses)
        addresses << QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
    return addresses.join(QStringLiteral(", "));
}

QString savingText(const LogSettings& log)
{
    if (!log.savingAllowed())
        return QStringLiteral("saving off (SaveData.INI does not allow it)");
    // With interval 10, unit "min", folder "data", FileName "LOG" and SaveByDay this gives "saving
    // every 10 min to data as LOG_NN_YYYYMMDD.DAT". Any unit other than "min" is shown as "s".
    return QStringLiteral("saving every %1 %2 to %3 as %4_NN%5.DAT")
        .arg(log.SaveInterval)
        .arg(log.SaveUnit == QLatin1String("min") ? QStringLiteral("min") : QStringLiteral("s"))
        .arg(log.SaveFolder, log.FileName, log.SaveByDay ? QStringLiteral("_YYYYMMDD") : QString());
}

QString publishingText(const LoadedPublishSettings& loaded)
{
    const PublishSettings& p = loaded.settings;
    // A refused file is reported before the Enabled flag, and a settings problem only when
    // publishing is enabled.
    if (!loaded.refused.isEmpty())
        return QStringLiteral("publishing off (Publish.CFG not used: %1)").arg(loaded.refused);
    if (!p.Enabled)
        return QStringLiteral("publishing off");
    if (const QString problem = publishSettingsProblem(p); !problem.isEmpty())
        return QStringLiteral("publishing off (%1)").arg(problem);
    return QStringLiteral("publishing to %1:%2%3 under %4/ every %5 s")
        .arg(p.Host)
        .arg(p.Port)
        .arg(p.Tls ? QStringLiteral(" (TLS)") : QString(), p.TopicPrefix)
        .arg(p.IntervalSeconds);
}

} // namespace

StationService::StationService(StationFolders folders, QString portOverride, Clock& clock, const PortFactory& makePort,
                               Publisher::ClientFactory makeBrokerClient, Say say, QObject* parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_portOverride(std::move(portOverride))
    , m_clock(clock)
    , m_say(std::move(say))
    , m_reopen(clock.createTimer(kReopenMs, [this] { openPort(); }))
{
    // Station keeps references to m_link and m_log. Both are declared before m_station, so they
    // are destroyed after it.
    m_station = std::make_unique<Station>(m_link, m_log, clock, makePort(), std::move(makeBrokerClient),
                                          m_folders.programDir);
    PollEngine& engine = m_station->engine();
    connect(&engine, &PollEngine::linkEvent, this, &StationService::linkEvent);
    // Entering the Polling phase is what announces the link as online or back, each time it
    // happens.
    connect(&engine, &PollEngine::phaseChanged, this, [this](LinkPhase phase) {
        if (phase == LinkPhase::Polling)
            online();
    });
    connect(m_station.get(), &Station::ticked, this, &StationService::ticked);
    connect(&m_station->publisher(), &Publisher::changed, this, &StationService::publisherChanged);
}

StationService::~StationService()
{
    // Setting m_stopping first keeps any event that arrives during destruction from starting the
    // reopen timer again.
    m_stopping = true;
    m_reopen->stop();
}

StationSettings StationService::load() const
{
    StationSettings s = loadStationSettings(m_folders);
    if (!m_portOverride.isEmpty())
        s.link.Port = m_portOverride;
    return s;
}

StationService::Check StationService::check(const StationFolders& folders, const QString& portOverride)
{
    Check c;
    auto fail = [&c](const QString& reason) {
        c.ok = false;
        c.lines << reason;
    };
    // A missing folder ends the check at once. Missing files below are only noted, because their
    // defaults apply.
    if (!QFileInfo(folders.cfgDir).isDir()) {
        fail(QStringLiteral("settings folder %1 does not exist").arg(folders.cfgDir));
        return c;
    }
    c.lines << QStringLiteral("settings from %1").arg(QDir(folders.cfgDir).absolutePath());
    for (const char* name : {kCommCfgName, kSetEnvName, kSaveDataName, kPublishCfgName})
        if (!QFileInfo::exists(QDir(folders.cfgDir).filePath(QLatin1String(name))))
            c.lines << QStringLiteral("%1 missing: its defaults apply").arg(QLatin1String(name));
    StationSettings s = loadStationSettings(folders);
    if (!portOverride.isEmpty())
        s.link.Port = portOverride;
    const QString device = devicePathForPort(s.link.Port);
    // A device that is absent right now is only noted and does not fail the check, since the
    // service keeps retrying the port. The Comm.CFG name is added in parentheses when it differs
    // from the device path.
    if (device.isEmpty())
        fail(QStringLiteral("port %1 names no device").arg(s.link.Port));
    else
        c.lines << QStringLiteral("port %1%2 at %3, protocol %4, RTS switching %5%6")
                       .arg(device, device == s.link.Port ? QString() : QStringLiteral(" (%1)").arg(s.link.Port),
                            s.link.portSettingsText(), s.link.Protocol, s.link.RtsControl,
                            QFileInfo::exists(device)
                                ? QString()
                                : QStringLiteral(" (not present now: tried every %1 s)").arg(kReopenMs / 1000));
    if (s.roster.isEmpty())
        fail(QStringLiteral("no usable meter in the roster (SetEnv.INI)"));
    else
        c.lines << QStringLiteral("roster of %1 meter(s): %2").arg(s.roster.size()).arg(meterList(s.roster));
    c.lines << savingText(s.log);
    // Writability is tested only when saving is allowed, so a read-only folder with saving off
    // still passes.
    if (s.log.savingAllowed() && !QFileInfo(s.log.SaveFolder).isWritable())
        fail(QStringLiteral("data folder %1 cannot be written").arg(s.log.SaveFolder));
    c.lines << publishingText(s.publish);
    // This follows publishingText: a settings problem fails the check only when publishing is
    // enabled and the file was not refused.
    if (s.publish.settings.Enabled && s.publish.refused.isEmpty())
        if (const QString problem = publishSettingsProblem(s.publish.settings); !problem.isEmpty())
            fail(QStringLiteral("Publish.CFG: %1").arg(problem));
    return c;
}

void StationService::start()
{
    // The settings are read afresh here and do not reuse an earlier check().
    m_settings = load();
    m_say(QStringLiteral("starting: settings from %1, port %2, roster %3; %4; %5")
              .arg(m_folders.cfgDir, m_settings.link.Port, meterList(m_settings.roster), savingText(m_settings.log),
                   publishingText(m_settings.publish)));
    applyStationSettings(*m_station, m_log, m_settings);
    m_station->start();
    // The tick is started before the port is opened, so ticks and publishing run even while the
    // port is down.
    openPort();
}

QString StationService::portName() const
{
    return m_link.settings.Port;
}

bool StationService::reopening() const
{
    return m_reopen->isActive();
}

void StationService::openPort()
{
    // The timer is stopped on every attempt, and it is started again only by another failure. An
    // open link or a stopping service makes the call do nothing.
    m_reopen->stop();
    if (m_stopping || m_station->engine().linkOpen())
        return;
    m_station->engine().portCommand();
}

void StationService::linkEvent(const LinkEvent& event)
{
    const QString port = portName();
    // The outage is reported once through m_downSaid, but the timer is started on each failure,
    // because openPort stopped it.
    auto retrying = [&](const QString& what) {
        if (!m_downSaid)
            m_say(QStringLiteral("port %1 %2; trying again every %3 s").arg(port, what).arg(kReopenMs / 1000));
        m_downSaid = true;
        if (!m_stopping && !m_reopen->isActive())
            m_reopen->start();
    };
    const QString meter = QStringLiteral("meter %1").arg(event.meter, 2, 10, QLatin1Char('0'));
    switch (event.kind) {
    case LinkEvent::Kind::PortOpened:
        // The "opened" line is said only the first time after start or a link restart; later
        // reopenings are reported by online() as "back".
        if (!m_everOpened)
            m_say(QStringLiteral("port %1 opened (%2)").arg(port, m_link.settings.portSettingsText()));
        if (const auto* adapter = qobject_cast<const QtSerialPortAdapter*>(&m_station->port())) {
            // The lock notice is said only when it is non-empty and differs from the one said
            // last.
            if (!adapter->lockNotice().isEmpty() && adapter->lockNotice() != m_lockNotice)
                m_say(QStringLiteral("%1; the port is open without a lock file").arg(adapter->lockNotice()));
            m_lockNotice = adapter->lockNotice();
        }
        m_everOpened = true;
        // Saving is started on every opening if allowed, because this path also covers the link
        // being restarted by reload().
        startSavingIfAllowed();
        break;
    case LinkEvent::Kind::PortOpenFailed:
        retrying(QStringLiteral("could not be opened: %1").arg(event.reason));
        break;
    case LinkEvent::Kind::PortClosed:
        switch (event.cause) {
        // Closes on command or shutdown are deliberate, so they start no retry.
        case LinkEvent::Cause::Command:
        case LinkEvent::Cause::Shutdown:
            break;
        case LinkEvent::Cause::NoMeterAnswered:
            retrying(QStringLiteral("closed: no meter answered"));
            break;
        case LinkEvent::Cause::NoUsableMeter:
            retrying(QStringLiteral("closed: no usable meter in the roster"));
            break;
        case LinkEvent::Cause::PortLost:
            retrying(QStringLiteral("lost: %1").arg(event.reason));
            break;
        }
        break;
    case LinkEvent::Kind::MeterAnswering:
        m_say(meter + QStringLiteral(" answering"));
        break;
    case LinkEvent::Kind::MeterSilent:
        m_say(meter + QStringLiteral(" silent"));
        break;
    case LinkEvent::Kind::IdentifyGivenUp:
        m_say(meter + QStringLiteral(" did not answer the identify request: left out until the port opens again"));
        break;
    case LinkEvent::Kind::RequestGivenUp:
    case LinkEvent::Kind::ReadAgain:
    case LinkEvent::Kind::WriteRefused:
        break; // parameter reads and writes are the window's
    }
}

void StationService::online()
{
    int answering = 0;
    // The count is of roster entries marked as responding when polling begins.
    for (bool r : m_link.tables.roster.Responding)
        answering += r ? 1 : 0;
    m_say(QStringLiteral("port %1 %2: polling %3 of %4 meter(s)")
              .arg(portName(), m_downSaid ? QStringLiteral("back") : QStringLiteral("online"))
              .arg(answering)
              .arg(m_link.tables.roster.size()));
    // Clearing the flag lets the next outage be reported again.
    m_downSaid = false;
}

void StationService::startSavingIfAllowed()
{
    LogWriter& writer = m_station->logWriter();
    if (m_log.savingAllowed() && !writer.SavingActive() && m_station->port().isOpen())
        writer.startStopSave(false, true);
}

void StationService::ticked(const StationTick& tick)
{
    // Only a change in the save problem is reported, so a lasting failure produces one line and
    // not one per tick.
    if (!tick.saved.problemChanged)
        return;
    const LogWriter& writer = m_station->logWriter();
    if (const auto& problem = writer.problem())
        m_say(QStringLiteral("saving failing: data not saved in %1: %2 (%3)")
                  .arg(problem->folder, problem->reason, problem->fileName));
    else if (const QString folder = writer.savingAgainIn(); !folder.isEmpty())
        m_say(QStringLiteral("saving working again in %1").arg(folder));
}

void StationService::publisherChanged()
{
    const Publisher& p = m_station->publisher();
    // The last reported state is kept as an int, so the same state announced again produces no
    // line.
    const int state = int(p.state());
    if (state == m_publishState)
        return;
    m_publishState = state;
    const PublishSettings& s = p.settings();
    switch (p.state()) {
    // Off and Connecting produce no line; only reaching the broker and each retry are said.
    case Publisher::State::Connected:
        m_say(QStringLiteral("broker %1:%2 connected").arg(s.Host).arg(s.Port));
        break;
    case Publisher::State::Retrying:
        m_say(QStringLiteral("broker %1:%2 retrying: %3").arg(s.Host).arg(s.Port).arg(p.lastError()));
        break;
    case Publisher::State::Off:
    case Publisher::State::Connecting:
        break;
    }
}

void StationService::reload()
{
    const StationSettings fresh = load();
    const bool linkChanged = !(fresh.link == m_settings.link);
    // The roster counts as changed only when its addresses or descriptions differ.
    const bool rosterChanged = fresh.roster.Addresses != m_settings.roster.Addresses
        || fresh.roster.Descriptions != m_settings.roster.Descriptions;
    const bool publishChanged = !(fresh.publish.settings == m_settings.publish.settings)
        || fresh.publish.refused != m_settings.publish.refused;
    m_say(QStringLiteral("settings read again: %1; %2; %3")
              .arg(linkChanged || rosterChanged ? QStringLiteral("port %1, roster %2: the link starts over")
                                                      .arg(fresh.link.Port, meterList(fresh.roster))
                                                : QStringLiteral("port and roster unchanged"),
                   savingText(fresh.log), publishingText(fresh.publish)));
    // m_log is the record Station reads, so new save settings take effect from the next tick
    // without a link restart.
    m_settings.log = fresh.log;
    m_log = fresh.log;
    if (publishChanged) {
        m_settings.publish = fresh.publish;
        m_station->publisher().apply(fresh.publish.settings, fresh.publish.refused);
        // The last reported broker state is forgotten, so the state reached under the new settings
        // is said again.
        m_publishState = -1;
    }
    if (linkChanged || rosterChanged) {
        m_settings.link = fresh.link;
        m_settings.roster = fresh.roster;
        // The link is closed before the new settings go in, and the flags are reset so the
        // reopened port says "opened" rather than "back".
        m_station->engine().CloseLink();
        m_everOpened = false;
        m_downSaid = false;
        m_station->engine().setLinkSettings(fresh.link);
        m_station->engine().applyRosterChange(fresh.roster);
        openPort();
        return;
    }
    // With the link left alone no PortOpened event will come, so saving that the new SaveData.INI
    // allows is started here.
    startSavingIfAllowed();
}

void StationService::stop()
{
    // A second stop, or one after the destructor has begun, does nothing.
    if (m_stopping)
        return;
    m_stopping = true;
    m_reopen->stop();
    m_station->shutdown();
    m_say(QStringLiteral("stopped"));
}
