#include "PublishFixtures.h"
#include "publish/PublishSettings.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(PublishSettings)

namespace {

PublishSettings good()
{
    PublishSettings s = PublishSettings::defaults(QStringLiteral("pc7"));
    s.Enabled = true;
    s.Host = QStringLiteral("broker.plant");
    return s;
}

} // namespace

class tst_PublishSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileMeansOffWithDefaults()
    {
        QTemporaryDir dir;
        const PublishSettings s = LoadPublishSettings(dir.path(), QStringLiteral("pc7"));
        QVERIFY(!s.Enabled);
        QCOMPARE(s.Port, 1883);
        QCOMPARE(s.TopicPrefix, QStringLiteral("vz3/pc7"));
        QCOMPARE(s.ClientId, QStringLiteral("vz3-pc7"));
        QCOMPARE(s.IntervalSeconds, 1);
        QVERIFY(PublishSettingsProblem(s).isEmpty());
    }

    void roundTripIsPrivateToItsOwner()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kPublishCfgName));
        writeFile(path, "Publish=0\r\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

        PublishSettings s = good();
        s.UserName = QStringLiteral("line1");
        s.Password = QStringLiteral("a=b c#\u00e9");
        s.Tls = true;
        s.CaFile = QStringLiteral("/etc/ssl/plant-ca.crt");
        s.IntervalSeconds = 3600;
        QVERIFY(SavePublishSettings(dir.path(), s));
        QCOMPARE(LoadPublishSettings(dir.path(), QStringLiteral("other")), s);
        QCOMPARE(fileMode(path), 0600);
        QVERIFY(readFile(path).contains("\r\nPassword=a=b c#\xc3\xa9\r\n"));

        // A new file is private from its first byte.
        QFile::remove(path);
        QVERIFY(SavePublishSettings(dir.path(), s));
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{kPublishCfgName}); // no temporary left
    }

    void problems_data()
    {
        QTest::addColumn<PublishSettings>("settings");
        QTest::addColumn<QString>("problem");
        QTemporaryDir dir;
        PublishSettings s = good();
        QTest::newRow("good") << s << QString();
        s.Host.clear();
        QTest::newRow("no host") << s << "Enter the broker's host name or address.";
        PublishSettings off = s;
        off.Enabled = false;
        QTest::newRow("off: anything goes") << off << QString();
        s = good();
        s.Port = 0;
        QTest::newRow("port 0") << s << "The broker port must be between 1 and 65535.";
        s.Port = 65536;
        QTest::newRow("port 65536") << s << "The broker port must be between 1 and 65535.";
        s = good();
        s.IntervalSeconds = 0;
        QTest::newRow("interval 0") << s << "The publish interval must be between 1 and 3600 seconds.";
        s.IntervalSeconds = 3601;
        QTest::newRow("interval 3601") << s << "The publish interval must be between 1 and 3600 seconds.";
        s = good();
        s.TopicPrefix = QStringLiteral("vz3/#");
        QTest::newRow("wildcard prefix") << s
                                         << "The topic prefix must not be empty, start or end with \"/\", or contain \"+\" or \"#\".";
        s.TopicPrefix = QStringLiteral("vz3/");
        QTest::newRow("prefix ends with /") << s
                                            << "The topic prefix must not be empty, start or end with \"/\", or contain \"+\" or \"#\".";
        s = good();
        s.Password = QStringLiteral("secret");
        QTest::newRow("password without user") << s << "A password needs a user name.";
        s = good();
        s.Tls = true;
        s.CaFile = QStringLiteral("/nonexistent/ca.crt");
        QTest::newRow("unreadable CA file") << s << "The CA file cannot be read: /nonexistent/ca.crt";
        s.CaFile = QStringLiteral("/");
        QTest::newRow("CA file is a folder") << s << "The CA file cannot be read: /";
        s.CaFile.clear();
        QTest::newRow("TLS without a CA file") << s << "The CA file cannot be read: (none)";
    }
    void problems()
    {
        QFETCH(PublishSettings, settings);
        QFETCH(QString, problem);
        QCOMPARE(PublishSettingsProblem(settings), problem);
    }
};

QTEST_GUILESS_MAIN(tst_PublishSettings)
#include "tst_PublishSettings.moc"
