// vz3-station as a program against the simulated meters on a pty, in real time, with no display.
#include "ProgramSettings.h"
#include "SimulatorProcess.h"
#include "TestFiles.h"
#include "WidgetShot.h"
#include "link/QtSerialPortAdapter.h"
#include "shared/QtClock.h"
#include "shell/ui/frmVZ3_Main.h"
#include "station/StationService.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

/// A settings folder for one port and roster, saving every second, and a lock folder of its own.
struct Folder {
    // Deleted with the test, taking settings, data and lock files with it.
    QTemporaryDir dir;
    Folder(const QString& port, const QList<int>& meters)
    {
        // The lock folder is made before the settings are written; a test that wants no lock
        // folder passes another path to the station instead.
        QDir().mkpath(lockDir());
        writeProgramSettings(cfg(), port.toUtf8(), meters, dataDir());
    }
    QString cfg() const { return dir.filePath("CFG"); }
    QString lockDir() const { return dir.filePath("lock"); }
    QString dataDir() const { return dir.filePath("data"); }
    // Meter numbers are padded to two digits: meter 2 reads data/LOG_02.DAT.
    QByteArray data(int meter) const
    {
        return readFile(dir.filePath(QStringLiteral("data/LOG_%1.DAT").arg(meter, 2, 10, QChar(u'0'))));
    }
};

/// vz3-station started for one test, without a display, its messages gathered line by line.
class StationProcess {
public:
    StationProcess(const Folder& folder, const QString& lockDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets no display and none of these variables, so it runs as a plain background
        // program whose stderr this test reads.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "JOURNAL_STREAM", "INVOCATION_ID"})
            env.remove(QLatin1String(name));
        // Points the station's lock files at the folder given by the test.
        env.insert(QStringLiteral("VZ3_LOCK_DIR"), lockDir);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(folder.dir.path());
        m_process.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/vz3-station"),
                        {QStringLiteral("--config"), folder.cfg()});
        // The start result is not checked here; a station that fails to start shows up as a failed
        // waitFor.
        m_process.waitForStarted(5000);
    }
    ~StationProcess()
    {
        // A station still running when the test ends, pass or fail, is killed so that none
        // outlives the test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    /// Every message so far, without the time stamp.
    QStringList said()
    {
        // Stderr is added to m_err, so each call splits everything said since the start, not just
        // what is new.
        m_err += m_process.readAllStandardError();
        QStringList lines;
        // Each line loses a leading date-and-time stamp, so patterns can anchor on the message
        // itself with ^.
        for (const QByteArray& l : m_err.split('\n'))
            if (!l.isEmpty())
                lines << QString::fromUtf8(l).remove(
                    QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ")));
        return lines;
    }
    /// Waits until a message matches the pattern.
    bool waitFor(const QString& pattern, int ms = 10000)
    {
        const QRegularExpression re(pattern);
        // Polls said() until any line matches or ms runs out; the default gives the station ten
        // seconds.
        return QTest::qWaitFor([&] { return !said().filter(re).isEmpty(); }, ms);
    }
    int count(const QString& pattern) { return int(said().filter(QRegularExpression(pattern)).size()); }
    void signal(int number) { ::kill(pid_t(pid()), number); }
    bool finished(int ms) { return m_process.waitForFinished(ms); }
    // A crash or a kill counts as −1, so only a normal exit can match an expected 0.
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }

private:
    QProcess m_process;
    QByteArray m_err;
};

/// Every line of a data file is whole: five fields and CR LF.
bool wholeLines(const QByteArray& bytes, int* count)
{
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d\\t\\d\\d:\\d\\d:\\d\\d\\t[-.\\d]+\\t[-.\\d]+\\t[-.\\d]+\\r$"));
    // A file cut off mid-line fails here before any line is checked.
    if (!bytes.endsWith("\r\n"))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    // Splitting on LF leaves an empty piece after the last CRLF; it is dropped, and each remaining
    // line must still end in CR to match.
    lines.removeLast();
    *count = int(lines.size());
    return std::all_of(lines.begin(), lines.end(),
                       [](const QByteArray& l) { return line.match(QString::fromLatin1(l)).hasMatch(); });
}

/// The monitor window of this process on a real port, its lock folder injected.
std::unique_ptr<frmVZ3_Main> window(const QTemporaryDir& dir, QtClock& clock, const QString& lockDir)
{
    // The program folder is the temporary folder, with home under it; clock is the test's QtClock.
    Vz3Environment env{ProgramFolder(dir.path(), dir.filePath("home")), &clock, {}, {}, {}, {}};
    env.makePort = [lockDir] {
        auto port = std::make_unique<QtSerialPortAdapter>();
        port->setLockFolder(lockDir);
        return port;
    };
    // Messages are swallowed and quitting is always confirmed, so no dialog waits for a click.
    env.message = [](QWidget*, const QString&) {};
    env.confirmQuit = [](QWidget*) { return true; };
    return std::make_unique<frmVZ3_Main>(std::move(env));
}

QString lockRecord(qint64 pid)
{
    // The PID is right-justified in ten characters plus LF, so 4321 becomes six spaces, 4321 and a
    // newline.
    return QString::number(pid).rightJustified(10, u' ') + u'\n';
}

/// A station's tries to open its port, seen from the lock folder: each try writes a lock file under a
/// private name and removes it again, whatever comes of it, so a try shows where the station is silent.
class PortTries {
public:
    explicit PortTries(const QString& lockDir)
        : m_dir(lockDir)
        , m_before(entries())
    {
        m_watcher.addPath(lockDir);
    }
    /// A try was made since the watch began, and the folder holds again just what it held then.
    bool triedAndLetGo() const { return m_changes.count() > 0 && entries() == m_before; }

private:
    // Hidden and system entries are listed too, so no lock file escapes the comparison.
    QStringList entries() const { return QDir(m_dir).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QString m_dir;
    QStringList m_before;
    QFileSystemWatcher m_watcher;
    // Declared after m_watcher, so the watcher exists when the spy connects to it.
    QSignalSpy m_changes{&m_watcher, &QFileSystemWatcher::directoryChanged};
};

} // namespace

class tst_StationE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs two simulated meters and waits for at least three lines from meter 2. It then stops the
    // station with SIGTERM and checks the files, the exit and the lock.
    void sigtermLeavesOnlyWholeLines()
    {
        SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1,2")});
        QVERIFY(!sim.path().isEmpty());
        Folder folder(sim.path(), {1, 2});
        StationProcess station(folder, folder.lockDir());
        QVERIFY2(station.waitFor(QStringLiteral("^port .* online: polling 2 of 2 meter")),
                 qPrintable(station.said().join('\n')));
        QVERIFY(QTest::qWaitFor([&] { return folder.data(2).count('\n') >= 3; }, 8000));
        // The lock name is LCK.. plus the device path after its first five characters, with
        // slashes turned to underscores; /dev/pts/5 gives LCK..pts_5.
        const QString lock = folder.lockDir() + QStringLiteral("/LCK..") + sim.path().mid(5).replace(u'/', u'_');
        QCOMPARE(readFile(lock), lockRecord(station.pid()).toLatin1());

        station.signal(SIGTERM);
        // The station must be gone within a second, with exit code 0 and its last two messages the
        // stop notices.
        QVERIFY(station.finished(1000));
        QCOMPARE(station.exitCode(), 0);
        QCOMPARE(station.said().mid(station.said().size() - 2), (QStringList{"stopping (SIGTERM)", "stopped"}));
        for (int meter : {1, 2}) {
            int lines = 0;
            QVERIFY2(wholeLines(folder.data(meter), &lines), folder.data(meter).constData());
            QVERIFY(lines >= 3);
        }
        // Stopping removes the lock file the station had taken.
        QVERIFY(!QFile::exists(lock));
    }

    /// One owner per port, whichever program comes first; the refusal names the owner.
    void theLockRefusesASecondOwner_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("station, then station") << "station"
                                               << "station";
        QTest::newRow("station, then window") << "station"
                                              << "window";
        QTest::newRow("window, then station") << "window"
                                              << "station";
    }
    void theLockRefusesASecondOwner()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1")});
        Folder folder(sim.path(), {1});
        QtClock clock;
        std::unique_ptr<StationProcess> firstStation;
        std::unique_ptr<frmVZ3_Main> firstWindow;
        QString owner;
        // The first owner is either a vz3-station process or a window inside this test process.
        if (first == u"station") {
            firstStation = std::make_unique<StationProcess>(folder, folder.lockDir());
            QVERIFY(firstStation->waitFor(QStringLiteral("online: polling 1 of 1")));
            owner = QStringLiteral("vz3-station (PID %1)").arg(firstStation->pid());
        } else {
            firstWindow = window(folder.dir, clock, folder.lockDir());
            firstWindow->run(MainCommand::PortOpenClose);
            QVERIFY(QTest::qWaitFor([&] { return firstWindow->engine().online(); }, 10000));
            QFile comm(QStringLiteral("/proc/self/comm"));
            QVERIFY(comm.open(QIODevice::ReadOnly));
            // A window's owner is this test program, named from /proc/self/comm, with its own PID.
            owner = QStringLiteral("%1 (PID %2)").arg(QString::fromUtf8(comm.readAll()).trimmed()).arg(::getpid());
        }
        const QString refusal = QStringLiteral("%1 is in use by %2").arg(sim.path(), owner);

        if (second == u"station") {
            StationProcess station(folder, folder.lockDir());
            // Escaped because the port path and the message hold characters that mean something in
            // a pattern.
            QVERIFY2(station.waitFor(QRegularExpression::escape(
                         QStringLiteral("port %1 could not be opened: %2; trying again every 5 s")
                             .arg(sim.path(), refusal))),
                     qPrintable(station.said().join('\n')));
            // It tries again, is refused again, and says nothing more.
            PortTries tries(folder.lockDir());
            // Three reopen periods leave room for at least one further try that writes and removes
            // its lock file.
            QVERIFY(QTest::qWaitFor([&] { return tries.triedAndLetGo(); }, 3 * StationService::kReopenMs));
            // Half a second passes without an opened message, and the refusal was said only once
            // in all.
            QVERIFY(!station.waitFor(QStringLiteral("opened \\("), 500));
            QCOMPARE(station.count(QStringLiteral("could not be opened")), 1);
        } else {
            QTemporaryDir other;
            // A second settings folder with the same Comm.CFG, so the window names the same port,
            // but with its own roster file.
            writeFile(other.filePath("CFG/Comm.CFG"), readFile(folder.cfg() + "/Comm.CFG"));
            writeFile(other.filePath("CFG/SetEnv.INI"), rosterFile({1}));
            auto w = window(other, clock, folder.lockDir());
            w->run(MainCommand::PortOpenClose);
            // The window stays off the line and shows the refusal in status field 4.
            QVERIFY(!w->engine().linkOpen());
            QCOMPARE(w->statusText(4), refusal);
            shot(*w, QStringLiteral("vz3_main_port_in_use"));
        }
        if (firstStation) {
            // The first owner went on undisturbed.
            QCOMPARE(firstStation->count(QStringLiteral("lost|could not|closed")), 0);
        }
    }

    void aStaleLockIsTakenOver()
    {
        SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1")});
        Folder folder(sim.path(), {1});
        // The PID of a process that has ended.
        QProcess gone;
        // true exits at once, so afterwards its PID belongs to no running process.
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 dead = gone.processId();
        QVERIFY(gone.waitForFinished());
        QVERIFY(dead > 0);
        const QString lock = folder.lockDir() + QStringLiteral("/LCK..") + sim.path().mid(5).replace(u'/', u'_');
        // A lock naming the ended process is in place before the station starts.
        writeFile(lock, lockRecord(dead).toLatin1());
        StationProcess station(folder, folder.lockDir());
        QVERIFY2(station.waitFor(QStringLiteral("online: polling 1 of 1")), qPrintable(station.said().join('\n')));
        // The station took over the lock and wrote its own PID into it.
        QCOMPARE(readFile(lock), lockRecord(station.pid()).toLatin1());
    }

    /// A lock folder that takes no lock does not keep the station off the line; it says so once.
    void noLockFolderIsSaidAndTheLineStillWorks()
    {
        SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1")});
        Folder folder(sim.path(), {1});
        // A lock folder that does not exist, so no lock file can be written.
        const QString missing = folder.dir.filePath(QStringLiteral("no-such-folder"));
        StationProcess station(folder, missing);
        QVERIFY2(station.waitFor(QStringLiteral("online: polling 1 of 1")), qPrintable(station.said().join('\n')));
        // The missing lock is reported exactly once, with the reason after the colon left open by
        // the pattern.
        QCOMPARE(
            station.count(QRegularExpression::escape(QStringLiteral("No lock for %1 in %2: ").arg(sim.path(), missing))
                          + QStringLiteral(".*; the port is open without a lock file$")),
            1);
        // Data still arrive from meter 1.
        QVERIFY(QTest::qWaitFor([&] { return folder.data(1).count('\n') >= 1; }, 5000));
    }

    void aVanishedPortIsReopenedWhenItReturns()
    {
        QTemporaryDir links;
        const QString tty = links.filePath(QStringLiteral("tty"));
        // The simulator's pty is reached through a link named tty in a temporary folder, so the
        // same path can come back later.
        auto sim = std::make_unique<SimulatorProcess>(QStringList{"--meters", "1", "--link", tty});
        Folder folder(tty, {1});
        StationProcess station(folder, folder.lockDir());
        QVERIFY(station.waitFor(QStringLiteral("online: polling 1 of 1")));
        // Killing the simulator makes the port vanish under the running station.
        sim->kill();
        QVERIFY2(station.waitFor(QStringLiteral("^port .*/tty lost: .*; trying again every 5 s$")),
                 qPrintable(station.said().join('\n')));
        // Away over more than one attempt: said once all the same.
        PortTries tries(folder.lockDir());
        QVERIFY(QTest::qWaitFor([&] { return tries.triedAndLetGo(); }, 3 * StationService::kReopenMs));
        // The link left by the killed simulator is removed before a new simulator makes it again
        // at the same path.
        QFile::remove(tty);
        sim = std::make_unique<SimulatorProcess>(QStringList{"--meters", "1", "--link", tty});
        QVERIFY2(station.waitFor(QStringLiteral("^port .*/tty back: polling 1 of 1"), 15000),
                 qPrintable(station.said().join('\n')));
        // Several tries were made while the port was away, yet trying again was said only once.
        QCOMPARE(station.count(QStringLiteral("trying again")), 1);
        const qsizetype before = folder.data(1).size();
        // The data file grows again after the port came back.
        QVERIFY(QTest::qWaitFor([&] { return folder.data(1).size() > before; }, 5000));
    }

    void sighupPollsTheNewRoster()
    {
        SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1,2,3")});
        Folder folder(sim.path(), {1});
        StationProcess station(folder, folder.lockDir());
        QVERIFY(station.waitFor(QStringLiteral("online: polling 1 of 1")));
        // The roster file now lists meters 1 and 3; SIGHUP makes the station read it again.
        writeFile(folder.cfg() + "/SetEnv.INI", rosterFile({1, 3}));
        station.signal(SIGHUP);
        QVERIFY2(station.waitFor(QStringLiteral("online: polling 2 of 2")), qPrintable(station.said().join('\n')));
        QVERIFY(station.said().contains(QStringLiteral("meter 03 answering")));
        QVERIFY(QTest::qWaitFor([&] { return folder.data(3).count('\n') >= 2; }, 5000));
        // Meter 2 is simulated but on no roster, so its file stays empty.
        QVERIFY(folder.data(2).isEmpty());
        station.signal(SIGTERM);
        QVERIFY(station.finished(1000));
        QCOMPARE(station.exitCode(), 0);
    }
};

QTEST_MAIN(tst_StationE2E)
#include "tst_StationE2E.moc"
