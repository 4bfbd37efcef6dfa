/*
 * Tests for the meter roster read from SetEnv.INI, where line n describes meter address n as an O
 * or X flag, a tab and a description. LoadRoster keeps only the addresses marked in use.
 * readRosterRows, saveRosterRows and rosterFromRows work on all 99 lines for the settings dialog.
 * MeterTables::setRoster and installRoster push a roster into the shared tables and the poll
 * state. MeterStatusTable and CounterTable are built over t.meters, so the tests check them as
 * views that follow roster changes.
 */
#include "link/MeterTables.h"
#include "link/ui/CounterTable.h"
#include "link/ui/MeterStatusTable.h"
#include "protocol/RequestCode.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A SetEnv.INI of 99 lines, all "X" but the given lines.
QByteArray setEnv(const QMap<int, QByteArray>& lines)
{
    // Lines not in the map become X and a tab, so only the listed lines can mark a meter in use.
    // Every line ends with CR LF.
    QByteArray bytes;
    for (int i = 1; i <= 99; ++i)
        bytes += lines.value(i, "X\t") + "\r\n";
    return bytes;
}

} // namespace

class tst_MeterRoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QStringList>("descriptions");
        QTest::newRow("only line 7") << setEnv({{7, "O\tKiln"}}) << QList<int>{7} << QStringList{"Kiln"};
        QTest::newRow("lines 2 and 10 in order")
            << setEnv({{10, "O\tb"}, {2, "O\ta"}}) << QList<int>{2, 10} << QStringList{"a", "b"};
        QTest::newRow("description with spaces")
            << setEnv({{1, "O\tZone 1 upper heater"}}) << QList<int>{1} << QStringList{"Zone 1 upper heater"};
        QTest::newRow("description cut at tab")
            << setEnv({{4, "O\tleft\tright"}}) << QList<int>{4} << QStringList{"left"};
        // Only an upper-case O followed directly by a tab marks a meter in use; "o" and "O " do
        // not.
        QTest::newRow("lower-case o is not in use")
            << setEnv({{3, "o\tx"}, {5, "O \ty"}}) << QList<int>{} << QStringList{};
        QTest::newRow("empty description") << setEnv({{9, "O\t"}}) << QList<int>{9} << QStringList{""};
        QTest::newRow("O line without description field")
            << setEnv({{2, "O\ta"}, {3, "O"}}) << QList<int>{1} << QStringList{""};
        // A 100th line is ignored, so 99 is the highest address.
        QTest::newRow("lines past 99 name no meter") << setEnv({{99, "O\tlast"}}) + "O\textra\r\n"
                                                     << QList<int>{99} << QStringList{"last"};
        // A file shorter than 99 lines is still read; its second line names meter 2.
        QTest::newRow("short file") << QByteArray("X\t\r\nO\tsecond\r\n") << QList<int>{2} << QStringList{"second"};
        // Binary bytes give an empty roster, not the default one, so LastIndex is -1.
        QTest::newRow("binary") << QByteArray("\x00\xff\tO\r\n\x01", 7) << QList<int>{} << QStringList{};
    }
    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, addresses);
        QFETCH(QStringList, descriptions);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("SetEnv.INI")), file);
        const MeterRoster r = LoadRoster(dir.path());
        QCOMPARE(r.Addresses, addresses);
        QCOMPARE(r.Descriptions, descriptions);
        // Every loaded meter starts as not responding. LastIndex is the count minus one.
        QCOMPARE(r.Responding, QList<bool>(addresses.size(), false));
        QCOMPARE(r.LastIndex(), int(addresses.size()) - 1);
    }

    void missingFileGivesMeterOneAndCreatesTheFolder()
    {
        QTemporaryDir dir;
        const QString cfg = dir.filePath(QStringLiteral("CFG"));
        // The CFG folder does not exist yet. LoadRoster creates it without writing SetEnv.INI and
        // returns the default roster.
        const MeterRoster r = LoadRoster(cfg);
        QCOMPARE(r.Addresses, QList<int>{1});
        QCOMPARE(r.Descriptions, QStringList{QString()});
        QCOMPARE(r.LastIndex(), 0);
        QVERIFY(QDir(cfg).exists());
        QVERIFY(!QFile::exists(QDir(cfg).filePath(QStringLiteral("SetEnv.INI"))));
    }

    void tablesFollowTheRoster()
    {
        MeterTables t;
        // Both views are built over t.meters, so their row counts must follow each setRoster.
        MeterStatusTable status(t.meters);
        CounterTable counters(t.meters);
        MeterRoster r;
        r.add(2, QStringLiteral("a"));
        r.add(10, QStringLiteral("b"));
        // setRoster clears every Responding flag, including one already set in the roster passed
        // in.
        r.Responding[1] = true;
        t.setRoster(r);
        QCOMPARE(t.roster.Responding, (QList<bool>{false, false}));
        QCOMPARE(status.rows(), 2);
        QCOMPARE(counters.rows(), 2);
        QCOMPARE(t.monitoring.rowCount(), 2);
        // Table rows count from 1, so row 2 is the second meter, address 10. Header sections count
        // from 0, so section 1 shows the same address.
        QCOMPARE(status.text(2, MeterStatusTable::ColAddress), QStringLiteral("10"));
        QCOMPARE(counters.headerData(1, Qt::Vertical).toString(), QStringLiteral("10"));
        QCOMPARE(t.monitoring.cell(2, MonitoringTable::ColAddress), QStringLiteral("10"));

        // An empty roster empties all three tables.
        t.setRoster(MeterRoster{});
        QCOMPARE(status.rows(), 0);
        QCOMPARE(counters.rows(), 0);
        QCOMPARE(t.monitoring.rowCount(), 0);
    }

    void dialogRowsRoundTrip()
    {
        QTemporaryDir dir;
        // Entry i stands for the line of address i + 1. Unset entries keep RosterRow's defaults.
        QList<RosterRow> rows(99);
        rows[0] = {"O", "first"};
        // A description in non-ASCII text must come back unchanged.
        rows[6] = {"O", QString::fromUtf8("가마 7")};
        rows[7] = {"X", "kept but unused"};
        QVERIFY(saveRosterRows(dir.path(), rows));
        QFile f(dir.filePath(QStringLiteral("SetEnv.INI")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.count("\r\n"), 99);
        // A default row is written as X and a tab, and the file always has 99 CR LF lines.
        QVERIFY(bytes.startsWith("O\tfirst\r\nX\t\r\n"));
        // The 99 rows read back unchanged. Only the O rows become roster entries, addresses 1 and
        // 7, and rosterFromRows agrees with LoadRoster.
        QCOMPARE(readRosterRows(dir.path()), rows);
        const MeterRoster r = LoadRoster(dir.path());
        QCOMPARE(r.Addresses, (QList<int>{1, 7}));
        QCOMPARE(rosterFromRows(rows).Addresses, r.Addresses);
    }

    void dialogReadStopsAtAFailure()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("SetEnv.INI")), "O\ta\r\nbroken line\r\nO\tc\r\n");
        const QList<RosterRow> rows = readRosterRows(dir.path());
        QCOMPARE(rows.size(), 99);
        QCOMPARE(rows[0], (RosterRow{"O", "a"}));
        QCOMPARE(rows[1], RosterRow{});
        QCOMPARE(rows[2], RosterRow{});
        // A missing file gives 99 default rows.
        QCOMPARE(readRosterRows(dir.filePath(QStringLiteral("none"))), QList<RosterRow>(99));
    }

    void applyStep_data()
    {
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("pollIndex");
        QTest::addColumn<int>("expectedTarget");
        QTest::addColumn<int>("expectedSelected");
        QTest::addColumn<int>("expectedPollIndex");
        // A target still in the new roster keeps its address, and its index becomes SelectedIndex.
        // A removed target is replaced by the first address, and a poll index past the end drops
        // to 0. Target 0 means no meter has been chosen and stays 0. An empty roster sets all of
        // them to 0.
        QTest::newRow("target kept") << QList<int>{1, 5, 7} << 5 << 1 << 5 << 1 << 1;
        QTest::newRow("target removed") << QList<int>{3, 8} << 5 << 1 << 3 << 0 << 1;
        QTest::newRow("poll index past the roster") << QList<int>{3} << 3 << 2 << 3 << 0 << 0;
        QTest::newRow("no meter chosen yet stays 0") << QList<int>{4, 6} << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("empty roster") << QList<int>{} << 5 << 3 << 0 << 0 << 0;
    }
    void applyStep()
    {
        QFETCH(QList<int>, addresses);
        QFETCH(int, target);
        QFETCH(int, pollIndex);
        QFETCH(int, expectedTarget);
        QFETCH(int, expectedSelected);
        QFETCH(int, expectedPollIndex);
        MeterTables t;
        MeterStatusTable status(t.meters);
        CounterTable counters(t.meters);
        // Starts from the default roster so that installRoster replaces an existing one.
        t.setRoster(MeterRoster::defaultRoster());
        PollState poll;
        poll.TargetMeter = target;
        poll.PollIndex = pollIndex;
        poll.NextIndex = pollIndex;
        MeterRoster r;
        for (int a : addresses)
            r.add(a, QString());
        installRoster(t, poll, r);
        QCOMPARE(t.roster.Addresses, addresses);
        QCOMPARE(status.rows(), int(addresses.size()));
        QCOMPARE(poll.TargetMeter, expectedTarget);
        QCOMPARE(poll.SelectedIndex, expectedSelected);
        QCOMPARE(poll.PollIndex, expectedPollIndex);
        // NextIndex must lie inside the new roster; qMax keeps the bound at 0 when LastIndex is
        // -1.
        QVERIFY(poll.NextIndex <= qMax(0, t.roster.LastIndex()));
    }

    void statusAndCounterTables()
    {
        MeterTables t;
        MeterStatusTable status(t.meters);
        CounterTable counters(t.meters);
        MeterRoster r;
        r.add(3, QString());
        t.setRoster(r);
        // OK and NG choose the row colour and feed countOk. Clearing leaves no text and an invalid
        // colour.
        status.setLinkState(1, QStringLiteral("OK"));
        QCOMPARE(status.background(1), MeterStatusTable::kOkColour);
        QCOMPARE(status.countOk(), 1);
        status.setLinkState(1, QStringLiteral("NG"));
        QCOMPARE(status.background(1), MeterStatusTable::kNgColour);
        QCOMPARE(status.countOk(), 0);
        status.clearLinkStates();
        QCOMPARE(status.text(1, MeterStatusTable::ColComState), QString());
        QVERIFY(!status.background(1).isValid());

        // Count Clear, then one good reply: 1 in "OK", the others empty.
        counters.increment(1, CounterTable::Ng);
        counters.increment(1, CounterTable::Ok);
        counters.clearCounts();
        counters.increment(1, CounterTable::Ok);
        QCOMPARE(counters.text(1, CounterTable::Ok), QStringLiteral("1"));
        QCOMPARE(counters.text(1, CounterTable::Ng), QString());
        // The vertical header's section 0 shows the first meter's address, 3.
        QCOMPARE(counters.headerData(0, Qt::Vertical).toString(), QStringLiteral("3"));
        counters.increment(2, CounterTable::Ok); // no such row: ignored
    }
};

QTEST_GUILESS_MAIN(tst_MeterRoster)
#include "tst_MeterRoster.moc"
