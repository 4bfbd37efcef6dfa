#include "link/LinkSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_LinkSettings : public QObject {
    Q_OBJECT
    static void writeCfg(const QTemporaryDir& dir, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QStringLiteral("Comm.CFG")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void loadFallsBackToAllDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two lines") << QByteArray("COM3\r\n4800\r\n");
        QTest::newRow("six lines") << QByteArray("COM3\r\n4800\r\nE\r\n7\r\n2\r\nSUM\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4);
        QTest::newRow("huge") << QByteArray(3 << 20, '\n');
    }
    void loadFallsBackToAllDefaults()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        writeCfg(dir, bytes);
        QCOMPARE(LoadLinkSettings(dir.path()), LinkSettings{});
        QCOMPARE(QFile(dir.filePath(QStringLiteral("Comm.CFG"))).size(), qint64(bytes.size())); // left as it was
    }

    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const LinkSettings s = LoadLinkSettings(dir.path());
        QCOMPARE(s, LinkSettings{});
        QCOMPARE(s.PortSettingsText(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(s.ChecksumLength(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Comm.CFG")))); // nothing written
    }

    void saveWritesSevenCrLfLinesAndLoadsBack()
    {
        QTemporaryDir dir;
        const LinkSettings s{"COM12", "2400", "E", "7", "2", "SUM", "ON"};
        QVERIFY(SaveLinkSettings(dir.path(), s));
        QFile f(dir.filePath(QStringLiteral("Comm.CFG")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("COM12\r\n2400\r\nE\r\n7\r\n2\r\nSUM\r\nON\r\n"));
        QCOMPARE(LoadLinkSettings(dir.path()), s);
        QCOMPARE(s.PortSettingsText(), QStringLiteral("2400,E,7,2"));
    }

    void extraLinesAreIgnored()
    {
        QTemporaryDir dir;
        writeCfg(dir, "/dev/ttyUSB0\r\n1200\r\nO\r\n8\r\n1\r\nSTD\r\nOFF\r\nextra\r\n");
        const LinkSettings s = LoadLinkSettings(dir.path());
        QCOMPARE(s.Port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(s.RtsControl, QStringLiteral("OFF"));
    }

    void checksumLength_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("length");
        QTest::newRow("STD") << "STD" << 0;
        QTest::newRow("SUM") << "SUM" << 2;
        QTest::newRow("typed std") << "std" << 2;
        QTest::newRow("empty") << "" << 2;
    }
    void checksumLength()
    {
        QFETCH(QString, protocol);
        QFETCH(int, length);
        LinkSettings s;
        s.Protocol = protocol;
        QCOMPARE(s.ChecksumLength(), length);
    }

    void devicePaths_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("COM12") << "COM12"
                               << "/dev/ttyS11";
        QTest::newRow("COM 3 with blank") << "COM 3"
                                          << "/dev/ttyS2";
        QTest::newRow("usb path") << "/dev/ttyUSB0"
                                  << "/dev/ttyUSB0";
        QTest::newRow("pty path") << "/tmp/meters.pty"
                                  << "/tmp/meters.pty";
        QTest::newRow("COM0") << "COM0"
                              << "";
        QTest::newRow("junk") << "XYZ"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void devicePaths()
    {
        QFETCH(QString, port);
        QFETCH(QString, device);
        QCOMPARE(DevicePathForPort(port), device);
    }
};

QTEST_GUILESS_MAIN(tst_LinkSettings)
#include "tst_LinkSettings.moc"
