// The headless station against the window, on the same virtual clock and fake line: the same data
// lines, and one message per event.
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "ProgramSettings.h"
#include "TestFiles.h"
#include "Vz3Rig.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "station/Station.h"
#include "station/StationService.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

/// A station service on its own folder, clock and fake line, set up as Vz3Rig sets up the window.
struct ServiceRig {
    // The temporary folder holds CFG and the data folder, and its root is passed as both other
    // StationFolders paths.
    QTemporaryDir dir;
    // The data files are compared byte for byte with the window's, so this start time matches the
    // one the window rig runs on.
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0))};
    FakeMeterLine line;
    // Not owned. It stays null until the service calls the port factory and points at the port
    // from the latest call.
    FakeSerialPort* port = nullptr;
    // Every message the service reports, in order; the tests take slices of it by index.
    QStringList said;
    std::unique_ptr<StationService> service;

    explicit ServiceRig(const QList<int>& meters)
        : line(meters)
    {
        // FakeSerialPort::open accepts any device name, so "/dev/fake" only has to match the
        // messages the tests expect.
        writeProgramSettings(dir.filePath("CFG"), "/dev/fake", meters, dir.filePath("data"));
        StationFolders folders{dir.filePath("CFG"), dir.path(), dir.path(), QStringLiteral("host")};
        // The port factory hands each new fake port a responder that calls the rig's meter line by
        // reference. Because of this, setSilent on the rig's line affects whichever port is
        // current. The message sink appends to said.
        service = std::make_unique<StationService>(
            folders, QString(), clock,
            [this] {
                auto p = std::make_unique<FakeSerialPort>(clock);
                p->setResponder([this](const QByteArray& request) { return line(request); });
                port = p.get();
                return p;
            },
            [] { return nullptr; }, [this](const QString& text) { said << text; });
    }
    // Messages from index from onward; gives an empty list when from equals said.size().
    QStringList saidSince(int from) const { return said.mid(from); }
};

// Maps each regular file name to its full contents. Files that fail to open are left out, and a
// missing folder gives an empty map.
QMap<QString, QByteArray> dataFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

} // namespace

class tst_StationService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTheLinesTheWindowWrites_data()
    {
        QTest::addColumn<QList<int>>("meters");
        QTest::addColumn<int>("silent");
        QTest::newRow("two meters") << QList<int>{1, 2} << 0;
        // Meter 17 stays silent in both rigs, so it must leave no data file; the size check below
        // expects one file fewer than meters.
        QTest::newRow("one of three silent") << QList<int>{4, 17, 99} << 17;
    }
    void writesTheLinesTheWindowWrites()
    {
        QFETCH(QList<int>, meters);
        QFETCH(int, silent);
        const int seconds = 8;

        Vz3Rig window(meters);
        if (silent)
            window.line.setSilent(silent);
        // The port is opened before Start Save is clicked; the window must already be saving
        // before its clock runs.
        window.w().run(MainCommand::PortOpenClose);
        // The operator presses Start Save as soon as the port is open; the station saves from the open.
        window.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
        QVERIFY(window.w().logWriter().SavingActive());
        window.clock.advance(qint64(seconds) * 1000);

        // Built only after the window's run ends, with its own folder, clock and line, and run for
        // the same eight virtual seconds.
        ServiceRig station(meters);
        if (silent)
            station.line.setSilent(silent);
        station.service->start();
        QVERIFY(station.service->station().logWriter().SavingActive());
        station.clock.advance(qint64(seconds) * 1000);

        const auto expected = dataFiles(window.dir.filePath("data"));
        const auto got = dataFiles(station.dir.filePath("data"));
        QCOMPARE(expected.size(), meters.size() - (silent ? 1 : 0));
        QCOMPARE(got.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // At least three CRLF-ended lines per file, so two near-empty files cannot pass the
            // comparison by being equal.
            QVERIFY2(it.value().count("\r\n") >= 3, qPrintable(it.key()));
            QCOMPARE(got.value(it.key()), it.value());
        }
    }

    /// Saving from the start only when SaveData.INI says "Yes"; otherwise the station polls and writes nothing.
    void savesOnlyWhenTheSettingsAllowIt()
    {
        ServiceRig r({1});
        // Overwrites the SaveData.INI written by the rig before start() reads the settings; only
        // the leading "No" matters to this test.
        writeFile(r.dir.filePath("CFG/SaveData.INI"),
                  "No\r\n1\r\nsec\r\n" + r.dir.filePath("data").toUtf8() + "\r\nLOG\r\n0\r\n0\r\n0\r\n");
        r.service->start();
        r.clock.advance(5000);
        QVERIFY(r.service->station().engine().online());
        QVERIFY(!r.service->station().logWriter().SavingActive());
        QVERIFY(dataFiles(r.dir.filePath("data")).isEmpty());
        // The start message is the first one said, and it gives the reason saving is off.
        QVERIFY(r.said.first().contains("saving off (SaveData.INI does not allow it)"));
    }

    /// --check: what would be done, or why it cannot run.
    void checkSaysWhatItWouldDo_data()
    {
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QList<int>>("meters");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("line");
        QTest::newRow("fine")
            << QByteArray("/dev/ttyUSB7") << QList<int>{1, 12} << true
            << "port /dev/ttyUSB7 at 9600,N,8,1, protocol STD, RTS switching OFF (not present now: tried every 5 s)";
        QTest::newRow("COM name") << QByteArray("COM2") << QList<int>{1} << true
                                  << "port /dev/ttyS1 (COM2) at 9600,N,8,1, protocol STD, RTS switching OFF";
        QTest::newRow("no device") << QByteArray("COM0") << QList<int>{1} << false << "port COM0 names no device";
        QTest::newRow("no meter") << QByteArray("COM1") << QList<int>{} << false
                                  << "no usable meter in the roster (SetEnv.INI)";
    }
    void checkSaysWhatItWouldDo()
    {
        QFETCH(QByteArray, port);
        QFETCH(QList<int>, meters);
        QFETCH(bool, ok);
        QFETCH(QString, line);
        QTemporaryDir dir;
        writeProgramSettings(dir.filePath("CFG"), port, meters);
        // Static: check() judges the settings without a service or a port; the second argument is
        // left empty.
        const StationService::Check c = StationService::check(
            {dir.filePath("CFG"), dir.path(), dir.path(), QStringLiteral("host")}, {});
        QCOMPARE(c.ok, ok);
        const bool said = std::any_of(c.lines.begin(), c.lines.end(),
                                      [&](const QString& l) { return l.startsWith(line); });
        QVERIFY2(said, qPrintable(c.lines.join(u'\n')));
    }

    /// Each event once: a silent meter, a lost port and the failed reopens until it is back.
    void saysEachEventOnce()
    {
        ServiceRig r({1, 2});
        r.service->start();
        r.clock.advance(2000);
        // mid(1) skips the start message, which contains the temporary folder's path and is
        // checked by prefix just below.
        QCOMPARE(r.said.mid(1),
                 (QStringList{
                     "port /dev/fake opened (9600,N,8,1)",
                     "meter 01 answering",
                     "meter 02 answering",
                     "port /dev/fake online: polling 2 of 2 meter(s)",
                 }));
        QVERIFY(r.said.first().startsWith("starting: settings from "));

        int from = r.said.size();
        // Meter 2 stays silent for ten seconds of polling but is reported once, and once again
        // when it answers; repeated failed polls add no messages.
        r.line.setSilent(2);
        r.clock.advance(10000);
        r.line.setSilent(2, false);
        r.clock.advance(3000);
        QCOMPARE(r.saidSince(from), (QStringList{"meter 02 silent", "meter 02 answering"}));

        from = r.said.size();
        // loseDevice closes the port and emits resourceError, which must put the service into
        // reopening.
        r.port->loseDevice(QStringLiteral("No such device"));
        QVERIFY(r.service->reopening());
        // Each failNextOpen arms only the next open. Two reopen attempts kReopenMs apart fail, and
        // the third succeeds. The failed attempts add no messages beyond the "lost" one, and the
        // extra 2000 ms gives both meters time to answer before "back".
        r.port->failNextOpen(SerialPort::OpenError::NotFound, QStringLiteral("gone"));
        r.clock.advance(StationService::kReopenMs);
        QVERIFY(!r.port->isOpen());
        r.port->failNextOpen(SerialPort::OpenError::NotFound, QStringLiteral("gone"));
        r.clock.advance(StationService::kReopenMs);
        QVERIFY(!r.port->isOpen());
        r.clock.advance(StationService::kReopenMs + 2000);
        QVERIFY(r.port->isOpen());
        QCOMPARE(r.saidSince(from),
                 (QStringList{
                     "port /dev/fake lost: No such device; trying again every 5 s",
                     "meter 01 answering",
                     "meter 02 answering",
                     "port /dev/fake back: polling 2 of 2 meter(s)",
                 }));

        from = r.said.size();
        r.service->stop();
        // Two reopen intervals pass after stop() without the port opening again, and "stopped" is
        // the only message.
        r.clock.advance(qint64(StationService::kReopenMs) * 2);
        QVERIFY(!r.port->isOpen());
        QCOMPARE(r.saidSince(from), QStringList{"stopped"});
    }

    /// Reading the settings again starts the link over only when the port or the roster changed.
    void reloadStartsTheLinkOverOnlyForChangedSettings()
    {
        ServiceRig r({1, 2, 3});
        // The roster is cut to meter 1 before start, while the rig's settings list three meters;
        // the engine must take the file's roster.
        writeFile(r.dir.filePath("CFG/SetEnv.INI"), Vz3Rig::setEnv({1}));
        r.service->start();
        r.clock.advance(2000);
        QCOMPARE(r.service->station().engine().context().tables.roster.Addresses, QList<int>{1});
        // Writes are counted here so that the loop below looks only at frames sent after the
        // reload.
        const int writes = r.port->writes().size();

        r.service->reload();
        r.clock.advance(2000);
        QVERIFY(r.port->isOpen());
        QVERIFY(r.said.last().startsWith("settings read again: port and roster unchanged;"));
        // Polling went on: no identify request since the open.
        for (const auto& w : r.port->writes().mid(writes))
            QVERIFY2(!w.bytes.contains("WHO"), w.bytes.constData());

        // Changing the roster to meters 1 and 3 must reopen the port and identify the meters
        // again, as the messages below show.
        writeFile(r.dir.filePath("CFG/SetEnv.INI"), Vz3Rig::setEnv({1, 3}));
        const int from = r.said.size();
        r.service->reload();
        r.clock.advance(3000);
        QCOMPARE(r.service->station().engine().context().tables.roster.Responding, (QList<bool>{true, true}));
        QCOMPARE(r.saidSince(from).mid(1),
                 (QStringList{
                     "port /dev/fake opened (9600,N,8,1)",
                     "meter 01 answering",
                     "meter 03 answering",
                     "port /dev/fake online: polling 2 of 2 meter(s)",
                 }));
        // A data file for meter 03 shows that saving continues with the new roster after the
        // restart.
        QVERIFY(QFile::exists(r.dir.filePath("data/LOG_03.DAT")));
    }
};

QTEST_MAIN(tst_StationService)
#include "tst_StationService.moc"
