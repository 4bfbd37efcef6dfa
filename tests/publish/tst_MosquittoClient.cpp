#include "MosquittoBroker.h"
#include "publish/MosquittoClient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <signal.h>

namespace {

const char* kChildPortVariable = "VZ3_TEST_PUBLISH_CHILD_PORT";

BrokerOptions options(int port, const QString& id = QStringLiteral("vz3-test"))
{
    BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = port;
    o.clientId = id;
    o.statusTopic = QStringLiteral("t/status");
    return o;
}

/// The last state the client reported, with its error.
struct StateLog {
    BrokerClient::State state = BrokerClient::State::Stopped;
    QString error;
    QList<BrokerClient::State> all;
    explicit StateLog(BrokerClient& client)
    {
        QObject::connect(&client, &BrokerClient::stateChanged, [this](BrokerClient::State s, const QString& e) {
            state = s;
            all << s;
            if (!e.isEmpty())
                error = e;
        });
    }
};

/// A program that publishes "online" and then runs until it is killed.
int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MosquittoClient client;
    client.start(options(qEnvironmentVariableIntValue(kChildPortVariable), QStringLiteral("vz3-child")));
    client.setStatus("online");
    return app.exec();
}

} // namespace

/// The libmosquitto client against a real Mosquitto broker on a free port of 127.0.0.1.
class tst_MosquittoClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void publishesRetainedAndLeavesCleanly()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        MosquittoClient client;
        StateLog log(client);
        QVERIFY(!client.publish(QStringLiteral("t/meter/1"), "early")); // not connected yet: dropped
        client.start(options(broker.port()));
        client.setStatus("online");
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Connected, 5000);
        QVERIFY(client.publish(QStringLiteral("t/meter/1"), R"({"pv":248.7})"));
        QVERIFY(client.publish(QStringLiteral("t/meter/1"), R"({"pv":248.8})"));

        // A subscriber that comes later gets the last of each, retained.
        QTest::qWait(300);
        {
            BrokerSubscriber late(broker.port(), QStringLiteral("t/#"));
            QVERIFY(late.ok());
            QTRY_COMPARE_WITH_TIMEOUT(late.messages().size(), 2, 3000);
            QCOMPARE(late.on(QStringLiteral("t/status")).value(0).payload, QByteArray("online"));
            QVERIFY(late.on(QStringLiteral("t/status")).value(0).retained);
            QCOMPARE(late.on(QStringLiteral("t/meter/1")).value(0).payload, QByteArray(R"({"pv":248.8})"));
            QVERIFY(late.on(QStringLiteral("t/meter/1")).value(0).retained);
        }

        BrokerSubscriber watcher(broker.port(), QStringLiteral("t/status"));
        QVERIFY(watcher.ok());
        client.stop("offline", 3000);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.on(QStringLiteral("t/status")).value(1).payload, QByteArray("offline"), 3000);
        QCOMPARE(client.lostCount(), 0);
    }

    /// A program that dies without a word leaves "offline" through the broker's last will.
    void lastWillWhenTheProgramIsKilled()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        BrokerSubscriber watcher(broker.port(), QStringLiteral("t/status"));
        QVERIFY(watcher.ok());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildPortVariable), QString::number(broker.port()));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.on(QStringLiteral("t/status")).value(0).payload, QByteArray("online"), 5000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(3000));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.on(QStringLiteral("t/status")).value(1).payload, QByteArray("offline"), 5000);
        // The will is retained too: a dashboard started later still sees the line as offline.
        BrokerSubscriber late(broker.port(), QStringLiteral("t/status"));
        QVERIFY(late.ok());
        QTRY_COMPARE_WITH_TIMEOUT(late.on(QStringLiteral("t/status")).value(0).payload, QByteArray("offline"), 3000);
        QVERIFY(late.on(QStringLiteral("t/status")).value(0).retained);
    }

    /// The broker goes away and comes back: the client retries with its error shown, drops what it
    /// cannot send, and reconnects with its status.
    void brokerGoneAndBack()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        MosquittoClient client;
        StateLog log(client);
        client.start(options(broker.port()));
        client.setStatus("online");
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Connected, 5000);

        broker.stop();
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Retrying, 5000);
        QVERIFY2(log.error.startsWith(QStringLiteral("127.0.0.1:%1: ").arg(broker.port())), qPrintable(log.error));
        QVERIFY(!client.publish(QStringLiteral("t/meter/1"), "while away"));
        QTest::qWait(2500); // at least one more failed attempt
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Connected, 10000);
        BrokerSubscriber late(broker.port(), QStringLiteral("t/#"));
        QVERIFY(late.ok());
        QTRY_COMPARE_WITH_TIMEOUT(late.on(QStringLiteral("t/status")).value(0).payload, QByteArray("online"), 3000);
        QVERIFY(late.on(QStringLiteral("t/meter/1")).isEmpty()); // nothing kept for later
        QVERIFY(client.publish(QStringLiteral("t/meter/1"), "back"));
        client.stop("offline", 3000);
    }

    /// A broker that takes messages but never acknowledges them does not make the client hoard.
    void aStalledBrokerFillsABoundedQueue()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        MosquittoClient client;
        StateLog log(client);
        client.start(options(broker.port()));
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Connected, 5000);
        QTest::qWait(200); // the status has been acknowledged
        broker.freeze();
        int accepted = 0;
        for (int i = 0; i < 3 * MosquittoClient::kMaxPending; ++i)
            accepted += client.publish(QStringLiteral("t/meter/%1").arg(i % 99 + 1), QByteArray(200, 'x')) ? 1 : 0;
        QCOMPARE(accepted, MosquittoClient::kMaxPending);
        broker.thaw();
        // Once the broker answers again the queue drains and room comes back.
        QTRY_VERIFY_WITH_TIMEOUT(client.publish(QStringLiteral("t/meter/1"), "after"), 10000);
        client.stop("offline", 3000);
    }

    void refusedLogInSaysWhyWithoutThePassword()
    {
        MosquittoBroker broker(QStringLiteral("line1"), QStringLiteral("right-pass"));
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        BrokerOptions o = options(broker.port());
        o.userName = QStringLiteral("line1");
        o.password = QStringLiteral("wrong-pass");
        {
            MosquittoClient client;
            StateLog log(client);
            client.start(o);
            QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Retrying, 5000);
            QVERIFY2(log.error.contains(QStringLiteral("not authorised"), Qt::CaseInsensitive), qPrintable(log.error));
            QVERIFY(!log.error.contains(QStringLiteral("pass")));
            QVERIFY(!log.all.contains(BrokerClient::State::Connected));
        }
        o.password = QStringLiteral("right-pass");
        MosquittoClient client;
        StateLog log(client);
        client.start(o);
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Connected, 5000);
        client.stop("offline", 3000);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildPortVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_MosquittoClient test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MosquittoClient.moc"
