/*
 * Tests DataFile. It builds each meter's data file name, formats one reading as a tab-separated
 * CRLF line, and appends lines so that a file never keeps a partial one. The cases cover: file
 * names with and without a file per day, including where the day-change time falls; scaling of the
 * readings by input type and decimal point; creation on first append; failed writes leaving
 * nothing behind; refusal of links, FIFOs and devices; short writes cut back; and a half line at
 * the end of a file trimmed before appending. Readings are taken from a MonitoringTable row filled
 * through setCell.
 */
#include "link/MonitoringTable.h"
#include "logging/DataFile.h"
#include "logging/LogSettings.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file whose writes stop half-way, as on a disk that fills during the write.
class ShortWriteFile final : public QFile {
public:
    using QFile::QFile;

protected:
    // Passes on only half of each buffer and reports that count. A 40-byte line thus writes 20
    // bytes, and appendWhole sees a short write.
    qint64 writeData(const char* data, qint64 len) override { return QFile::writeData(data, len / 2); }
};

// One fixed time for every line, so expected output can be written as literal text.
const QDateTime kExampleTime(QDate(2024, 5, 1), QTime(13, 5, 9));

} // namespace

class tst_DataFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With per-day files, a line belongs to the day that began at the day-start time. So with
    // 08:30, a reading at 08:29:59 goes to the previous day's file and one at 08:30:00 to the same
    // day's. Addresses are padded to two digits: 7 gives "07".
    void dataFileName_data()
    {
        QTest::addColumn<bool>("byDay");
        QTest::addColumn<QString>("dayStart"); // "HH:MM"
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("address");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("path");
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0));
        QTest::newRow("single file") << false << "23:59"
                                     << "/log" << 1 << noon << "/log/VZ3_01.DAT";
        QTest::newRow("meter 99") << false << "00:00"
                                  << "/log" << 99 << noon << "/log/VZ3_99.DAT";
        // The folder text is used as stored, so a trailing slash gives a double slash.
        QTest::newRow("folder kept as stored") << false << "00:00"
                                               << "/log/" << 7 << noon << "/log//VZ3_07.DAT";
        QTest::newRow("00:00 at midnight")
            << true << "00:00"
            << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(0, 0)) << "/log/VZ3_01_20240501.DAT";
        QTest::newRow("00:00 before midnight")
            << true << "00:00"
            << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59)) << "/log/VZ3_01_20240501.DAT";
        QTest::newRow("08:30 at 07:59:59")
            << true << "08:30"
            << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(7, 59, 59)) << "/log/VZ3_01_20240430.DAT";
        QTest::newRow("08:30 at 08:29:59")
            << true << "08:30"
            << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(8, 29, 59)) << "/log/VZ3_01_20240430.DAT";
        QTest::newRow("08:30 at 08:30:00")
            << true << "08:30"
            << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(8, 30)) << "/log/VZ3_01_20240501.DAT";
        // With 23:59, noon is before the day start, so the line goes to the previous day's file.
        QTest::newRow("23:59 at 12:00") << true << "23:59"
                                        << "/log" << 12 << noon << "/log/VZ3_12_20240430.DAT";
        // At 05:00 with a 06:00 start, the previous day lies in the previous year.
        QTest::newRow("across the new year")
            << true << "06:00"
            << "/log" << 1 << QDateTime(QDate(2024, 1, 1), QTime(5, 0)) << "/log/VZ3_01_20231231.DAT";
        // The day-change time is compared as text, so an hour past 23 keeps every line in yesterday's file.
        QTest::newRow("hour 24") << true << "24:00"
                                 << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59))
                                 << "/log/VZ3_01_20240430.DAT";
        // As text, "-1:00" sorts before every real time, so even midnight counts as after the day
        // start and stays in the same day.
        QTest::newRow("negative hour") << true << "-1:00"
                                       << "/log" << 1 << QDateTime(QDate(2024, 5, 1), QTime(0, 0))
                                       << "/log/VZ3_01_20240501.DAT";
    }
    void dataFileName()
    {
        QFETCH(bool, byDay);
        QFETCH(QString, dayStart);
        QFETCH(QString, folder);
        QFETCH(int, address);
        QFETCH(QDateTime, now);
        QFETCH(QString, path);
        LogSettings s;
        s.SaveFolder = folder;
        s.SaveByDay = byDay;
        // Splits "HH:MM" at the colon. toInt() turns "24" into 24 and "-1" into -1 without any
        // range check here.
        s.DayStartHour = dayStart.section(u':', 0, 0).toInt();
        s.DayStartMinute = dayStart.section(u':', 1, 1).toInt();
        QCOMPARE(DataFile::DataFileName(s, address, now), path);
    }

    // Columns are INP, UNIT, DP-P, NSV, NPV, MVOUT. With INP 3, SV and PV get one decimal (2500
    // becomes 250.0). With INP 7 they get none. With INP 30 and DP-P 2 they get two (100 becomes
    // 1.00, -5 becomes -0.05). MV always gets one decimal (355 becomes 35.5), and non-numeric
    // cells count as 0.
    void dataLine_data()
    {
        QTest::addColumn<QStringList>("cells"); // INP, UNIT, DP-P, NSV, NPV, MVOUT
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("one decimal") << QStringList{"3", "0", "0", "2500", "2487", "355"}
                                     << QByteArray("2024-05-01\t13:05:09\t250.0\t248.7\t35.5\r\n");
        QTest::newRow("no decimals") << QStringList{"7", "0", "0", "2500", "2487", "355"}
                                     << QByteArray("2024-05-01\t13:05:09\t2500\t2487\t35.5\r\n");
        QTest::newRow("INP 30 DP-P 2") << QStringList{"30", "0", "2", "100", "-5", "0"}
                                       << QByteArray("2024-05-01\t13:05:09\t1.00\t-0.05\t0.0\r\n");
        QTest::newRow("negative MV") << QStringList{"7", "0", "0", "-12", "0", "-50"}
                                     << QByteArray("2024-05-01\t13:05:09\t-12\t0\t-5.0\r\n");
        QTest::newRow("non-numeric cells")
            << QStringList{"3", "0", "0", "", "ERR", "x"} << QByteArray("2024-05-01\t13:05:09\t0.0\t0.0\t0.0\r\n");
    }
    void dataLine()
    {
        QFETCH(QStringList, cells);
        QFETCH(QByteArray, line);
        // One row is added and filled at table row 1. The reading is then taken as the first
        // meter's.
        MonitoringTable table;
        table.addRow(7);
        const int columns[] = {MonitoringTable::ColInp, MonitoringTable::ColUnit, MonitoringTable::ColDpp,
                               MonitoringTable::ColNsv, MonitoringTable::ColNpv,  MonitoringTable::ColMvout};
        for (int k = 0; k < 6; ++k)
            table.setCell(1, columns[k], cells[k]);
        QCOMPARE(DataFile::dataLine(table.meters().at(0).reading, kExampleTime), line);
    }

    // The first call creates the file and the second, five seconds later, appends to it. Both
    // lines appear in order.
    void writeDataLineAppendsAndCreates()
    {
        QTemporaryDir dir;
        MonitoringTable table;
        table.addRow(7);
        table.setCell(1, MonitoringTable::ColInp, QStringLiteral("3"));
        table.setCell(1, MonitoringTable::ColNsv, QStringLiteral("2500"));
        table.setCell(1, MonitoringTable::ColNpv, QStringLiteral("2487"));
        table.setCell(1, MonitoringTable::ColMvout, QStringLiteral("355"));
        const QString path = dir.filePath(QStringLiteral("VZ3_07.DAT"));

        QVERIFY(DataFile::WriteDataLine(path, table.meters().at(0).reading, kExampleTime));
        QVERIFY(DataFile::WriteDataLine(path, table.meters().at(0).reading, kExampleTime.addSecs(5)));
        QCOMPARE(readFile(path),
                 QByteArray("2024-05-01\t13:05:09\t250.0\t248.7\t35.5\r\n"
                            "2024-05-01\t13:05:14\t250.0\t248.7\t35.5\r\n"));
    }

    void failedWriteLeavesNoLine_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("missing folder") << "missing/VZ3_01.DAT";
        QTest::newRow("path is a folder") << "folder";
    }
    void failedWriteLeavesNoLine()
    {
        QFETCH(QString, where);
        QTemporaryDir dir;
        // A real folder named "folder" makes the second case's path a directory.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        MonitoringTable table;
        table.addRow(1);
        const QString path = dir.filePath(where);
        QVERIFY(!DataFile::WriteDataLine(path, table.meters().at(0).reading, kExampleTime));
        // A failed write must not create the missing parent folder either.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    }

    // A link, FIFO or device under a data file's name: nothing is appended to what it leads to and
    // nothing of it is cut, even where its end looks like half a line; a FIFO does not hold us.
    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to a token") << "link"
                                         << "It is a symbolic link";
        QTest::newRow("link to nowhere") << "dangling"
                                         << "It is a symbolic link";
        QTest::newRow("fifo") << "fifo"
                              << "It is not a regular file";
    }
    // A token file with owner-only permissions sits behind the data file's name as a link target,
    // or the name is a dangling link or a FIFO. The write must fail with the given reason. The
    // token must stay byte for byte, no file may appear at the link target, and the path must
    // still not be a regular file.
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString token = dir.filePath(QStringLiteral("token"));
        // The token ends in text shaped like the start of a data line, so following the link and
        // trimming a half line would change it.
        const QByteArray secret("secret\r\n2024-05-01\t13:0");
        writeFile(token, secret);
        QVERIFY(QFile::setPermissions(token, QFile::ReadOwner | QFile::WriteOwner));
        const QString path = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        if (kind == u"link")
            QVERIFY(QFile::link(token, path));
        else if (kind == u"dangling")
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("new")), path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        MonitoringTable table;
        table.addRow(1);
        QString why;
        // If opening the FIFO were to block, SIGALRM ends the test process after 20 seconds
        // instead of hanging. alarm(0) cancels the timer once the call has returned.
        alarm(20);
        QVERIFY(!DataFile::WriteDataLine(path, table.meters().at(0).reading, kExampleTime, true, &why));
        alarm(0);
        QCOMPARE(why, reason);
        QCOMPARE(readFile(token), secret);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("new"))));
        QVERIFY(QFileInfo(path).isSymLink() || !QFileInfo(path).isFile());
    }

    // Writes to /dev/full fail for lack of space. The test is skipped where the device does not
    // exist.
    void deviceIsNeverWritten()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        MonitoringTable table;
        table.addRow(1);
        QString why;
        QVERIFY(!DataFile::WriteDataLine(QStringLiteral("/dev/full"), table.meters().at(0).reading, kExampleTime, true,
                                         &why));
        QCOMPARE(why, QStringLiteral("It is not a regular file")); // a device is never written
        QVERIFY(QFile::exists(QStringLiteral("/dev/full")));       // a failed write removes only what it created
    }

    // After a short append, the file must be closed and cut back to its earlier bytes. A following
    // normal append then lands right after them. A new file whose first line did not go through
    // must be removed.
    void shortWriteIsCutBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        const QByteArray earlier("2024-05-01\t13:05:04\t250.0\t248.7\t35.5\r\n");
        writeFile(path, earlier);

        ShortWriteFile file(path);
        QVERIFY(!DataFile::appendWhole(file, "2024-05-01\t13:05:09\t250.0\t248.7\t35.5\r\n"));
        QVERIFY(!file.isOpen());
        QCOMPARE(readFile(path), earlier);

        QFile whole(path);
        QVERIFY(DataFile::appendWhole(whole, "next\r\n"));
        QCOMPARE(readFile(path), earlier + "next\r\n");

        // A file whose first line did not go through is not left behind empty.
        const QString fresh = dir.filePath(QStringLiteral("VZ3_02.DAT"));
        ShortWriteFile first(fresh);
        QVERIFY(!DataFile::appendWhole(first, earlier));
        QVERIFY(!QFile::exists(fresh));
    }

    // A crash or power cut during an append can leave part of a line at the end of the file.
    void halfLineLeftByACrashIsCutOff_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray whole("2024-05-01\t13:05:04\t250.0\t248.7\t35.5\r\n");
        const QByteArray foreign(200, 'x');
        QTest::newRow("whole lines") << whole << whole;
        QTest::newRow("half line after whole ones") << whole + whole.left(17) << whole;
        QTest::newRow("CR of the line end only") << whole + whole.chopped(1) << whole;
        // Nine bytes of a line and nothing else: the file is emptied and then gets only the new
        // line.
        QTest::newRow("nothing but a half line") << whole.left(9) << QByteArray();
        QTest::newRow("NULs of a lost block") << whole + QByteArray(40, '\0') << whole;
        // 200 bytes without a line end do not look like one of our lines, so they are kept.
        QTest::newRow("long text without line end is not ours") << foreign << foreign;
        const QByteArray token("owner only\r\nsecret-token");
        QTest::newRow("short text of another kind is not ours") << token << token;
        // A line of ours with a non-numeric field does not match our pattern, so it is not
        // trimmed.
        QTest::newRow("line of ours gone wrong is not ours")
            << whole + "2024-05-01\t13:05:09\t250.0\tx" << whole + "2024-05-01\t13:05:09\t250.0\tx";
        QTest::newRow("half line with NULs after it") << whole + whole.left(20) + QByteArray(8, '\0') << whole;
    }
    // Each fixture is written, then "next\r\n" is appended once with the end check and once with
    // it turned off by the false argument.
    void halfLineLeftByACrashIsCutOff()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        writeFile(path, before);
        QFile file(path);
        QVERIFY(DataFile::appendWhole(file, "next\r\n"));
        QCOMPARE(readFile(path), kept + "next\r\n");

        // A writer whose own last append went through knows the end is whole and does not look.
        writeFile(path, before);
        QVERIFY(DataFile::appendWhole(file, "next\r\n", false));
        QCOMPARE(readFile(path), before + "next\r\n");
    }
};

// No GUI is needed, so a core application is enough.
QTEST_GUILESS_MAIN(tst_DataFile)
#include "tst_DataFile.moc"
