/*
 * Tests the data-save settings stored as eight CRLF lines in CFG/SaveData.INI: save flag,
 * interval, unit, folder, file name, by-day flag, day-start hour and minute. Loading falls back to
 * the defaults on any failure and never writes the file. It creates the save folder one level deep
 * and reads numeric lines with rounding. The tests also cover interval seconds, saving and
 * reloading the text form, the text the dialog starts from, and clamping of the typed interval.
 * Folders builds a temporary root holding a CFG folder and a prog folder, whose path the defaults
 * take.
 */
#include "logging/LogSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_LogSettings : public QObject {
    Q_OBJECT

    struct Folders {
        // QTemporaryDir removes the root and everything under it when the fixture is destroyed.
        QTemporaryDir root;
        QString cfg() const { return root.filePath(QStringLiteral("CFG")); }
        QString program() const { return root.filePath(QStringLiteral("prog")); }
        QString ini() const { return root.filePath(QStringLiteral("CFG/SaveData.INI")); }
        Folders()
        {
            QDir().mkpath(cfg());
            QDir().mkpath(program());
        }
        // Writing anything less than all the bytes stops the run, so a test never runs on a
        // partial fixture.
        void write(const QByteArray& bytes) const
        {
            QFile f(ini());
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write fixture");
        }
        // Gives an empty array when the file cannot be opened.
        QByteArray read() const
        {
            QFile f(ini());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
    };

    // Joins with CRLF and ends with one more, so {"a", "b"} gives "a\r\nb\r\n".
    static QByteArray lines(const QStringList& l)
    {
        return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }

private Q_SLOTS:
    // Five or seven lines are too few. "FILE" is a regular file, so FILE/sub cannot be made. Only
    // one missing folder level is created, and an empty folder line also fails.
    void defaultsOnAnyFailure_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "<none>" = no file
        QTest::newRow("missing") << QByteArray("<none>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("five lines") << lines({"Yes", "5", "sec", "@F", "PLANT"});
        QTest::newRow("seven lines") << lines({"Yes", "5", "sec", "@F", "PLANT", "0", "0"});
        // The fields read before the failure must not survive it.
        QTest::newRow("folder under a file") << lines({"Yes", "5", "sec", "@FILE/sub", "PLANT", "0", "7", "30"});
        QTest::newRow("two levels missing") << lines({"Yes", "5", "sec", "@F/a/b", "PLANT", "0", "7", "30"});
        QTest::newRow("empty folder") << lines({"Yes", "5", "sec", "", "PLANT", "0", "7", "30"});
    }
    void defaultsOnAnyFailure()
    {
        QFETCH(QByteArray, bytes);
        Folders f;
        QFile blocker(f.root.filePath(QStringLiteral("FILE")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        bytes.replace("@", QByteArray(f.root.path().toUtf8() + "/"));
        if (bytes != "<none>")
            f.write(bytes);
        // The program folder is removed so the test can check that loading the defaults creates it
        // again.
        QDir(f.program()).removeRecursively(); // the default folder is created when missing

        const LogSettings s = loadLogSettings(f.cfg(), f.program());

        // The defaults are not saving, a 60-second interval, file name VZ3 and by-day files, with
        // saving not allowed.
        QCOMPARE(s, LogSettings::defaults(f.program()));
        QCOMPARE(s.SaveEnabled, QStringLiteral("No"));
        QCOMPARE(s.intervalSeconds(), qint64(60));
        QCOMPARE(s.FileName, QStringLiteral("VZ3"));
        QVERIFY(s.SaveByDay);
        QVERIFY(!s.savingAllowed());
        QVERIFY(QFileInfo(f.program()).isDir());
        QCOMPARE(QFile::exists(f.ini()), bytes != "<none>"); // defaults are never written
        if (bytes != "<none>")
            QCOMPARE(f.read(), bytes);
    }

    // A full eight-line file with by-day 0 and day start 0:00 allows saving every five seconds.
    // Its missing LOG folder is created.
    void exampleFileAllowsSavingEveryFiveSeconds()
    {
        Folders f;
        const QString log = f.root.filePath(QStringLiteral("LOG"));
        f.write(lines({"Yes", "5", "sec", log, "PLANT", "0", "0", "0"}));

        const LogSettings s = loadLogSettings(f.cfg(), f.program());

        QVERIFY(s.savingAllowed());
        QCOMPARE(s.intervalSeconds(), qint64(5));
        QCOMPARE(s.SaveFolder, log);
        QCOMPARE(s.FileName, QStringLiteral("PLANT"));
        QVERIFY(!s.SaveByDay);
        QCOMPARE(s.DayStartHour, 0);
        QCOMPARE(s.DayStartMinute, 0);
        QVERIFY(QFileInfo(log).isDir()); // created, one level
    }

    void linesAreReadAsNumbers_data()
    {
        QTest::addColumn<QString>("line6");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<bool>("byDay");
        QTest::addColumn<int>("wholeInterval");
        QTest::addColumn<int>("wholeHour");
        QTest::newRow("ticked") << "1"
                                << "5"
                                << "8" << true << 5 << 8;
        QTest::newRow("two is not ticked") << "2"
                                           << "5"
                                           << "8" << false << 5 << 8;
        QTest::newRow("zero") << "0"
                              << "5"
                              << "8" << false << 5 << 8;
        QTest::newRow("blank before one") << " 1"
                                          << " 7"
                                          << " 9" << true << 7 << 9;
        QTest::newRow("halves go to even") << "1"
                                           << "2.5"
                                           << "7.5" << true << 2 << 8;
        QTest::newRow("no number is 0") << "x"
                                        << "abc"
                                        << "" << false << 0 << 0;
    }
    void linesAreReadAsNumbers()
    {
        QFETCH(QString, line6);
        QFETCH(QString, interval);
        QFETCH(QString, hour);
        QFETCH(bool, byDay);
        QFETCH(int, wholeInterval);
        QFETCH(int, wholeHour);
        Folders f;
        // The unit is "min", and the minute line is always 30, so only the varied lines change.
        f.write(lines({"Yes", interval, "min", f.program(), "VZ3", line6, hour, "30"}));

        const LogSettings s = loadLogSettings(f.cfg(), f.program());
        QCOMPARE(s.SaveByDay, byDay);
        QCOMPARE(s.SaveInterval, wholeInterval);
        QCOMPARE(s.DayStartHour, wholeHour);
        QCOMPARE(s.DayStartMinute, 30);

        // The text form keeps the interval exactly as written, e.g. "2.5", while the loaded
        // settings hold the rounded number.
        const auto text = readLogSettingsText(f.cfg());
        QVERIFY(text);
        QCOMPARE(text->byDate, byDay);
        QCOMPARE(text->interval, interval); // the dialog shows the text as stored
    }

    // Only lower-case "min" multiplies by 60; any other unit, even "MIN" or an empty one, counts
    // the number as seconds. The result is 64-bit, so 2147483647 minutes gives 128849018820
    // seconds without overflow.
    void intervalSeconds_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("1 min") << 1 << "min" << qint64(60);
        QTest::newRow("10 sec") << 10 << "sec" << qint64(10);
        QTest::newRow("MIN counts as seconds") << 1 << "MIN" << qint64(1);
        QTest::newRow("empty unit") << 3 << "" << qint64(3);
        QTest::newRow("huge minutes do not overflow") << 2147483647 << "min" << qint64(2147483647) * 60;
    }
    void intervalSeconds()
    {
        QFETCH(int, interval);
        QFETCH(QString, unit);
        QFETCH(qint64, seconds);
        LogSettings s;
        s.SaveInterval = interval;
        s.SaveUnit = unit;
        QCOMPARE(s.intervalSeconds(), seconds);
    }

    // byDate false is written as "0" and the text reads back equal. The stored "05" loads as 5,
    // but textOfLogSettings gives "5", so number and text do not round-trip exactly.
    void saveWritesEightCrLfLinesThatLoadBack()
    {
        Folders f;
        const QString log = f.root.filePath(QStringLiteral("LOG"));
        const LogSettingsText text{"Yes", "05", "sec", log, "PLANT", false, "8", "30"};
        QVERIFY(saveLogSettingsText(f.cfg(), text));
        QCOMPARE(f.read(), lines({"Yes", "05", "sec", log, "PLANT", "0", "8", "30"}));
        QCOMPARE(readLogSettingsText(f.cfg()), std::optional(text));

        LogSettings expected;
        expected.SaveEnabled = QStringLiteral("Yes");
        expected.SaveInterval = 5;
        expected.SaveUnit = QStringLiteral("sec");
        expected.SaveFolder = log;
        expected.FileName = QStringLiteral("PLANT");
        expected.SaveByDay = false;
        expected.DayStartHour = 8;
        expected.DayStartMinute = 30;
        QCOMPARE(logSettingsOfText(text), expected);
        QCOMPARE(loadLogSettings(f.cfg(), f.program()), expected);
        QCOMPARE(textOfLogSettings(expected).interval, QStringLiteral("5"));
    }

    // A complete file gives the dialog its text, and the folder it names is created. A three-line
    // file fails, so the text comes from the current settings, whose folder is created as well.
    void dialogStartsFromFileElseCurrentSettings()
    {
        Folders f;
        LogSettings current = LogSettings::defaults(f.program());
        current.SaveInterval = 7;
        current.SaveByDay = false;
        current.SaveFolder = f.root.filePath(QStringLiteral("MEM"));

        f.write(lines({"Yes", "5", "sec", f.root.filePath(QStringLiteral("DISK")), "PLANT", "1", "8", "30"}));
        const LogSettingsText fromFile = loadLogDialogText(f.cfg(), current);
        QCOMPARE(fromFile.save, QStringLiteral("Yes"));
        QCOMPARE(fromFile.fileName, QStringLiteral("PLANT"));
        QVERIFY(fromFile.byDate);
        QVERIFY(QFileInfo(fromFile.folder).isDir());

        f.write(lines({"Yes", "5", "sec"}));
        const LogSettingsText fromMemory = loadLogDialogText(f.cfg(), current);
        QCOMPARE(fromMemory, textOfLogSettings(current));
        QCOMPARE(fromMemory.interval, QStringLiteral("7"));
        QVERIFY(!fromMemory.byDate);
        QVERIFY(QFileInfo(current.SaveFolder).isDir());
    }

    // The interval text is kept as typed when its value lies in 1 to 60, so "05" stays. Otherwise
    // it becomes the nearer limit. "0.5" rounds to 0 and so becomes "1".
    void clampIntervalText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("0 becomes 1") << "0"
                                     << "1";
        QTest::newRow("empty becomes 1") << ""
                                         << "1";
        QTest::newRow("negative") << "-3"
                                  << "1";
        QTest::newRow("90 becomes 60") << "90"
                                       << "60";
        QTest::newRow("61") << "61"
                            << "60";
        QTest::newRow("60 stays") << "60"
                                  << "60";
        QTest::newRow("1 stays") << "1"
                                 << "1";
        QTest::newRow("typed text kept") << "05"
                                         << "05";
        QTest::newRow("0.5 rounds to 0") << "0.5"
                                         << "1";
    }
    void clampIntervalText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(::clampIntervalText(typed), kept);
    }
};

// No GUI is needed, so a core application is enough.
QTEST_GUILESS_MAIN(tst_LogSettings)
#include "tst_LogSettings.moc"
