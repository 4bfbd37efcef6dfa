/*
 * Tests for the link settings. They cover loading and saving the seven-line Comm.CFG in a
 * temporary folder, the checksum length derived from the protocol, and the mapping from port names
 * to device paths. They also cover the wire line, meaning baud and bits per character, as read
 * from the settings texts. Short, empty, binary and huge files all load as a default-constructed
 * LinkSettings, and loading never writes or changes the file.
 */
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
        // Two lines and six lines are both short of the seven fields. In both cases no field is
        // taken, and the result equals a default LinkSettings.
        QTest::newRow("two lines") << QByteArray("COM3\r\n4800\r\n");
        QTest::newRow("six lines") << QByteArray("COM3\r\n4800\r\nE\r\n7\r\n2\r\nSUM\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4);
        // 3 << 20 is 3 MiB of newline bytes.
        QTest::newRow("huge") << QByteArray(3 << 20, '\n');
    }
    void loadFallsBackToAllDefaults()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        writeCfg(dir, bytes);
        QCOMPARE(LoadLinkSettings(dir.path()), LinkSettings{});
        // Loading must not rewrite or trim the file: its size stays as written.
        QCOMPARE(QFile(dir.filePath(QStringLiteral("Comm.CFG"))).size(), qint64(bytes.size())); // left as it was
    }

    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const LinkSettings s = LoadLinkSettings(dir.path());
        QCOMPARE(s, LinkSettings{});
        // Defaults give the port text 9600,N,8,1 and a checksum length of 0.
        QCOMPARE(s.portSettingsText(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(s.ChecksumLength(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Comm.CFG")))); // nothing written
    }

    void saveWritesSevenCrLfLinesAndLoadsBack()
    {
        QTemporaryDir dir;
        const LinkSettings s{"COM12", "2400", "E", "7", "2", "SUM", "ON"};
        QVERIFY(saveLinkSettings(dir.path(), s));
        QFile f(dir.filePath(QStringLiteral("Comm.CFG")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each of the seven fields is written on its own line ending in CR LF, the last line
        // included.
        QCOMPARE(f.readAll(), QByteArray("COM12\r\n2400\r\nE\r\n7\r\n2\r\nSUM\r\nON\r\n"));
        QCOMPARE(LoadLinkSettings(dir.path()), s);
        QCOMPARE(s.portSettingsText(), QStringLiteral("2400,E,7,2"));
    }

    void extraLinesAreIgnored()
    {
        QTemporaryDir dir;
        // An eighth line is not an error; the first seven lines are read as usual.
        writeCfg(dir, "/dev/ttyUSB0\r\n1200\r\nO\r\n8\r\n1\r\nSTD\r\nOFF\r\nextra\r\n");
        const LinkSettings s = LoadLinkSettings(dir.path());
        QCOMPARE(s.Port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(s.RtsControl, QStringLiteral("OFF"));
    }

    void checksumLength_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("length");
        // Only the exact text STD gives no checksum. Any other text, including lower-case std and
        // the empty string, gives two checksum characters.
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
        // COMn maps to /dev/ttyS(n - 1), so COM12 becomes /dev/ttyS11, and a blank after COM is
        // accepted.
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("COM12") << "COM12"
                               << "/dev/ttyS11";
        QTest::newRow("COM 3 with blank") << "COM 3"
                                          << "/dev/ttyS2";
        // A name that is already a path is returned unchanged.
        QTest::newRow("usb path") << "/dev/ttyUSB0"
                                  << "/dev/ttyUSB0";
        QTest::newRow("pty path") << "/tmp/meters.pty"
                                  << "/tmp/meters.pty";
        // COM0, names not of the COMn form, and the empty name all give an empty path.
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
        QCOMPARE(devicePathForPort(port), device);
    }

    /// The line the port runs at, read from the settings texts as the port adapter reads them.
    void wireLine_data()
    {
        QTest::addColumn<QString>("text"); // baud, parity, data bits, stop bits
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bits");
        // characterBits adds start, data, parity and stop bits: 1 + 8 + 0 + 1 = 10 for 9600,N,8,1,
        // and 1 + 7 + 1 + 2 = 11 for 1200,E,7,2.
        QTest::newRow("9600,N,8,1") << "9600,N,8,1" << 9600 << 10;
        QTest::newRow("1200,E,7,2") << "1200,E,7,2" << 1200 << 11;
        // Parity is read without regard to case or surrounding blanks, so " o " counts as a parity
        // bit: 1 + 8 + 1 + 1 = 11.
        QTest::newRow("lower-case odd parity") << "19200, o ,8,1" << 19200 << 11;
        // Data bits other than 7 count as 8, and stop bits other than 2 count as 1, so 4800,N,6,3
        // gives 1 + 8 + 0 + 1 = 10.
        QTest::newRow("7 and 2 only when they say so") << "4800,N,6,3" << 4800 << 10;
        // A baud that does not parse, or is 0, leaves the rate at 9600. Parity M adds no bit here,
        // giving 10.
        QTest::newRow("no baud keeps the port's 9600") << "x,N,8,1" << 9600 << 10;
        QTest::newRow("baud 0") << "0,M,8,1" << 9600 << 10;
    }
    void wireLine()
    {
        QFETCH(QString, text);
        QFETCH(int, baud);
        QFETCH(int, bits);
        // The row text is split at commas into the four fields; blanks are kept, which the
        // odd-parity row relies on.
        const QStringList p = text.split(u',');
        LinkSettings s;
        s.Baudrate = p[0];
        s.ParityBit = p[1];
        s.DataBit = p[2];
        s.StopBit = p[3];
        QCOMPARE(s.wireLine().baudRate, baud);
        QCOMPARE(s.wireLine().characterBits, bits);
    }
};

QTEST_GUILESS_MAIN(tst_LinkSettings)
#include "tst_LinkSettings.moc"
