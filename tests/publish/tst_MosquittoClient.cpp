#include "MosquittoBroker.h"
#include "publish/MosquittoClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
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

/// A broker gone wrong: it accepts the log-in and then sends message after message on a topic nobody
/// asked for, never releasing a QoS 2 one. It stops at a bound of its own so that a client that
/// takes it all still ends the test.
class FloodingBroker : public QObject {
public:
    static constexpr int kMaxMessages = 200000;

    explicit FloodingBroker(int qos)
        : m_qos(qos)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    int port() const { return m_server.serverPort(); }
    int connections = 0;
    int closed = 0;
    int sent = 0;

private:
    void serve(QTcpSocket* s)
    {
        ++connections;
        auto* greeted = new bool(false);
        connect(s, &QObject::destroyed, this, [greeted] { delete greeted; });
        connect(s, &QTcpSocket::readyRead, this, [this, s, greeted] {
            // Whatever the client sends (CONNECT, then its status and PUBRECs) is read and ignored.
            s->readAll();
            if (!*greeted) {
                *greeted = true;
                s->write(QByteArray::fromHex("20020000")); // CONNACK, accepted
                flood(s);
            }
        });
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { flood(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            ++closed;
            s->deleteLater();
        });
    }
    void flood(QTcpSocket* s)
    {
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < qint64{64} * 1024
               && sent < kMaxMessages) {
            const QByteArray topic = "plant/unasked";
            QByteArray body;
            body += char(0);
            body += char(topic.size());
            body += topic;
            if (m_qos > 0) {
                const int mid = sent % 65535 + 1;
                body += char(mid >> 8);
                body += char(mid & 0xff);
            }
            body += QByteArray(100, 'x');
            QByteArray packet(1, char(0x30 | (m_qos << 1))); // PUBLISH at the QoS
            packet += char(body.size());                     // under 128: one length byte
            packet += body;
            s->write(packet);
            ++sent;
        }
    }

    int m_qos;
    QTcpServer m_server;
};

/// A certificate authority and a server certificate for 127.0.0.1 signed by it, made by openssl.
struct TestCertificates {
    QTemporaryDir dir;
    QString error;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    TestCertificates()
    {
        const QString ec = QStringLiteral("ec:") + path("params.pem");
        const QList<QStringList> steps{
            {"ecparam", "-name", "prime256v1", "-out", path("params.pem")},
            {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "2",
             "-subj", "/CN=VZ3 test authority"},
            {"req", "-newkey", ec, "-nodes", "-keyout", path("server.key"), "-out", path("server.csr"), "-subj",
             "/CN=127.0.0.1"},
            {"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
             "-CAcreateserial", "-out", path("server.pem"), "-days", "2", "-extfile", path("san.cnf")},
            {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", path("other.key"), "-out", path("other.pem"), "-days",
             "2", "-subj", "/CN=Some other authority"},
        };
        QFile san(path("san.cnf"));
        if (!san.open(QIODevice::WriteOnly) || san.write("subjectAltName=IP:127.0.0.1\n") < 0) {
            error = QStringLiteral("cannot write san.cnf");
            return;
        }
        san.close();
        for (const QStringList& args : steps) {
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start(QStringLiteral("openssl"), args);
            if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
                error
                    = QStringLiteral("openssl %1: %2").arg(args.join(u' '), QString::fromLocal8Bit(openssl.readAll()));
                return;
            }
        }
        // A broker started as root reads them as the "mosquitto" user.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        for (const char* name : {"server.pem", "server.key"})
            QFile::setPermissions(path(name), QFileDevice::Permissions(0x6644));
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
        QTRY_COMPARE_WITH_TIMEOUT(client.pendingCount(), 0, 3000);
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
        const auto retries = log.all.count(BrokerClient::State::Retrying);
        QTRY_VERIFY_WITH_TIMEOUT(log.all.count(BrokerClient::State::Retrying) > retries,
                                 5000); // one more failed attempt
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
        QTRY_COMPARE_WITH_TIMEOUT(client.pendingCount(), 0, 3000); // the status has been acknowledged
        broker.freeze();
        int accepted = 0;
        for (int i = 0; i < 3 * MosquittoClient::kMaxPending; ++i)
            accepted += client.publish(QStringLiteral("t/meter/%1").arg(i % 99 + 1), QByteArray(200, 'x')) ? 1 : 0;
        QCOMPARE(accepted, MosquittoClient::kMaxPending);
        broker.thaw();
        // Once the broker answers again the queue drains and room comes back. The check runs more than
        // once, and a second publish may meet a full queue again: the first success counts.
        bool sent = false;
        QTRY_VERIFY_WITH_TIMEOUT(sent || (sent = client.publish(QStringLiteral("t/meter/1"), "after")), 10000);
        client.stop("offline", 3000);
    }

    /// A broker that sends messages to a client that asked for none is cut off at once, whatever the
    /// QoS: libmosquitto would keep every unreleased QoS 2 message until memory runs out.
    void aBrokerThatSendsMessagesIsCutOff_data()
    {
        QTest::addColumn<int>("qos");
        QTest::newRow("QoS 0") << 0;
        QTest::newRow("QoS 1") << 1;
        QTest::newRow("QoS 2, never released") << 2;
    }
    void aBrokerThatSendsMessagesIsCutOff()
    {
        QFETCH(int, qos);
        FloodingBroker broker(qos);
        QVERIFY(broker.port() > 0);
        MosquittoClient client;
        StateLog log(client);
        client.start(options(broker.port()));
        QTRY_COMPARE_WITH_TIMEOUT(broker.closed, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Retrying, 2000);
        QCOMPARE(log.error,
                 QStringLiteral("127.0.0.1:%1: the broker sent a message, but VZ3 subscribes to nothing; "
                                "connection closed")
                     .arg(broker.port()));
        QVERIFY(log.all.contains(BrokerClient::State::Connected));
        QVERIFY2(broker.sent < FloodingBroker::kMaxMessages, qPrintable(QString::number(broker.sent)));
        QVERIFY(!client.publish(QStringLiteral("t/meter/1"), "while cut off"));
        client.stop("offline", 1000);
    }

    /// TLS with no CA file trusts the system's certificate store (OpenSSL's default paths, which
    /// SSL_CERT_FILE points at the test's authority) and still checks the broker against it.
    void tlsWithoutACaFileUsesTheSystemStore_data()
    {
        QTest::addColumn<QByteArray>("storeFile");
        QTest::addColumn<bool>("connects");
        QTest::newRow("the broker's authority in the store") << QByteArray("ca.pem") << true;
        QTest::newRow("another authority in the store") << QByteArray("other.pem") << false;
    }
    void tlsWithoutACaFileUsesTheSystemStore()
    {
        QFETCH(QByteArray, storeFile);
        QFETCH(bool, connects);
        TestCertificates certificates;
        QVERIFY2(certificates.error.isEmpty(), qPrintable(certificates.error));
        MosquittoBroker broker({}, {},
                               "certfile " + QFile::encodeName(certificates.path("server.pem")) + "\nkeyfile "
                                   + QFile::encodeName(certificates.path("server.key")) + "\n");
        QVERIFY2(broker.start(), qPrintable(broker.output()));
        const QByteArray oldStore = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", QFile::encodeName(certificates.path(storeFile.constData())));
        const auto restore = qScopeGuard([&] {
            if (oldStore.isEmpty())
                qunsetenv("SSL_CERT_FILE");
            else
                qputenv("SSL_CERT_FILE", oldStore);
        });
        BrokerOptions o = options(broker.port());
        o.tls = true;
        MosquittoClient client;
        StateLog log(client);
        client.start(o);
        if (connects) {
            QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Connected, 5000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(log.state, BrokerClient::State::Retrying, 5000);
            QVERIFY(!log.all.contains(BrokerClient::State::Connected));
            QVERIFY2(!log.error.isEmpty(), "no reason given");
        }
        client.stop("offline", 1000);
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
