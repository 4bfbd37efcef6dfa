#pragma once
#include <QFile>
#include <sys/stat.h>

#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "publish/BrokerClient.h"
#include "publish/MeterMessage.h"
#include "publish/Publisher.h"

/// The main window's records that a publish tick reads, filled meter by meter.
struct Plant {
    MeterRoster roster;
    MeterData meters;
    MonitoringTable monitoring{meters};

    /// A meter with one decimal (input 3, Celsius), SV 250.0, PV 248.7, MV 35.5 unless set after.
    int addMeter(int address, const QString& description = {}, bool responding = true,
                 const QString& state = QStringLiteral("OK"))
    {
        roster.add(address, description);
        roster.Responding.last() = responding;
        meters.addMeter(address);
        monitoring.setExchangeState(monitoring.rowCount(), state);
        const int row = monitoring.rowCount();
        set(row, MonitoringTable::ColInp, "3");
        set(row, MonitoringTable::ColUnit, "0");
        set(row, MonitoringTable::ColNsv, "2500");
        set(row, MonitoringTable::ColNpv, "2487");
        set(row, MonitoringTable::ColMvout, "355");
        return row;
    }
    void set(int row, int column, const char* text) { monitoring.setCell(row, column, QString::fromLatin1(text)); }
    PublishSources sources() const { return {roster, meters}; }
};

/// A broker connection that the test drives: it records what it is handed and refuses messages while
/// "not connected" or once its queue is full.
class FakeBrokerClient final : public BrokerClient {
public:
    struct Log {
        QList<BrokerOptions> starts;
        QList<BrokerMessage> published;
        QList<QByteArray> statuses;
        QList<QByteArray> finalStatuses;
        bool connected = false;
        int room = 1000;
        FakeBrokerClient* live = nullptr;
    };
    explicit FakeBrokerClient(Log& log)
        : m_log(log)
    {
        m_log.live = this;
    }
    ~FakeBrokerClient() override { m_log.live = nullptr; }

    void start(const BrokerOptions& options) override
    {
        m_log.starts << options;
        Q_EMIT stateChanged(State::Connecting, {});
    }
    bool publish(const QString& topic, const QByteArray& payload) override
    {
        if (!m_log.connected || m_log.room <= 0)
            return false;
        --m_log.room;
        m_log.published.append({topic, payload});
        return true;
    }
    void setStatus(const QByteArray& payload) override { m_log.statuses << payload; }
    void stop(const QByteArray& finalStatus, int) override { m_log.finalStatuses << finalStatus; }
    qint64 lostCount() const override { return 3; }

    void report(State state, const QString& error = {}) { Q_EMIT stateChanged(state, error); }

private:
    Log& m_log;
};

/// The permission bits of a file, as ls shows them.
inline int fileMode(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
