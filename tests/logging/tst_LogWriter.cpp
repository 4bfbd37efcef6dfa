/*
 * Drives LogWriter against a hand-moved clock and a temporary plant of meters, checking when save
 * points fall, which meters get a line and what problems it reports. Each test builds a Plant and
 * fills its roster, meter data and monitoring table with addMeter. It then starts saving with
 * startStopSave(false, true) and calls SaveTick with plant.sources() while advancing the
 * ManualClock by hand. Results are read from the SaveTickResult fields, from LastSaveTime() and
 * problem(), and from the .DAT files written into the plant's temporary folder.
 */
#include "ManualClock.h"
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "logging/LogSettings.h"
#include "logging/LogWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixed start instant for every ManualClock. The expected lines show it as 2024-05-01 13:05:09,
// and save points are checked as offsets from it with addSecs.
const QDateTime kStart(QDate(2024, 5, 1), QTime(13, 5, 9));

/// The main window's records that a save tick reads, in a temporary folder.
struct Plant {
    // Folder the log files go to. QTemporaryDir removes it when the Plant is destroyed, so each
    // test starts with no files.
    QTemporaryDir dir;
    LogSettings settings;
    MeterRoster roster;
    MeterData meters;
    // Built on meters, so it must be declared after meters: members are initialised in declaration
    // order.
    MonitoringTable monitoring{meters};
    // Handed to SaveTick through sources() as the port state. Tests clear it to see a due tick
    // write nothing.
    bool portOpen = true;

    // Defaults give a 1 s cadence, saving allowed and one undated file per meter in the temporary
    // folder. Tests change single fields before the first tick.
    Plant()
    {
        settings.SaveEnabled = QStringLiteral("Yes");
        settings.SaveInterval = 1;
        settings.SaveUnit = QStringLiteral("sec");
        settings.SaveFolder = dir.path();
        settings.SaveByDay = false;
    }
    // Adds a meter as responding or not, with the given exchange state and the readings a save
    // line is built from. Tests vary only inp and npv.
    void addMeter(int address, bool responding, const QString& state, const QString& inp = QStringLiteral("3"),
                  const QString& npv = QStringLiteral("2487"))
    {
        roster.add(address, QString());
        // Responding runs parallel to the roster, so last() is the entry add() has just appended.
        roster.Responding.last() = responding;
        meters.addMeter(address);
        // meters.addMeter must run first, so that rowCount() already counts the new meter. The
        // tests then address rows 1 to n in the order meters were added, so meter 42 is row 5 in
        // oneLinePerAnsweringMeter.
        monitoring.setExchangeState(monitoring.rowCount(), state);
        const int row = monitoring.rowCount();
        monitoring.setCell(row, MonitoringTable::ColInp, inp);
        monitoring.setCell(row, MonitoringTable::ColUnit, QStringLiteral("0"));
        monitoring.setCell(row, MonitoringTable::ColNsv, QStringLiteral("2500"));
        monitoring.setCell(row, MonitoringTable::ColNpv, npv);
        monitoring.setCell(row, MonitoringTable::ColMvout, QStringLiteral("355"));
    }
    // Built afresh at each call, so changes made to settings, monitoring or portOpen between ticks
    // reach the next SaveTick.
    SaveSources sources() const { return {settings, roster, meters, portOpen}; }
    QString file(int address) const
    {
        // Path of a meter's undated file with the address padded to two digits: 1 gives VZ3_01.DAT
        // and 42 gives VZ3_42.DAT.
        return dir.filePath(QStringLiteral("VZ3_%1.DAT").arg(address, 2, 10, QChar(u'0')));
    }
    QByteArray contents(int address) const
    {
        QFile f(file(address));
        // A missing or unreadable file reads as empty, so lines() then gives 0 instead of failing
        // the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each record ends in CRLF, so counting CRLF pairs counts the lines written.
    int lines(int address) const { return int(contents(address).count("\r\n")); }
};

QString text(const std::optional<SaveProblem>& p)
{
    // Flattens a problem to folder|file|reason, or to none when absent, so QCOMPARE can print both
    // sides as plain text.
    return p ? p->folder + u'|' + p->fileName + u'|' + p->reason : QStringLiteral("none");
}

} // namespace

// QTest runs each private slot as one test, feeding it the rows of the matching _data slot.
class tst_LogWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Start and Stop are accepted only when the panel is unlocked and the port is open. Every
    // other combination is refused and leaves the state as it was.
    void startStopSave_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("unlocked, port open") << false << true << true;
        QTest::newRow("locked") << true << true << false;
        QTest::newRow("port closed") << false << false << false;
        QTest::newRow("locked, port closed") << true << false << false;
    }
    void startStopSave()
    {
        QFETCH(bool, locked);
        QFETCH(bool, portOpen);
        QFETCH(bool, accepted);
        ManualClock clock(kStart);
        LogWriter writer(clock);
        // Start and Stop follow the same rule.
        for (bool running : {false, true}) {
            if (running)
                QVERIFY(writer.startStopSave(false, true));
            QCOMPARE(writer.SavingActive(), running);
            QCOMPARE(writer.startStopSave(locked, portOpen), accepted);
            // An accepted call toggles SavingActive, and a refused one leaves it unchanged.
            QCOMPARE(writer.SavingActive(), accepted ? !running : running);
            if (accepted && !running)
                QVERIFY(writer.startStopSave(false, true)); // back to stopped for the second round
        }
    }

    void cadence_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("tickMs");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("lines");
        // The unit scales the interval, so 1 min is a 60 s cadence: ticks from 0 to 180 s meet due
        // points at 0, 60, 120 and 180.
        QTest::newRow("1 min") << 1 << "min" << 1000 << 180 << 4;  // 0, 60, 120, 180
        QTest::newRow("10 sec") << 10 << "sec" << 1000 << 30 << 4; // 0, 10, 20, 30
        // Here only the exact spelling min means minutes. MIN leaves a 1 s cadence, so the ticks
        // at 0 to 5 s give six lines.
        QTest::newRow("MIN counts as seconds") << 1 << "MIN" << 1000 << 5 << 6;
        // Ticks at 0, 5, 10, 15 and 20 s give five lines. A tick writes at most one line even when
        // several 1 s points are owed.
        QTest::newRow("1 s at 5 s ticks") << 1 << "sec" << 5000 << 20 << 5;           // one line per tick
        // The 101 ticks run from 0 to 130 s. Save points stay on multiples of 10 s from the first
        // one, so the tick at exactly 130.0 s still lands on the fourteenth point.
        QTest::newRow("late ticks do not drift") << 10 << "sec" << 1300 << 130 << 14; // drifting would give 13
    }
    void cadence()
    {
        QFETCH(int, interval);
        QFETCH(QString, unit);
        QFETCH(int, tickMs);
        QFETCH(int, seconds);
        QFETCH(int, lines);
        Plant plant;
        plant.settings.SaveInterval = interval;
        plant.settings.SaveUnit = unit;
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));

        // The bound is inclusive so a tick falls on the last second. Each tick runs before the
        // clock moves, so the first one is at start time.
        for (qint64 t = 0; t <= seconds * 1000LL; t += tickMs) {
            writer.SaveTick(plant.sources());
            clock.advance(tickMs);
        }
        QCOMPARE(plant.lines(1), lines);
    }

    void savePointMovesInFixedStepsAndCatchesUp()
    {
        Plant plant;
        plant.settings.SaveInterval = 10;
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(!writer.LastSaveTime().isValid());
        QVERIFY(writer.startStopSave(false, true));

        QVERIFY(writer.SaveTick(plant.sources()).savePoint); // no save point yet: writes at once
        QCOMPARE(writer.LastSaveTime(), kStart);
        // The tick at 10.7 s is past the point at 10 s, so it saves.
        clock.advance(10700);
        QVERIFY(writer.SaveTick(plant.sources()).savePoint);
        QCOMPARE(writer.LastSaveTime(), kStart.addSecs(10)); // not the tick's late time

        clock.advance(25000); // now start + 35.7 s: 20 and 30 are owed, one per tick
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        QCOMPARE(writer.LastSaveTime(), kStart.addSecs(30));
        // The next point is start + 40 s and the clock reads start + 35.7 s, so this tick is no
        // save point.
        QVERIFY(!writer.SaveTick(plant.sources()).savePoint);
        // Four lines, for the points at start, +10, +20 and +30 s. The last one was written at
        // 13:05:09 + 35.7 s, which the line shows as 13:05:44.
        QCOMPARE(plant.lines(1), 4);
        // Lines carry the time of writing, not the save point.
        QVERIFY(plant.contents(1).endsWith("2024-05-01\t13:05:44\t250.0\t248.7\t35.5\r\n"));
    }

    void startSaveBeginsAFreshSavePoint()
    {
        Plant plant;
        plant.settings.SaveInterval = 2;
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        QVERIFY(writer.startStopSave(false, true)); // Stop Save
        clock.advance(13000);
        QVERIFY(writer.startStopSave(false, true)); // Start Save 13 s later
        // One line at once, then the 2 s cadence from there: nothing owed from the pause.
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        QCOMPARE(writer.LastSaveTime(), kStart.addSecs(13));
        // From start + 13 s with a 2 s interval, points fall at +15 and +17 s. The second and
        // fourth one-second ticks reach them.
        for (int s = 1; s <= 4; ++s) {
            clock.advance(1000);
            QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, s % 2 == 0 ? 1 : 0);
        }
        // One line before the stop, one at the restart and two from the loop.
        QCOMPARE(plant.lines(1), 4);
    }

    void relativeFolderLiesInTheProgramFolder()
    {
        Plant plant;
        // A relative SaveFolder is resolved against sources().programDir. The folder is created
        // first because the writer reports a missing folder instead of making it, as
        // problemsAreReportedOnChange shows.
        plant.settings.SaveFolder = QStringLiteral("data");
        QVERIFY(QDir(plant.dir.path()).mkdir(QStringLiteral("data")));
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));
        SaveSources in = plant.sources();
        in.programDir = plant.dir.path();
        QCOMPARE(writer.SaveTick(in).linesWritten, 1);
        QVERIFY(QFile::exists(plant.dir.filePath(QStringLiteral("data/VZ3_01.DAT"))));
        // The file did not also land under the process's working directory.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("data/VZ3_01.DAT"))));
    }

    void portClosedMovesSavePointButWritesNothing()
    {
        Plant plant;
        plant.settings.SaveInterval = 10;
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));
        plant.portOpen = false; // closing the port keeps saving active

        // With the port closed, a due tick still counts as a save point and moves LastSaveTime,
        // but it writes no line and creates no file.
        const SaveTickResult r = writer.SaveTick(plant.sources());
        QVERIFY(r.savePoint);
        QCOMPARE(r.linesWritten, 0);
        QCOMPARE(writer.LastSaveTime(), kStart);
        QVERIFY(!QFile::exists(plant.file(1)));

        plant.portOpen = true;
        clock.advance(5000);
        // Five seconds after the point at start, the next one is not due until +10 s.
        QVERIFY(!writer.SaveTick(plant.sources()).savePoint);
        writer.portOpened(); // opening the port forgets the save point: write at once
        QVERIFY(!writer.LastSaveTime().isValid());
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        // After the reset, the next tick writes at once and starts the cadence again from +5 s.
        QCOMPARE(writer.LastSaveTime(), kStart.addSecs(5));
    }

    // The rows cover three cases: allowed but never started, started but not allowed, and started
    // with a lower-case yes, which does not count as allowed.
    void nothingWithoutPermissionOrStart_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("started");
        QTest::newRow("not started") << "Yes" << false;
        QTest::newRow("No") << "No" << true;
        QTest::newRow("yes typed in lower case") << "yes" << true;
    }
    void nothingWithoutPermissionOrStart()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, started);
        Plant plant;
        plant.settings.SaveEnabled = enabled;
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        if (started)
            QVERIFY(writer.startStopSave(false, true));
        // In each case the tick is no save point and leaves no trace, with no save time and no
        // file.
        QVERIFY(!writer.SaveTick(plant.sources()).savePoint);
        QVERIFY(!writer.LastSaveTime().isValid());
        QVERIFY(!QFile::exists(plant.file(1)));
    }

    void oneLinePerAnsweringMeter()
    {
        Plant plant;
        // Only meters 1 and 42 are both responding and OK with readings. Meter 2 is NG, 3 is not
        // responding, 4 has no state and 7 has only blank readings.
        plant.addMeter(1, true, QStringLiteral("OK"), QStringLiteral("3"));
        plant.addMeter(2, true, QStringLiteral("NG"));
        plant.addMeter(3, false, QStringLiteral("OK"));
        plant.addMeter(4, true, QString());
        plant.addMeter(42, true, QStringLiteral("OK"), QStringLiteral("30"), QStringLiteral("-5"));
        // Row 5 is meter 42, the fifth meter added.
        plant.monitoring.setCell(5, MonitoringTable::ColDpp, QStringLiteral("2"));
        // Answered the identify pass but not yet a monitoring read: nothing to write but zeros.
        plant.addMeter(7, true, QStringLiteral("OK"));
        // Blanks every reading column of row 6, meter 7, except ColComsts, which holds the
        // exchange state, as the next check confirms.
        for (int c = MonitoringTable::ColInp; c < MonitoringTable::kColumns; ++c)
            if (c != MonitoringTable::ColComsts)
                plant.monitoring.setCell(6, c, QString());
        QCOMPARE(plant.monitoring.cell(6, MonitoringTable::ColComsts), QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));

        const SaveTickResult r = writer.SaveTick(plant.sources());
        // Skipped meters count neither as written nor as failed.
        QCOMPARE(r.linesWritten, 2);
        QCOMPARE(r.linesFailed, 0);
        // With Inp 3, the raw 2500 and 2487 appear as 250.0 and 248.7 and 355 appears as 35.5.
        // Values follow the date and time, separated by tabs.
        QCOMPARE(plant.contents(1), QByteArray("2024-05-01\t13:05:09\t250.0\t248.7\t35.5\r\n"));
        // Meter 42, with Inp 30 and Dpp 2, shows the same 2500 as 25.00 and its Npv of -5 as
        // -0.05.
        QCOMPARE(plant.contents(42), QByteArray("2024-05-01\t13:05:09\t25.00\t-0.05\t35.5\r\n"));
        for (int absent : {2, 3, 4, 7})
            QVERIFY2(!QFile::exists(plant.file(absent)), qPrintable(plant.file(absent)));
    }

    void aFailedFileDoesNotStopTheOthers()
    {
        Plant plant;
        plant.addMeter(1, true, QStringLiteral("OK"));
        plant.addMeter(2, true, QStringLiteral("OK"));
        QVERIFY(QDir().mkdir(plant.file(1))); // a folder where meter 1's file should be
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));

        const SaveTickResult r = writer.SaveTick(plant.sources());
        // The failed file is counted and the tick goes on to meter 2, whose file still gets its
        // line.
        QCOMPARE(r.linesFailed, 1);
        QCOMPARE(r.linesWritten, 1);
        QCOMPARE(plant.lines(2), 1);
    }

    // The window says what the writer reports, once per change: failing (where and why), failing
    // for another reason, working again, and nothing once saving stops.
    void problemsAreReportedOnChange()
    {
        Plant plant;
        plant.addMeter(1, true, QStringLiteral("OK"));
        plant.addMeter(2, true, QStringLiteral("OK"));
        // A folder that does not exist, so every open fails with ENOENT until the test creates it.
        const QString missing = plant.dir.filePath(QStringLiteral("missing"));
        plant.settings.SaveFolder = missing;
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));
        // With a 1 s interval and the clock moved 1 s after each call, every tick is a save point.
        const auto tick = [&] {
            const SaveTickResult r = writer.SaveTick(plant.sources());
            clock.advance(1000);
            return r.problemChanged;
        };
        // The expected problem names meter 1's file even though both files fail.
        const SaveProblem noFolder{missing, QStringLiteral("VZ3_01.DAT"), qt_error_string(ENOENT)};

        QVERIFY(tick());
        QCOMPARE(text(writer.problem()), text(noFolder));
        QCOMPARE(writer.savingAgainIn(), QString());
        QVERIFY(!tick()); // said once
        QCOMPARE(text(writer.problem()), text(noFolder));

        // Creating the folder lets both files open. The problem clears and savingAgainIn names the
        // folder, and it stays set on the next unchanged tick.
        QVERIFY(QDir().mkdir(missing));
        QVERIFY(tick());
        QCOMPARE(text(writer.problem()), QStringLiteral("none"));
        QCOMPARE(writer.savingAgainIn(), missing);
        QVERIFY(!tick());
        QCOMPARE(writer.savingAgainIn(), missing);

        // Only meter 2's file fails, and for another reason.
        const QString file2 = QDir(missing).filePath(QStringLiteral("VZ3_02.DAT"));
        // Meter 2's file is replaced by a symbolic link to a path that does not exist.
        QVERIFY(QFile::remove(file2));
        QVERIFY(QFile::link(plant.dir.filePath(QStringLiteral("elsewhere")), file2));
        QVERIFY(tick());
        QCOMPARE(text(writer.problem()),
                 text(SaveProblem{missing, QStringLiteral("VZ3_02.DAT"), QStringLiteral("It is a symbolic link")}));
        QCOMPARE(writer.savingAgainIn(), QString());
        // The link target was not created, so nothing was written through the link.
        QVERIFY(!QFile::exists(plant.dir.filePath(QStringLiteral("elsewhere"))));

        // A save point with no meter to write tells nothing about the files.
        plant.monitoring.setExchangeState(1, QStringLiteral("NG"));
        plant.monitoring.setExchangeState(2, QStringLiteral("NG"));
        QVERIFY(!tick());
        QVERIFY(writer.problem().has_value());

        QVERIFY(writer.startStopSave(false, true)); // Stop Save
        // Stopping clears both the problem and savingAgainIn, and a tick while stopped reports no
        // change.
        QCOMPARE(text(writer.problem()), QStringLiteral("none"));
        QCOMPARE(writer.savingAgainIn(), QString());
        QVERIFY(!tick());

        // Saving no longer allowed while failing: nothing is due, so nothing fails.
        QVERIFY(writer.startStopSave(false, true));
        plant.monitoring.setExchangeState(2, QStringLiteral("OK"));
        // Meter 2 is written again and meets the same link, so the problem comes back as a change.
        QVERIFY(tick());
        QVERIFY(writer.problem().has_value());
        plant.settings.SaveEnabled = QStringLiteral("No");
        // Disallowing saving is itself reported as a change, and the problem is dropped without
        // any file being tried.
        QVERIFY(tick());
        QCOMPARE(text(writer.problem()), QStringLiteral("none"));
        QCOMPARE(writer.savingAgainIn(), QString());
    }

    void dailyFilesFollowTheDayChangeTime()
    {
        Plant plant;
        plant.settings.SaveByDay = true;
        // The day starts at 08:30, so 08:29:59 on 1 May still writes to 30 April's file. The tick
        // one second later, at 08:30:00, writes to 1 May's file.
        plant.settings.DayStartHour = 8;
        plant.settings.DayStartMinute = 30;
        plant.addMeter(5, true, QStringLiteral("OK"));
        ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 29, 59)));
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        clock.advance(1000);
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        // Daily names add _YYYYMMDD after the padded address.
        QVERIFY(QFile::exists(plant.dir.filePath(QStringLiteral("VZ3_05_20240430.DAT"))));
        QVERIFY(QFile::exists(plant.dir.filePath(QStringLiteral("VZ3_05_20240501.DAT"))));
    }

    void clockSetBackDoesNotSilenceTheLog()
    {
        Plant plant;
        plant.settings.SaveInterval = 10;
        plant.addMeter(1, true, QStringLiteral("OK"));
        ManualClock clock(kStart);
        LogWriter writer(clock);
        QVERIFY(writer.startStopSave(false, true));
        QVERIFY(writer.SaveTick(plant.sources()).savePoint);

        // With the clock set back an hour, the tick writes at once and LastSaveTime follows the
        // clock back instead of waiting for start + 10 s.
        clock.setDateTime(kStart.addSecs(-3600));
        QCOMPARE(writer.SaveTick(plant.sources()).linesWritten, 1);
        QCOMPARE(writer.LastSaveTime(), kStart.addSecs(-3600));
    }
};

// Runs the slots under a QCoreApplication, since LogWriter needs no widgets.
QTEST_GUILESS_MAIN(tst_LogWriter)
#include "tst_LogWriter.moc"
