/*
 * Tests the functions that load, save, check and warn about the publish settings file, using real
 * files in temporary folders. Each test builds a PublishSettings from the defaults or from good(),
 * passes it to loadPublishSettings, savePublishSettings, publishSettingsProblem or
 * publishSettingsWarnings, and compares the answer with the expected settings or message text. The
 * file tests set exact permission bits, or make FIFOs and symbolic links. They then check both the
 * reason returned and what is left on disk. The data-driven tests give one row per case, and a
 * short slot compares each function's answer.
 */
#include "PublishFixtures.h"
#include "publish/PublishSettings.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Registers PublishSettings as a metatype, so QTest::addColumn and QFETCH can carry whole settings
// structs in data rows.
Q_DECLARE_METATYPE(PublishSettings)

namespace {

// The baseline for the problem and warning rows: defaults for "pc7", switched on, with a host. The
// "good" row expects no problem for it, so each later row differs only in the field it changes.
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
    // A folder without the file gives defaults, not a failure. Nothing is refused and publishing
    // is off. The prefix and client id come from the name passed in: "pc7" gives "vz3/pc7" and
    // "vz3-pc7".
    void missingFileMeansOffWithDefaults()
    {
        QTemporaryDir dir;
        const LoadedPublishSettings loaded = loadPublishSettings(dir.path(), QStringLiteral("pc7"));
        QVERIFY(loaded.refused.isEmpty());
        const PublishSettings& s = loaded.settings;
        QVERIFY(!s.Enabled);
        QCOMPARE(s.Port, 1883);
        QCOMPARE(s.TopicPrefix, QStringLiteral("vz3/pc7"));
        QCOMPARE(s.ClientId, QStringLiteral("vz3-pc7"));
        QCOMPARE(s.IntervalSeconds, 1);
        QVERIFY(publishSettingsProblem(s).isEmpty());
    }

    void roundTripIsPrivateToItsOwner()
    {
        QTemporaryDir dir;
        // The file is made first with mode 0644, so the save must narrow an existing file to 0600,
        // not only create a private one.
        const QString path = dir.filePath(QLatin1String(kPublishCfgName));
        writeFile(path, "Publish=0\r\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

        PublishSettings s = good();
        s.UserName = QStringLiteral("line1");
        // The password holds "=", a space, "#" and a non-ASCII letter. This checks that none of
        // them is cut at the first "=", taken as a comment or mangled on reload.
        s.Password = QStringLiteral("a=b c#\u00e9");
        s.Tls = true;
        s.CaFile = QStringLiteral("/etc/ssl/plant-ca.crt");
        s.IntervalSeconds = 3600;
        QVERIFY(savePublishSettings(dir.path(), s));
        // Loading under a different machine name still gives back every saved value, so stored
        // fields win over the defaults made from that name.
        QCOMPARE(loadPublishSettings(dir.path(), QStringLiteral("other")).settings, s);
        QCOMPARE(fileMode(path), 0600);
        // Lines end in CR LF, and the password is stored as it is, in UTF-8; the é becomes the two
        // bytes C3 A9.
        QVERIFY(readFile(path).contains("\r\nPassword=a=b c#\xc3\xa9\r\n"));

        // A new file is private from its first byte.
        QFile::remove(path);
        // The second save runs with no file present, so it takes the path where the file is
        // created rather than replaced.
        QVERIFY(savePublishSettings(dir.path(), s));
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{kPublishCfgName}); // no temporary left
    }

    void problems_data()
    {
        QTest::addColumn<PublishSettings>("settings");
        QTest::addColumn<QString>("problem");
        QTemporaryDir dir;
        // The rows share s, so it is reset to good() before each new field is broken. Otherwise a
        // fault from an earlier row would carry into the next row's expected message.
        PublishSettings s = good();
        QTest::newRow("good") << s << QString();
        s.Host.clear();
        QTest::newRow("no host") << s << "Enter the broker's host name or address.";
        // A copy of the host-less settings with publishing off expects no problem: nothing is
        // checked while Enabled is false.
        PublishSettings off = s;
        off.Enabled = false;
        QTest::newRow("off: anything goes") << off << QString();
        s = good();
        s.Port = 0;
        // Both values just outside 1..65535 are checked, 0 here and 65536 below, and both give the
        // same message.
        QTest::newRow("port 0") << s << "The broker port must be between 1 and 65535.";
        s.Port = 65536;
        QTest::newRow("port 65536") << s << "The broker port must be between 1 and 65535.";
        s = good();
        s.IntervalSeconds = 0;
        QTest::newRow("interval 0") << s << "The publish interval must be between 1 and 3600 seconds.";
        s.IntervalSeconds = 3601;
        QTest::newRow("interval 3601") << s << "The publish interval must be between 1 and 3600 seconds.";
        s = good();
        // A wildcard anywhere in the prefix and a trailing "/" are both refused with one shared
        // message.
        s.TopicPrefix = QStringLiteral("vz3/#");
        QTest::newRow("wildcard prefix")
            << s << "The topic prefix must not be empty, start or end with \"/\", or contain \"+\" or \"#\".";
        s.TopicPrefix = QStringLiteral("vz3/");
        QTest::newRow("prefix ends with /")
            << s << "The topic prefix must not be empty, start or end with \"/\", or contain \"+\" or \"#\".";
        s = good();
        s.Password = QStringLiteral("secret");
        // A password with an empty user name is a problem on its own, even though every other
        // field is good.
        QTest::newRow("password without user") << s << "A password needs a user name.";
        s = good();
        s.Tls = true;
        // With TLS on and a CA file named, the path must be readable as a file. A missing path and
        // a folder ("/") both give the message with the path appended.
        s.CaFile = QStringLiteral("/nonexistent/ca.crt");
        QTest::newRow("unreadable CA file") << s << "The CA file cannot be read: /nonexistent/ca.crt";
        s.CaFile = QStringLiteral("/");
        QTest::newRow("CA file is a folder") << s << "The CA file cannot be read: /";
        s.CaFile.clear();
        // An empty CA file with TLS on is accepted, so the connection falls back to the system's
        // certificate store.
        QTest::newRow("TLS without a CA file: the system's store") << s << QString();
    }
    void problems()
    {
        QFETCH(PublishSettings, settings);
        QFETCH(QString, problem);
        QCOMPARE(publishSettingsProblem(settings), problem);
    }

    /// The file holds the broker password: one that others may read or change is not used, and the
    /// reason names the file and what to do; nor is anything but a regular file read (a FIFO would
    /// hang the start).
    void aFileOthersMayUseIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("refusedFor");
        // Modes with no group or other bits are used, and owner execute (0700) is allowed. Any
        // group or other read or write bit refuses the file, and the reason quotes the three octal
        // digits, e.g. 0620 gives "permissions 620".
        QTest::newRow("0600: used") << 0600 << false << QString();
        QTest::newRow("0400: used") << 0400 << false << QString();
        QTest::newRow("0700: used") << 0700 << false << QString();
        QTest::newRow("0644") << 0644 << false << "other users can read or change it (permissions 644)";
        QTest::newRow("0640") << 0640 << false << "other users can read or change it (permissions 640)";
        QTest::newRow("0604") << 0604 << false << "other users can read or change it (permissions 604)";
        QTest::newRow("0620") << 0620 << false << "other users can read or change it (permissions 620)";
        QTest::newRow("0602") << 0602 << false << "other users can read or change it (permissions 602)";
        QTest::newRow("a FIFO") << 0600 << true << "It is not a regular file";
    }
    void aFileOthersMayUseIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, fifo);
        QFETCH(QString, refusedFor);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kPublishCfgName));
        // The FIFO gets mode 0600, so only its type, not its permissions, can cause the refusal.
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        else
            writeFile(path, "Publish=1\r\nHost=broker.plant\r\nUser=line1\r\nPassword=pw\r\n");
        // chmod after creation sets the exact mode whatever the process umask is; the umask could
        // otherwise clear bits such as the group write in 0620.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

        const LoadedPublishSettings loaded = loadPublishSettings(dir.path(), QStringLiteral("pc7"));
        if (refusedFor.isEmpty()) {
            QCOMPARE(loaded.refused, QString());
            QVERIFY(loaded.settings.Enabled);
            QCOMPARE(loaded.settings.Password, QStringLiteral("pw"));
            return;
        }
        // A refused file gives plain defaults, so none of its values, the password and Enabled
        // included, reach the settings in use.
        QCOMPARE(loaded.settings, PublishSettings::defaults(QStringLiteral("pc7")));
        QVERIFY2(loaded.refused.startsWith(path + QStringLiteral(" was not used: ")), qPrintable(loaded.refused));
        QVERIFY2(loaded.refused.contains(refusedFor), qPrintable(loaded.refused));
        QVERIFY(!loaded.refused.contains(QStringLiteral("pw")));
    }

    /// Saving never writes through a link (nor changes the mode of its target) and never blocks on
    /// or writes into a FIFO; the file stays as it was and the reason is given.
    void savingRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a symbolic link to a file") << false;
        QTest::newRow("a FIFO") << true;
    }
    void savingRefusesWhatIsNotARegularFile()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kPublishCfgName));
        const QString target = dir.filePath(QStringLiteral("someone-elses.txt"));
        if (fifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            writeFile(target, "token\n");
            // The target gets 0644, so the later check shows its mode was left alone rather than
            // narrowed to 0600 through the link.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
            QVERIFY(QFile::link(target, path));
        }
        QString reason;
        // The save returns false and fills the optional reason pointer with a short phrase naming
        // the kind of file found.
        QVERIFY(!savePublishSettings(dir.path(), good(), &reason));
        QCOMPARE(reason, fifo ? QStringLiteral("It is not a regular file") : QStringLiteral("It is a symbolic link"));
        if (!fifo) {
            QCOMPARE(readFile(target), QByteArray("token\n"));
            QCOMPARE(fileMode(target), 0644);
            QVERIFY(QFileInfo(path).isSymLink());
        }
        // System and Hidden make the listing include the FIFO and the link. One entry for a FIFO,
        // or two (link and target), means no temporary or replacement file was left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), fifo ? 1 : 2);
    }

    /// What the dialog warns of: credentials in clear to another computer, a port that does not
    /// match the TLS choice.
    void warnings_data()
    {
        QTest::addColumn<PublishSettings>("settings");
        QTest::addColumn<QStringList>("warnings");
        const QString clear = QStringLiteral("The user name and password would go to %1 unencrypted: tick TLS, or use "
                                             "a broker on this computer.");
        const QString tlsOnPlain = QStringLiteral("Port 1883 is a broker's plain port; brokers take TLS on port 8883.");
        const QString plainOnTls = QStringLiteral("Port 8883 is a broker's TLS port: tick TLS, or use port 1883.");
        PublishSettings s = good();
        QTest::newRow("no credentials") << s << QStringList();
        s.UserName = QStringLiteral("line1");
        // A user name alone gives no warning; the clear-text warning needs a password as well.
        QTest::newRow("a user name alone") << s << QStringList();
        s.Password = QStringLiteral("pw");
        QTest::newRow("password to a remote host in clear")
            << s << QStringList{clear.arg(QStringLiteral("broker.plant"))};
        s.Host = QStringLiteral("10.0.0.7");
        QTest::newRow("password to a remote address in clear")
            << s << QStringList{clear.arg(QStringLiteral("10.0.0.7"))};
        // Hosts counted as this computer: localhost in any case, any 127.x.x.x address, ::1, and
        // names under .localhost. None of them gives the clear-text warning.
        for (const char* local : {"localhost", "LOCALHOST", "127.0.0.1", "127.3.4.5", "::1", "plc.localhost"}) {
            s.Host = QString::fromLatin1(local);
            QTest::newRow(qPrintable(QStringLiteral("password to %1").arg(s.Host))) << s << QStringList();
        }
        s.Host = QStringLiteral("broker.plant");
        s.Tls = true;
        QTest::newRow("TLS on port 1883") << s << QStringList{tlsOnPlain};
        s.Port = 8883;
        QTest::newRow("TLS on port 8883") << s << QStringList();
        s.Tls = false;
        // Both warnings appear, credentials first and then the port mismatch. The QStringList
        // compare checks this order.
        QTest::newRow("password in clear on port 8883")
            << s << QStringList{clear.arg(QStringLiteral("broker.plant")), plainOnTls};
        s.Enabled = false;
        // With publishing off no warning is given, although these fields would give two.
        QTest::newRow("off") << s << QStringList();
    }
    void warnings()
    {
        QFETCH(PublishSettings, settings);
        QFETCH(QStringList, warnings);
        QCOMPARE(publishSettingsWarnings(settings), warnings);
    }
};

QTEST_GUILESS_MAIN(tst_PublishSettings)
#include "tst_PublishSettings.moc"
