// The disk under the program misbehaves: the data folder fills up or turns read-only while saving,
// the CFG folder turns read-only, settings files are cut short, binary or huge.
#include "CrashWork.h"
#include "DiskFaults.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "link/LinkSettings.h"
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "logging/LogSettings.h"
#include "logging/LogWriter.h"
#include "monitor/TrendSampler.h"
#include "shared/ProgramFolder.h"
#include "shell/LockSettings.h"
#include "shell/PasswordFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRounds = 1000;

/// Three answering meters saving every second into folder.
struct Saving : CrashWork::SavingPlant {
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(6, 0, 0))};
    LogWriter writer{clock};
    qint64 written = 0;
    qint64 failed = 0;

    explicit Saving(const QString& folder)
        : SavingPlant(folder)
    {
        for (int m = 1; m <= 3; ++m)
            addMeter(m);
        writer.startStopSave(false, true);
    }
    /// Save ticks one second apart; the lines written and failed in them.
    QPair<qint64, qint64> ticks(int n)
    {
        qint64 w = 0;
        qint64 f = 0;
        for (int i = 0; i < n; ++i) {
            const SaveTickResult r = writer.SaveTick({settings, roster, meters, true});
            w += r.linesWritten;
            f += r.linesFailed;
            clock.advance(1000);
        }
        written += w;
        failed += f;
        return {w, f};
    }
};

QByteArray hugeLines(qint64 bytes)
{
    QByteArray b;
    while (b.size() < bytes)
        b += "O\tFurnace\r\n";
    return b;
}

QByteArray binary(int size)
{
    QRandomGenerator random(17);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = char(random.bounded(256));
    return b;
}

} // namespace

class tst_FileFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataFolderFillsWhileSaving()
    {
        QTemporaryDir dir;
        FillableDisk disk(dir.filePath(QStringLiteral("data")));
        Saving s(dir.filePath(QStringLiteral("data")));
        QCOMPARE(s.ticks(5), qMakePair(qint64(15), qint64(0)));

        disk.fill();
        // A meter that starts answering now gets no file: its first line cannot be written, and an
        // empty file would pass for one that was saved.
        s.addMeter(4);
        // On a tmpfs a file still grows inside its last page; enough ticks reach every page's end,
        // where a line would be cut in two.
        const auto whileFull = s.ticks(disk.isTmpfs() ? 200 : 5);
        QVERIFY2(whileFull.second > 0, "nothing failed on a full disk");
        QCOMPARE(CrashWork::checkDataFiles(dir.filePath(QStringLiteral("data"))).faults, QStringList());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files).size(), 3);

        disk.empty();
        QCOMPARE(s.ticks(5), qMakePair(qint64(20), qint64(0))); // saving resumes at once
        const CrashWork::DataCheck check = CrashWork::checkDataFiles(dir.filePath(QStringLiteral("data")));
        QCOMPARE(check.faults, QStringList());
        QCOMPARE(check.lines, s.written); // every line reported written is there, whole, and no other
        qInfo("%s: %lld lines written, %lld refused while full", disk.isTmpfs() ? "tmpfs" : "file-size limit",
              s.written, s.failed);
    }

    void dataFolderTurnsReadOnlyWhileSaving()
    {
        QTemporaryDir dir;
        Saving s(dir.path());
        QCOMPARE(s.ticks(3), qMakePair(qint64(9), qint64(0)));
        {
            const ReadOnlyFolder readOnly(dir.path());
            if (!readOnly.active())
                QSKIP("the folder cannot be made read-only here");
            QCOMPARE(s.ticks(3), qMakePair(qint64(0), qint64(9)));
        }
        QCOMPARE(s.ticks(3), qMakePair(qint64(9), qint64(0)));
        const CrashWork::DataCheck check = CrashWork::checkDataFiles(dir.path());
        QCOMPARE(check.faults, QStringList());
        QCOMPARE(check.lines, qint64(18));
    }

    // Settings are read from the CFG folder chosen at start for the whole run; a folder that turns
    // read-only must not send reads to another one, where the password would be the default.
    void cfgFolderTurnsReadOnly()
    {
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path(), dir.filePath(QStringLiteral("home")));
        const QString cfg = folder.cfgDir();
        const QString pas = folder.cfgFile(QStringLiteral("VZ3.PAS"));
        LockSettings lock;
        lock.MasterPasswordHash = PasswordHash::hashPassword(QStringLiteral("master"), kRounds);
        writeFile(pas, PasswordHash::hashPassword(QStringLiteral("Plant-7"), kRounds).toUtf8() + "\r\n");
        QList<RosterRow> rows(kMaxMeters);
        rows[4] = RosterRow{QStringLiteral("O"), QStringLiteral("Kiln")};
        LinkSettings link;
        link.Port = QStringLiteral("/dev/ttyUSB0");

        const ReadOnlyFolder readOnly(cfg);
        if (!readOnly.active())
            QSKIP("the CFG folder cannot be made read-only here");
        QCOMPARE(folder.cfgDir(), cfg);
        PasswordFile passwords(folder.cfgFile(QStringLiteral("VZ3.PAS")), lock, kRounds);
        QVERIFY(!passwords.accepts(QStringLiteral("VZ3")));
        QVERIFY(passwords.accepts(QStringLiteral("Plant-7")));
        QCOMPARE(passwords.change({QStringLiteral("Plant-7"), QStringLiteral("New-1"), QStringLiteral("New-1")}),
                 PasswordChangeResult::WriteFailed);
        const PasswordFile reopened(folder.cfgFile(QStringLiteral("VZ3.PAS")), lock, kRounds);
        QVERIFY(reopened.accepts(QStringLiteral("Plant-7"))); // the old password stays in force
        QVERIFY(!reopened.accepts(QStringLiteral("New-1")));

        // Confirmed settings stay in force for the run although the files keep their old text.
        QVERIFY(!saveLinkSettings(folder.cfgDir(), link));
        QVERIFY(!saveRosterRows(folder.cfgDir(), rows));
        QCOMPARE(LoadLinkSettings(folder.cfgDir()), link);
        QCOMPARE(readRosterRows(folder.cfgDir()), rows);
        QCOMPARE(LoadRoster(folder.cfgDir()).Addresses, QList<int>{5});
        QVERIFY(!QFile::exists(QDir(cfg).filePath(QStringLiteral("Comm.CFG"))));
    }

    void cfgFolderWritableAgainSavesAgain()
    {
        QTemporaryDir dir;
        const QString cfg = dir.filePath(QStringLiteral("CFG"));
        QVERIFY(QDir().mkpath(cfg));
        LinkSettings link;
        link.Baudrate = QStringLiteral("2400");
        {
            const ReadOnlyFolder readOnly(cfg);
            if (!readOnly.active())
                QSKIP("the CFG folder cannot be made read-only here");
            QVERIFY(!saveLinkSettings(cfg, link));
        }
        link.Baudrate = QStringLiteral("4800");
        QVERIFY(saveLinkSettings(cfg, link));
        QCOMPARE(LoadLinkSettings(cfg), link);
        QVERIFY(readFile(QDir(cfg).filePath(QStringLiteral("Comm.CFG"))).contains("4800\r\n"));
    }

    // Every settings reader of VZ3 over a file that is not what it should be: defaults or values, in
    // their ranges, never more than the file holds.
    void badSettingsFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unreadable"); // every reader falls back to its defaults
        QTest::addColumn<bool>("tooShort");   // the link and data save settings fall back to theirs
        QTest::addColumn<bool>("noPassword"); // the default password is in force
        QTest::newRow("empty") << QByteArray() << false << true << true;
        QTest::newRow("cut short") << QByteArray("/dev/ttyS0\r\n96") << false << true << false;
        QTest::newRow("binary") << binary(4096) << false << false << false;
        QTest::newRow("NULs") << QByteArray(3000, '\0') << false << true << false;
        QTest::newRow("invalid UTF-8") << QByteArray("O\t\xff\xfe\xc3(\r\n\xed\xa0\x80\r\n") << false << true << false;
        QTest::newRow("one long line") << QByteArray(qsizetype{900} * 1024, 'O') << false << true << false;
        QTest::newRow("many lines") << hugeLines(qint64{900} * 1024) << false << false << false;
        QTest::newRow("huge") << hugeLines(qint64{3} * 1024 * 1024) << true << true << true;
    }
    void badSettingsFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unreadable);
        QFETCH(bool, tooShort);
        QFETCH(bool, noPassword);
        QTemporaryDir dir;
        for (const char* name :
             {kCommCfgName, kSetEnvName, kSaveDataName, kGrpMaxXName, kPasswordFileName, kLockCfgName})
            writeFile(dir.filePath(QLatin1String(name)), bytes);
        // A save folder read from the file is created one level deep, relative to the working folder.
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        const LinkSettings link = LoadLinkSettings(dir.path());
        const MeterRoster roster = LoadRoster(dir.path());
        const LogSettings log = loadLogSettings(dir.path(), dir.path());
        const int graphPoints = loadGraphMaxPoints(dir.path());
        const LockSettings lock = loadLockSettings(dir.filePath(QLatin1String(kLockCfgName)));
        const PasswordFile passwords(dir.filePath(QLatin1String(kPasswordFileName)), lock, kRounds);
        QVERIFY(QDir::setCurrent(working));

        QVERIFY(roster.size() <= kMaxMeters);
        for (int a : roster.Addresses)
            QVERIFY(a >= 1 && a <= kMaxMeters);
        QCOMPARE(readRosterRows(dir.path()).size(), kMaxMeters);
        QVERIFY(graphPoints >= TrendSampler::kMinPoints);
        QCOMPARE(passwords.accepts(QStringLiteral("VZ3")), noPassword);
        if (tooShort) {
            QCOMPARE(link, LinkSettings{});
            QCOMPARE(log, LogSettings::defaults(dir.path()));
        }
        if (unreadable) {
            QCOMPARE(roster.Addresses, QList<int>{1});
            QCOMPARE(lock, LockSettings{});
            QCOMPARE(graphPoints, TrendSampler::kMinPoints);
        }
    }
};

QTEST_GUILESS_MAIN(tst_FileFaults)
#include "tst_FileFaults.moc"
