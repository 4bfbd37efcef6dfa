/*
 * Drives Station on a ManualClock and a FakeSerialPort, so each second of clock time is one tick
 * whose work can be checked byte by byte. The Rig fills the meter tables for addresses 3 and 8
 * directly, turns on per-second saving into a temporary folder and opens the fake port. Each test
 * then picks the trend's meter and the polled index and starts the trend and the log writer. It
 * then compares the trend samples and the VZ3_NN.DAT files with what one or two ticks should give.
 */
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "link/LinkContext.h"
#include "logging/LogSettings.h"
#include "station/Station.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Start time; the first tick, one second later, stamps 13:05:10.
const QDateTime kStart(QDate(2024, 5, 1), QTime(13, 5, 9));

/// A station on a manual clock and a fake port, with two answering meters (3 and 8) on the roster.
struct Rig {
    QTemporaryDir dir;
    ManualClock clock{kStart};
    LinkContext link;
    LogSettings log;
    Station station;

    Rig()
        : station(
            link, log, clock, std::make_unique<FakeSerialPort>(clock), [] { return nullptr; }, dir.path())
    {
        log.SaveEnabled = QStringLiteral("Yes");
        log.SaveInterval = 1;
        log.SaveUnit = QStringLiteral("sec");
        log.SaveFolder = dir.path();
        log.SaveByDay = false;
        MeterRoster roster;
        roster.add(3, QString());
        roster.add(8, QString());
        link.tables.setRoster(roster);
        // One answering flag per roster entry, in roster order.
        link.tables.roster.Responding = {true, true};
        set(0,
            {{MeterReading::Inp, 3}, {MeterReading::Nsv, 2500}, {MeterReading::Npv, 2487}, {MeterReading::Mvout, 355}});
        set(1,
            {{MeterReading::Inp, 7}, {MeterReading::Nsv, 120}, {MeterReading::Npv, 118}, {MeterReading::Mvout, 1000}});
        station.port().open(QStringLiteral("/dev/fake"), QStringLiteral("9600,N,8,1"));
    }
    void set(int index, const QList<std::pair<MeterReading::Value, int>>& values)
    {
        for (const auto& [v, raw] : values)
            link.tables.meters.setValue(index, v, raw);
        // Each set ends by marking the link Ok; the second test turns index 1 to Ng to get the
        // opposite case.
        link.tables.meters.setLinkState(index, LinkState::Ok);
    }
    QByteArray file(int address) const
    {
        // Two-digit address, so 3 gives VZ3_03.DAT; a file that cannot be opened reads as empty.
        QFile f(dir.filePath(QStringLiteral("VZ3_%1.DAT").arg(address, 2, 10, QChar(u'0'))));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class tst_Station : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /// The one tick, on the injected clock: the trend samples the selected meter's numbers while the
    /// polled meter answers, and every answering meter gets its data line, once per second.
    void tickSamplesTheSelectedMeterAndSavesEveryAnsweringOne()
    {
        Rig r;
        r.link.poll.TargetMeter = 8;
        r.link.poll.PollIndex = 0;
        r.station.setGraphInterval([] { return 1; });
        r.station.trend().toggleStartStop();
        QVERIFY(r.station.logWriter().startStopSave(false, true));
        QSignalSpy ticks(&r.station, &Station::ticked);
        r.station.start();

        // At 999 ms there is no tick yet; the 1000th millisecond fires the first.
        r.clock.advance(999);
        QCOMPARE(ticks.size(), 0);
        r.clock.advance(1);
        QCOMPARE(ticks.size(), 1);
        // Meter 8's Npv changes between ticks, so only the second sample and the second line carry
        // 119.
        r.link.tables.meters.setValue(1, MeterReading::Npv, 119);
        r.clock.advance(1000);
        QCOMPARE(ticks.size(), 2);

        // The samples are meter 8's, the TargetMeter, as 120, 118 and 100.0. Meter 3's file shows
        // raw 2500 as 250.0 and 355 as 35.5, and both files get one line per tick.
        const QList<TrendSampler::Sample>& samples = r.station.trend().TrendBuffer();
        QCOMPARE(samples.size(), 2);
        QCOMPARE(samples[0].sv, 120.0);
        QCOMPARE(samples[0].pv, 118.0);
        QCOMPARE(samples[0].mv, 100.0);
        QCOMPARE(samples[1].pv, 119.0);
        QCOMPARE(samples[1].time, QStringLiteral("13:05:11"));
        QCOMPARE(r.file(3),
                 QByteArray("2024-05-01\t13:05:10\t250.0\t248.7\t35.5\r\n"
                            "2024-05-01\t13:05:11\t250.0\t248.7\t35.5\r\n"));
        QCOMPARE(r.file(8),
                 QByteArray("2024-05-01\t13:05:10\t120\t118\t100.0\r\n"
                            "2024-05-01\t13:05:11\t120\t119\t100.0\r\n"));
    }

    /// A polled meter that stopped answering holds the trend; a meter without a reading writes no line.
    void nothingFromMetersThatDoNotAnswer()
    {
        Rig r;
        r.link.poll.TargetMeter = 3;
        r.link.poll.PollIndex = 1;
        r.link.tables.meters.setLinkState(1, LinkState::Ng);
        // Meter 3, at index 0, has no Npv, so it has no line to write.
        r.link.tables.meters.setValue(0, MeterReading::Npv, std::nullopt);
        r.station.trend().toggleStartStop();
        QVERIFY(r.station.logWriter().startStopSave(false, true));
        // tick() is called directly, without the clock. A save point still falls due but writes
        // zero lines, and since polled index 1 is Ng the trend records nothing.
        const StationTick tick = r.station.tick();
        QCOMPARE(tick.trend, TrendSampler::TickResult::Nothing);
        QVERIFY(tick.saved.savePoint);
        QCOMPARE(tick.saved.linesWritten, 0);
        QVERIFY(r.station.trend().TrendBuffer().isEmpty());
        QCOMPARE(r.file(3), QByteArray());
        QCOMPARE(r.file(8), QByteArray());
    }
};

QTEST_GUILESS_MAIN(tst_Station)
#include "tst_Station.moc"
