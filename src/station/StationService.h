#pragma once
#include "link/LinkContext.h"
#include "link/LinkEvent.h"
#include "link/SerialPort.h"
#include "logging/LogSettings.h"
#include "publish/Publisher.h"
#include "station/StationSettings.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class Clock;
class Station;
class Timer;
struct StationTick;

/// A station run without anyone at a window: reads the settings, opens the port by itself and again
/// after a loss, saves from the start when the settings allow it, reads the settings again on request,
/// and says every event in one line through the injected sink. Knows no window, signal or terminal.
class StationService final : public QObject {
    Q_OBJECT
public:
    static constexpr int kReopenMs = 5000;
    using PortFactory = std::function<std::unique_ptr<SerialPort>()>;
    using Say = std::function<void(const QString& line)>;

    /// portOverride, when not empty, stands for the port Comm.CFG names.
    StationService(StationFolders folders, QString portOverride, Clock& clock, const PortFactory& makePort,
                   Publisher::ClientFactory makeBrokerClient, Say say, QObject* parent = nullptr);
    ~StationService() override;

    /// What the settings would make a station do, one line each; ok is false with the reason in the
    /// lines when they cannot run.
    struct Check {
        bool ok = true;
        QStringList lines;
    };
    static Check check(const StationFolders& folders, const QString& portOverride);

    /// Reads the settings, starts the tick and opens the port.
    void start();
    /// Reads the settings again: saving and publishing follow at once; the link is closed and opened
    /// again only when the port's settings or the roster changed.
    void reload();
    /// Ends the run: the station says "offline" to the broker and closes the port.
    void stop();

    Station& station() { return *m_station; }
    const StationSettings& settings() const { return m_settings; }
    /// Reopening is scheduled after a failure or loss.
    bool reopening() const;

private:
    StationSettings load() const;
    void openPort();
    void linkEvent(const LinkEvent& event);
    void online();
    void startSavingIfAllowed();
    void ticked(const StationTick& tick);
    void publisherChanged();
    QString portName() const;

    StationFolders m_folders;
    QString m_portOverride;
    Clock& m_clock;
    Say m_say;
    LinkContext m_link;
    LogSettings m_log;
    StationSettings m_settings;
    std::unique_ptr<Station> m_station;
    std::unique_ptr<Timer> m_reopen;
    bool m_stopping = false;
    bool m_downSaid = false; ///< the link's going down was said; the next coming up says "back"
    bool m_everOpened = false;
    QString m_lockNotice; ///< why the port has no lock file, as last said
    int m_publishState = -1;
};
