/*
 * Drives a Publisher through a Rig made of a manual clock, a plant with meters 1 and 4, and fake
 * broker clients that record every start, publish and status into one shared log. Each test
 * applies settings, sets the link and the log's connected flag or room, then advances the clock
 * one second per tick and reads the log back. Because every client the publisher makes writes into
 * that one log, counts span replaced clients. The cases cover the off state, rejected settings,
 * connection options and will, link gating, interval cadence and dropped counts.
 */
#include "ManualClock.h"
#include "PublishFixtures.h"
#include "publish/Publisher.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Turns the pc7 defaults on against a local broker. Those defaults give the client id vz3-pc7
// checked below. The interval is the number of seconds between publish rounds.
PublishSettings settingsOn(int interval = 1)
{
    PublishSettings s = PublishSettings::defaults(QStringLiteral("pc7"));
    s.Enabled = true;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = 1884;
    s.TopicPrefix = QStringLiteral("plant/line1");
    s.IntervalSeconds = interval;
    return s;
}

// The clock is declared before the publisher, so the reference the publisher receives points at an
// object that is already built.
struct Rig {
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0))};
    FakeBrokerClient::Log log;
    Plant plant;
    // The factory makes a new FakeBrokerClient bound to the same log on each call, so a replaced
    // client's starts, statuses and losses stay in the log.
    Publisher publisher{clock, [this] { return std::make_unique<FakeBrokerClient>(log); }};

    Rig()
    {
        plant.addMeter(1);
        plant.addMeter(4);
    }
    /// One display tick a second for n seconds.
    void run(int seconds)
    {
        // The clock advances before each tick, so even the first tick of a run sees one second
        // pass.
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            publisher.tick(plant.sources());
        }
    }
    QStringList topics() const
    {
        QStringList t;
        for (const BrokerMessage& m : log.published)
            t << m.topic;
        return t;
    }
};

} // namespace

class tst_Publisher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offByDefaultStartsNothing()
    {
        Rig r;
        // Default settings are accepted with no error text, yet publishing stays Off, and no
        // client starts even with the link up and a connected client.
        QCOMPARE(r.publisher.apply(PublishSettings::defaults(QStringLiteral("pc7"))), QString());
        r.publisher.setLinkUp(true);
        r.log.connected = true;
        r.run(3);
        QVERIFY(r.log.starts.isEmpty());
        QCOMPARE(r.publisher.state(), Publisher::State::Off);
    }

    /// Bad settings give their reason and leave publishing off; nothing tries to connect.
    void badSettingsStayOff()
    {
        Rig r;
        PublishSettings s = settingsOn();
        s.Port = 0;
        QSignalSpy changed(&r.publisher, &Publisher::changed);
        // The rejection text is both returned and kept as lastError.
        QCOMPARE(r.publisher.apply(s), QStringLiteral("The broker port must be between 1 and 65535."));
        QCOMPARE(r.publisher.state(), Publisher::State::Off);
        QCOMPARE(r.publisher.lastError(), QStringLiteral("The broker port must be between 1 and 65535."));
        QVERIFY(r.log.starts.isEmpty());
        // A rejected apply still emits changed exactly once.
        QCOMPARE(changed.size(), 1);
    }

    void connectsWithTheSettingsAndItsWill()
    {
        Rig r;
        PublishSettings s = settingsOn();
        s.UserName = QStringLiteral("line1");
        s.Password = QStringLiteral("pw");
        QCOMPARE(r.publisher.apply(s), QString());
        QCOMPARE(r.log.starts.size(), 1);
        const BrokerOptions& o = r.log.starts.first();
        QCOMPARE(o.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(o.port, 1884);
        QCOMPARE(o.clientId, QStringLiteral("vz3-pc7"));
        QCOMPARE(o.userName, QStringLiteral("line1"));
        QCOMPARE(o.password, QStringLiteral("pw"));
        QCOMPARE(o.statusTopic, QStringLiteral("plant/line1/status"));
        // The will is offline on statusTopic, which is the prefix plus /status.
        QCOMPARE(o.willPayload, QByteArray("offline"));
        QCOMPARE(r.publisher.state(), Publisher::State::Connecting);
        QCOMPARE(r.log.statuses, QList<QByteArray>{"offline"}); // the link is still down
        // Reports from the live client drive the publisher's state. Retrying also carries its text
        // into lastError.
        r.log.live->report(BrokerClient::State::Connected);
        QCOMPARE(r.publisher.state(), Publisher::State::Connected);
        r.log.live->report(BrokerClient::State::Retrying, QStringLiteral("127.0.0.1:1884: Connection refused"));
        QCOMPARE(r.publisher.state(), Publisher::State::Retrying);
        QCOMPARE(r.publisher.lastError(), QStringLiteral("127.0.0.1:1884: Connection refused"));
    }

    /// Meter messages flow only while the link is up; the status follows the link.
    void followsTheLink()
    {
        Rig r;
        r.publisher.apply(settingsOn());
        r.log.connected = true;
        // The client is connected but the link is down, so two ticks publish nothing.
        r.run(2);
        QVERIFY(r.log.published.isEmpty());
        r.publisher.setLinkUp(true);
        QCOMPARE(r.log.statuses.last(), QByteArray("online"));
        r.run(3);
        // Each round sends one message per meter, in the order the plant added them: three rounds
        // times two meters gives six.
        QCOMPARE(r.topics(),
                 (QStringList{"plant/line1/meter/1", "plant/line1/meter/4", "plant/line1/meter/1",
                              "plant/line1/meter/4", "plant/line1/meter/1", "plant/line1/meter/4"}));
        QCOMPARE(r.publisher.sentCount(), 6);
        r.publisher.setLinkUp(false);
        QCOMPARE(r.log.statuses.last(), QByteArray("offline"));
        // Once the link is down, further ticks add nothing.
        r.run(2);
        QCOMPARE(r.log.published.size(), 6);
    }

    void everyIntervalOnTheTicks_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("rounds");
        // rounds counts publish rounds within ticks one-second ticks, and each round sends two
        // messages, one per meter.
        QTest::newRow("1 s") << 1 << 10 << 10;
        QTest::newRow("3 s") << 3 << 10 << 4; // at once, then at 3, 6, 9 s
        QTest::newRow("3600 s") << 3600 << 10 << 1;
    }
    void everyIntervalOnTheTicks()
    {
        QFETCH(int, interval);
        QFETCH(int, ticks);
        QFETCH(int, rounds);
        Rig r;
        r.publisher.apply(settingsOn(interval));
        r.log.connected = true;
        r.publisher.setLinkUp(true);
        // This tick, taken before any advance, is the round at once. run(ticks - 1) then brings
        // the total to ticks ticks.
        r.publisher.tick(r.plant.sources());
        r.run(ticks - 1);
        QCOMPARE(r.log.published.size(), 2 * rounds);
    }

    /// Late ticks do not skip a point; a long pause does not bring a burst of old points.
    void cadenceSurvivesLateTicksAndPauses()
    {
        Rig r;
        r.publisher.apply(settingsOn(2));
        r.log.connected = true;
        r.publisher.setLinkUp(true);
        r.publisher.tick(r.plant.sources()); // 0 s
        r.clock.advance(1990);               // a tick a little early: taken
        r.publisher.tick(r.plant.sources());
        // Four messages means two rounds: 1990 ms is taken as reaching the 2 s interval.
        QCOMPARE(r.log.published.size(), 4);
        r.clock.advance(60'000); // the window was busy for a minute
        r.publisher.tick(r.plant.sources());
        r.publisher.tick(r.plant.sources());
        // After the 60 s gap, the first tick sends one round and the immediate second tick sends
        // none, which gives 6 rather than a backlog of thirty rounds.
        QCOMPARE(r.log.published.size(), 6);
    }

    /// What cannot be sent now is dropped and counted, never kept.
    void refusedMessagesAreCounted()
    {
        Rig r;
        r.publisher.apply(settingsOn());
        r.publisher.setLinkUp(true);
        r.run(3); // not connected
        QVERIFY(r.log.published.isEmpty());
        // The 6 is two refused meters on each of three ticks.
        QCOMPARE(r.publisher.droppedCount(), 6 + 3); // refused, plus what the client lost
        r.log.connected = true;
        // With room for one message, the next tick publishes one of its two messages and refuses
        // the other, bringing the refused part to 7.
        r.log.room = 1;
        r.run(1);
        QCOMPARE(r.log.published.size(), 1);
        QCOMPARE(r.publisher.droppedCount(), 7 + 3);
    }

    void newSettingsReplaceTheClientAndShutdownSaysOffline()
    {
        Rig r;
        r.publisher.apply(settingsOn());
        r.publisher.setLinkUp(true);
        PublishSettings other = settingsOn();
        other.Host = QStringLiteral("broker2");
        r.publisher.apply(other);
        // New settings end the old client with a final offline status and start a second client.
        // The last status is still online because the link stays up.
        QCOMPARE(r.log.finalStatuses, QList<QByteArray>{"offline"});
        QCOMPARE(r.log.starts.size(), 2);
        QCOMPARE(r.log.statuses.last(), QByteArray("online"));
        r.publisher.shutdown();
        // shutdown adds the second client's final status.
        QCOMPARE(r.log.finalStatuses.size(), 2);
        QCOMPARE(r.publisher.state(), Publisher::State::Off);
        QCOMPARE(r.publisher.droppedCount(), 3 + 3); // both clients' losses stay counted
    }
};

QTEST_GUILESS_MAIN(tst_Publisher)
#include "tst_Publisher.moc"
