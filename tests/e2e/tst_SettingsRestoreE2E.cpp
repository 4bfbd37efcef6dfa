/*
 * Drives SettingsCommand directly against a simulator serving meters 1 and 2, and also runs the
 * vz3-station program as a separate process, judging each backup, dry run and restore by the
 * frames it sends and the lines it prints. runCommand records every frame the comm log labels
 * "Send", together with the printed lines and the exit code, and Run::writesTo picks out one
 * meter's write frames. Each test gets a fresh simulator from init, logging to a file named after
 * the test, so that log shows what reached the meters. In these tests exit code 0 is success, 1 a
 * meter that stops answering or a port in use, and 2 a refused request or file.
 */
#include "SimulatorProcess.h"
#include "TestFiles.h"
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "setup/MeterSettings.h"
#include "setup/SettingsCommand.h"
#include "setup/SettingsRegisters.h"
#include "shared/QtClock.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

/// One command run against the simulator: its exit code, what it printed and every frame it sent.
struct Run {
    // Stays -1 when finished is not emitted within the wait in runCommand.
    int exitCode = -1;
    QStringList out, err;
    QList<QByteArray> sent;
    /// The write frames sent to a meter, from the address on, without CR LF.
    QStringList writesTo(int meter) const
    {
        QStringList w;
        // The head is STX, the two-digit meter and DWR, so frames to other meters or reads never
        // match. mid(1, size - 3) drops the STX in front and the two bytes at the end.
        const QByteArray head = QString::asprintf("\x02%02dDWR", meter).toLatin1();
        for (const QByteArray& f : sent)
            if (f.startsWith(head))
                w << QString::fromLatin1(f.mid(1, f.size() - 3));
        return w;
    }
};

/// Runs a backup or restore on meters 1 and 2 of the simulator; hook sees the engine before it starts.
Run runCommand(const QString& device, const SettingsCommand::Request& request,
               const std::function<void(PollEngine&)>& hook = {})
{
    Run run;
    LinkContext link;
    link.settings.Port = device;
    MeterRoster roster;
    roster.add(1, QStringLiteral("Oven 1"));
    roster.add(2, QStringLiteral("Oven 2"));
    link.tables.setRoster(roster);
    QtClock clock;
    QtSerialPortAdapter port;
    SettingsCommand command(
        link, port, clock, [&run](const QString& l) { run.out << l; }, [&run](const QString& l) { run.err << l; });
    // Only rows labelled "Send" are kept, so replies from the simulator are not recorded.
    QObject::connect(&link.log, &CommLog::activeRowChanged, [&](int row) {
        if (link.log.label(row) == u"Send")
            run.sent << link.log.bytes(row);
    });
    // The spy is connected before start so a finish emitted during start is still counted.
    QSignalSpy finished(&command, &SettingsCommand::finished);
    // The hook runs before start, so connections it makes see the engine's first signals.
    if (hook)
        hook(command.engine());
    command.start(request, QDateTime::currentDateTime());
    // Waits at most 90 seconds; on time-out exitCode stays -1.
    if (finished.isEmpty())
        (void)QTest::qWaitFor([&] { return !finished.isEmpty(); }, 90000);
    if (!finished.isEmpty())
        run.exitCode = finished.first().first().toInt();
    // The port is closed when the command ends.
    (void)QTest::qWaitFor([&] { return !port.isOpen(); }, 5000);
    return run;
}

SettingsCommand::Request backup(int meter, const QString& file)
{
    // Backup flag, meters, file and dry-run flag, in that order; a backup is never a dry run.
    return {true, {meter}, file, false};
}

SettingsCommand::Request restore(const QString& file, const QList<int>& meters, bool dryRun = false)
{
    return {false, meters, file, dryRun};
}

MeterSettings load(const QString& path)
{
    // An unreadable file gives empty settings, so a comparison fails instead of dereferencing an
    // empty optional.
    return MeterSettingsFile::load(path).settings.value_or(MeterSettings());
}

} // namespace

/// Saving a meter's settings and writing them to others, through the command the station runs, on
/// the real engine and port adapter against the simulated meters, in real time.
class tst_SettingsRestoreE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // m_dir lives as long as the test object, so every test's files and logs share one folder.
        QVERIFY(m_dir.isValid());
        m_log = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".log"));
        m_sim = std::make_unique<SimulatorProcess>(QStringList{"--meters", "1,2", "--log", m_log});
        QVERIFY2(m_sim->path().startsWith(u'/'), "the simulator gave no port path");
    }
    // Dropping the simulator here means the next init starts a fresh one with its own log.
    void cleanup() { m_sim.reset(); }

    void backUpOneRestoreToAnother()
    {
        const QString one = m_dir.filePath(QStringLiteral("one.VZP"));
        const QString two = m_dir.filePath(QStringLiteral("two.VZP"));
        Run b = runCommand(m_sim->path(), backup(1, one));
        QCOMPARE(b.exitCode, 0);
        // A backup only reads: no write frame goes to meter 1.
        QCOMPARE(b.writesTo(1), QStringList());
        QCOMPARE(load(one).values.size(), SettingsRegisters::all().size());

        // A dry run says what differs and sends no write.
        Run dry = runCommand(m_sim->path(), restore(one, {2}, true));
        QCOMPARE(dry.exitCode, 0);
        QVERIFY(dry.out.contains(QStringLiteral("meter 02: compared, nothing written")));
        // A dry-run row: register 0610, name INP, 7 in the meter now, 3 in the file.
        QVERIFY(dry.out.contains(QStringLiteral("  0610  INP     7          3")));
        for (const QByteArray& f : dry.sent)
            QVERIFY2(!f.contains("DWR"), f.constData());

        // AL-2 of meter 2 first as meter 1 has it in raw numbers (500), so that it agrees with the file
        // until the new decimals make it 500.0: it must then be written too.
        const QString al2 = m_dir.filePath(QStringLiteral("al2.VZP"));
        QVERIFY(SettingsFile::writeLines(al2, {"format: 1", "0417  AL-2  500"}));
        QCOMPARE(runCommand(m_sim->path(), restore(al2, {2})).exitCode, 0);

        Run r = runCommand(m_sim->path(), restore(one, {2}));
        QVERIFY2(r.exitCode == 0, qPrintable((r.out + r.err).join(u'\n')));
        QVERIFY(r.out.contains(QStringLiteral("meter 02: written")));
        // The input type first, its range after the meter's pause, then one frame per group.
        const QStringList writes = r.writesTo(2);
        QVERIFY2(writes.size() >= 3, qPrintable(writes.join(u'\n')));
        // The input type and the register after it go alone in one two-register frame, ahead of
        // the range.
        QCOMPARE(writes[0], QStringLiteral("02DWR,02,0610,0003,0611,0000"));
        QCOMPARE(
            writes[1],
            QStringLiteral("02DWR,08,0612,270F,0613,F831,0614,0001,0615,270F,0616,F831,0617,0000,0618,0000,0619,0001"));
        // Meter 2 is a J thermocouple now: its values with decimals are ten times what they were and
        // follow the file too. A lone register on its own; two or more in their group's frame.
        const QStringList rest{
            "02DWR,01,0604,0005",
            "02DWR,27,0104,0000,0310,0032,0311,0078,0312,001E,0313,0000,0314,0032,0315,0078,0316,001E,0317,0000,"
            "0318,0FA0,0320,0032,0321,0078,0322,001E,0323,0000,0324,0032,0325,0078,0326,001E,0327,0000,0328,270F,"
            "0330,0032,0331,0078,0332,001E,0333,0000,0334,0032,0335,0078,0336,001E,0337,0000",
            "02DWR,06,0410,0001,0411,0002,0413,0002,0414,0002,0416,06A4,0417,01F4",
            "02DWR,04,0300,0001,0301,05DC,0302,07D0,0303,09C4",
        };
        QCOMPARE(writes.mid(2), rest);
        // Lines with "in" are frames the simulator received, so these are the times the two writes
        // reached it.
        const QDateTime typeAck = SimulatorProcess::lastLoggedAt(m_log, "in  <STX>02DWR,02,0610");
        const QDateTime range = SimulatorProcess::lastLoggedAt(m_log, "in  <STX>02DWR,08,0612");
        QVERIFY(typeAck.isValid() && range.isValid());
        // The range frame must arrive at least 2000 ms after the input-type frame, the pause the
        // meter needs.
        QVERIFY2(typeAck.msecsTo(range) >= 2000, qPrintable(QString::number(typeAck.msecsTo(range))));

        // Every setting of meter 2 now reads as meter 1's.
        QCOMPARE(runCommand(m_sim->path(), backup(2, two)).exitCode, 0);
        // A backup of meter 2 after the restore must equal meter 1's backup value for value.
        QCOMPARE(load(two).values, load(one).values);
    }

    void editedLineWritesThatRegisterAlone()
    {
        const QString path = m_dir.filePath(QStringLiteral("two.VZP"));
        // A backup of meter 2 itself, so every line but the edited one agrees with the meter.
        QCOMPARE(runCommand(m_sim->path(), backup(2, path)).exitCode, 0);
        QStringList lines = *SettingsFile::readLines(path);
        const qsizetype at = lines.indexOf(QStringLiteral("0302  SV2         800  800"));
        QVERIFY(at >= 0);
        lines[at] = QStringLiteral("0302  SV2         850  850");
        QVERIFY(SettingsFile::writeLines(path, lines));
        Run r = runCommand(m_sim->path(), restore(path, {2}));
        QCOMPARE(r.exitCode, 0);
        // 850 is 0x352, so the one changed register goes out alone as "02DWR,01,0302,0352"; meter
        // 1 gets nothing.
        QCOMPARE(r.writesTo(2), QStringList{"02DWR,01,0302,0352"});
        QCOMPARE(r.writesTo(1), QStringList());
    }

    void unholdableValueRefusedBeforeAnythingIsSent()
    {
        const QString path = m_dir.filePath(QStringLiteral("bad.VZP"));
        // INP 3 with DP-P 1 gives SV1 one decimal, so 70000 reads as 7000.0, beyond the allowed
        // 6143.9.
        QVERIFY(SettingsFile::writeLines(
            path, {"format: 1", "0610  INP  3", "0611  UNIT  0", "0614  DP-P  1", "0301  SV1  70000"}));
        Run r = runCommand(m_sim->path(), restore(path, {1, 2}));
        // The file is refused before the link is used: exit 2, no frame sent and no "in" line in
        // the simulator's log.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringList{path + ": SV1: 7000.0 cannot be written.; Allowed: -409.6 ~ 6143.9"});
        QVERIFY(r.sent.isEmpty());
        QVERIFY(!readFile(m_log).contains(" in  "));
    }

    void meterFallingSilentGetsNoLaterRegister()
    {
        const QString one = m_dir.filePath(QStringLiteral("one.VZP"));
        QCOMPARE(runCommand(m_sim->path(), backup(1, one)).exitCode, 0);
        // Meter 2 stops answering once its input group is written and read back.
        const qint64 pid = m_sim->processId();
        // Counts meter 2's parameter reads; the second one comes after its input group is written
        // and read back.
        int reads = 0;
        Run r = runCommand(m_sim->path(), restore(one, {2}), [&](PollEngine& engine) {
            QObject::connect(&engine, &PollEngine::parametersRead, [&, pid](int meter) {
                if (meter == 2 && ++reads == 2)
                    ::kill(pid_t(pid), SIGSTOP);
            });
        });
        ::kill(pid_t(m_sim->processId()), SIGCONT);
        // 1 marks a meter that stopped answering during a restore.
        QCOMPARE(r.exitCode, 1);
        const QStringList writes = r.writesTo(2);
        QVERIFY2(writes.size() >= 3, qPrintable(writes.join(u'\n')));
        // The write after the stop went out three times (one per time-out), then nothing more.
        const QString& failed = writes[2];
        QCOMPARE(writes.mid(2), (QStringList{failed, failed, failed}));
        QVERIFY2(r.out.contains(QStringLiteral("meter 02: no answer: HYS not written")), qPrintable(r.out.join(u'\n')));
    }

    void stationCommandLine()
    {
        // The station reads its meters from CFG/SetEnv.INI, which names two of them; its lock
        // files go in the temporary lock folder through VZ3_LOCK_DIR.
        QDir().mkpath(m_dir.filePath(QStringLiteral("CFG")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("lock")));
        writeFile(m_dir.filePath(QStringLiteral("CFG/SetEnv.INI")), "O\tOven 1\r\nO\tOven 2\r\n");
        const QString file = m_dir.filePath(QStringLiteral("one.VZP"));
        const QString lockDir = m_dir.filePath(QStringLiteral("lock"));
        struct Result {
            int exitCode;
            QString out, err;
        };
        const auto station = [&](const QStringList& args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VZ3_LOCK_DIR"), lockDir);
            p.setProcessEnvironment(env);
            p.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/vz3-station"),
                    QStringList{"--config", m_dir.filePath(QStringLiteral("CFG")), "--port", m_sim->path()} + args);
            p.waitForFinished(90000);
            // A crash or a kill counts as -1 rather than whatever exit code QProcess reports.
            return Result{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
        };
        Result backup = station({"--backup", "1", file});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        // A backup prints exactly one line naming the meter and the file.
        QCOMPARE(backup.out, QStringLiteral("meter 01: settings saved to %1\n").arg(file));

        Result dry = station({"--restore", file, "2", "--dry-run"});
        QVERIFY2(dry.exitCode == 0, qPrintable(dry.err));
        // Fourteen rows; rows marked "follows the input type" differ because INP changes, not
        // because of their own values.
        QCOMPARE(dry.out,
                 QStringLiteral("meter 02: 14 register(s) differ\n"
                                "  reg   name    meter now  file       note\n"
                                "  0301  SV1     600        150.0\n"
                                "  0302  SV2     800        200.0\n"
                                "  0303  SV3     1000       250.0\n"
                                "  0318  1.RP    900        400.0\n"
                                "  0328  2.RP    1800       999.9\n"
                                "  0416  AL-1    650        170.0\n"
                                "  0417  AL-2    200        50.0\n"
                                "  0604  HYS     2          0.5\n"
                                "  0610  INP     7          3\n"
                                "  0612  FR-H    1800       999.9      follows the input type\n"
                                "  0613  FR-L    0          -199.9     follows the input type\n"
                                "  0614  DP-P    0          1          follows the input type\n"
                                "  0615  SL-H    1800       999.9      follows the input type\n"
                                "  0616  SL-L    0          -199.9     follows the input type\n"
                                "meter 02: compared, nothing written\n"));
        // A dry run sends no write frame that reaches the simulator.
        QVERIFY(!readFile(m_log).contains("DWR"));

        // Restoring to meter 100, --dry-run alone, a backup without a file, and a backup together
        // with a restore must each exit with 2.
        for (const QStringList& bad :
             {QStringList{"--restore", file, "100"}, QStringList{"--dry-run"}, QStringList{"--backup", "1"},
              QStringList{"--backup", "1", file, "--restore", file, "2"}})
            QCOMPARE(station(bad).exitCode, 2);
        writeFile(m_dir.filePath(QStringLiteral("broken.VZP")), "format: 1\n0301 SV2 1\n");
        Result broken = station({"--restore", m_dir.filePath(QStringLiteral("broken.VZP")), "2"});
        QCOMPARE(broken.exitCode, 2);
        QVERIFY2(broken.err.contains(QStringLiteral("line 2: register 301 is SV1, not SV2")), qPrintable(broken.err));

        // A port owned by another program is not touched.
        qputenv("VZ3_LOCK_DIR", lockDir.toUtf8());
        QtSerialPortAdapter owner;
        QVERIFY(owner.open(m_sim->path(), QStringLiteral("9600,N,8,1")).ok());
        const qsizetype logged = readFile(m_log).size();
        Result refused = station({"--restore", file, "2"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("is in use by")), qPrintable(refused.err));
        // An unchanged log size shows the refused station sent nothing to the simulator.
        QCOMPARE(readFile(m_log).size(), logged);
        owner.close();
        // Unset so later tests in this process do not inherit the lock directory.
        qunsetenv("VZ3_LOCK_DIR");
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    std::unique_ptr<SimulatorProcess> m_sim;
};

// No window is shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_SettingsRestoreE2E)
#include "tst_SettingsRestoreE2E.moc"
