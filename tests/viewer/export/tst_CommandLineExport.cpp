/*
 * Runs the built VZ3_GView binary as a child process with export options, then checks its exit
 * status, its standard error and the bytes of the file it wrote. Most tests write kData into a
 * temporary folder and start the program through vz3GView, with no display and the C locale,
 * before comparing the output. The write-failure tests add a small tmpfs or a file size limit set
 * in the child. signalDuringExport starts the program directly, so it can be signalled mid-export.
 * Each test uses its own QTemporaryDir, so no files are shared between tests.
 */
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

// Negative, long and missing values, a line the loader skips, and a day change.
const QByteArray kData = "2024-05-01\t23:59:50\t25.0\t24.8\t12.5\r\n"
                         "2024-05-01\t23:59:59\t25.0\t-1234.5678\t1E+308\r\n"
                         "not a data line\r\n"
                         "2024-05-02\t00:00:20\t1234567890.12345\t0.00001\t100.0\r\n"
                         "2024-05-02\t01:02:05\t-0.5\t-0.05\t0.0\r\n";

// status is the exit code, or -1 when the program did not exit normally.
struct Run {
    int status;
    QByteArray out, err;
};

/// Lines of one sample a second from 2024-05-01 00:00:00.
QByteArray manyLines(int count)
{
    // Line i has day 1 + i / 86400 and time i / 3600 % 24, i / 60 % 60, i % 60, each zero-padded
    // to two digits. For example, i = 3661 gives day 01, time 01:01:01, a fourth field of 20.5
    // (3661 % 7 is 0) and a fifth of 61.0.
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += QStringLiteral("2024-05-%1\t%2:%3:%4\t25.0\t%5.5\t%6.0\r\n")
                 .arg(1 + i / 86400, 2, 10, QLatin1Char('0'))
                 .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg(20 + i % 7)
                 .arg(i % 100)
                 .toLatin1();
    return b;
}

/// The files of a folder, hidden ones included.
QStringList filesIn(const QString& folder)
{
    // QDir::Hidden and QDir::System make dot files and special files count as well, so a leftover
    // temporary file is not missed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// inChild, when given, runs in the forked child before the program starts. That is how a resource
// limit applies to the program alone and not to the test.
Run vz3GView(const QStringList& arguments, const std::function<void()>& inChild = {})
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    // No display at all: a window or a GUI application could not start here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // LC_ALL=C keeps system error texts such as "No space left on device" in the wording the rows
    // match.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    // The binary's folder comes from VZ3_BIN_DIR in the test's own environment.
    p.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/VZ3_GView"), arguments);
    // A run that hangs past 60 s aborts the whole test program, not just one row.
    if (!p.waitForFinished(60000))
        qFatal("VZ3_GView did not finish");
    // A crash maps to -1, which none of the expected statuses match.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class tst_CommandLineExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the options placed between OUT and the data file, plus the exact expected
    // file. The header is the same in every row.
    void text_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = "Date/Time                   PV        SV        MV\r\n";
        // The data file has 25.0 before 24.8, while the export shows PV 24.8 first and SV 25
        // second. The "not a data line" line is skipped, and the MV of 1E+308 comes out as 1E+108.
        QTest::newRow("whole file, date and time") << QStringList{}
                                                   << header
                + "2024-05-01 23:59:50       24.8        25      12.5\r\n"
                  "2024-05-01 23:59:59  -1234.5678        25    1E+108\r\n"
                  "2024-05-02 00:00:20      1E-05 1234567890.12345       100\r\n"
                  "2024-05-02 01:02:05      -0.05      -0.5         0\r\n";
        QTest::newRow("time labels") << QStringList{"--labels", "time"}
                                     << header
                + "23:59:50       24.8        25      12.5\r\n"
                  "23:59:59  -1234.5678        25    1E+108\r\n"
                  "00:00:20      1E-05 1234567890.12345       100\r\n"
                  "01:02:05      -0.05      -0.5         0\r\n";
        // Elapsed labels count from the first sample in range, which is shown as 0. From 23:59:59
        // to 00:00:20 is 21 s, giving 0:00:21, and to 01:02:05 is 1 h 2 min 6 s, giving 1:02:06.
        // Hours are not zero-padded.
        QTest::newRow("elapsed labels over midnight, range ends included")
            << QStringList{"--labels", "elapsed", "--from", "2024-05-01 23:59:59", "--to", "2024-05-02 01:02:05"}
            << header
                + "0  -1234.5678        25    1E+108\r\n"
                  "0:00:21      1E-05 1234567890.12345       100\r\n"
                  "1:02:06      -0.05      -0.5         0\r\n";
        // With --to alone, the export starts at the file's first sample and includes the given
        // end.
        QTest::newRow("only --to") << QStringList{"--to", "2024-05-01 23:59:50"}
                                   << header + "2024-05-01 23:59:50       24.8        25      12.5\r\n";
        // An empty range still succeeds and writes the header line alone.
        QTest::newRow("a range without samples") << QStringList{"--from", "2024-06-01 00:00:00"} << header;
    }
    void text()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        writeFile(data, kData);
        const QString out = dir.filePath(QStringLiteral("out")); // no extension is added
        // OUT already exists. The byte-exact compare below shows the run replaced it without
        // asking and none of its bytes remain.
        writeFile(out, "an older file, replaced without a question");
        const Run r = vz3GView(QStringList{QStringLiteral("--export-text"), out} + options + QStringList{data});
        // A successful export prints nothing to standard error.
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(readFile(out), expected);
    }

    // With one end given, the other is the file's earliest or latest real time, even when lines of
    // junk sort before and after every time in text order.
    void halfRangeUsesRealTimes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = "Date/Time                   PV        SV        MV\r\n";
        QTest::newRow("only --from") << QStringList{"--from", "2024-05-02 00:00:20"}
                                     << header
                + "2024-05-02 00:00:20      1E-05 1234567890.12345       100\r\n"
                  "2024-05-02 01:02:05      -0.05      -0.5         0\r\n";
        QTest::newRow("only --to") << QStringList{"--to", "2024-05-01 23:59:59"}
                                   << header
                + "2024-05-01 23:59:50       24.8        25      12.5\r\n"
                  "2024-05-01 23:59:59  -1234.5678        25    1E+108\r\n";
    }
    void halfRangeUsesRealTimes()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        // Neither junk line holds a date, so both are skipped as data. The open end of each range
        // must come from the real times in kData.
        writeFile(data, " \tjunk\t1\t2\t3\r\n" + kData + "zz\tq\t1\t2\t3\r\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        const Run r = vz3GView(QStringList{QStringLiteral("--export-text"), out} + options + QStringList{data});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(readFile(out), expected);
    }

    // Same data with --labels elapsed. The first sample, 23:59:50, is 0, so 23:59:59 becomes
    // 0:00:09 and 00:00:20 becomes 0:00:30.
    void workbook()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        writeFile(data, kData);
        const QString out = dir.filePath(QStringLiteral("out.XLS"));
        const Run r = vz3GView(
            {QStringLiteral("--export-excel"), out, QStringLiteral("--labels"), QStringLiteral("elapsed"), data});
        QCOMPARE(r.status, 0);
        // Labels are text cells and values are numbers. The 1E+308 MV becomes an empty cell
        // (None), and Data1 is the only sheet.
        QCOMPARE(workbookPrint(out, QStringLiteral("print(ws.title, [[c.value for c in r] for r in ws.iter_rows()])")),
                 QByteArray("Data1 [['Date/Time', 'PV', 'SV', 'MV'], ['0', 24.8, 25, 12.5], "
                            "['0:00:09', -1234.5678, 25, None], ['0:00:30', 1e-05, 1234567890.12345, 100], "
                            "['1:02:15', -0.05, -0.5, 0]]"));
    }

    // Every failure: a one-line message, a non-zero status, and no OUT (an older OUT untouched).
    void failures_data()
    {
        // Arguments use @out, @data and @dir for paths made per run. In these rows, status 1 is a
        // failed read or write and status 2 is a bad command line.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("unreadable file") << QStringList{"--export-text", "@out", "@dir/missing.DAT"} << 1
                                         << QByteArray("Cannot open");
        // An empty says matches any text, so this row checks only the status and the one-line
        // message shape.
        QTest::newRow("folder as file") << QStringList{"--export-excel", "@out", "@dir"} << 1 << QByteArray("");
        QTest::newRow("output not writable")
            << QStringList{"--export-text", "@dir/no/such/out", "@data"} << 1 << QByteArray("cannot write");
        QTest::newRow("workbook not writable")
            << QStringList{"--export-excel", "@dir/no/such/out", "@data"} << 1 << QByteArray("cannot write");
        QTest::newRow("bad option") << QStringList{"--export-text", "@out", "--lables", "time", "@data"} << 2
                                    << QByteArray("unknown option --lables");
        QTest::newRow("bad time") << QStringList{"--export-excel", "@out", "--from", "2024-5-1 10:00:00", "@data"} << 2
                                  << QByteArray("is not a time");
        QTest::newRow("no export named") << QStringList{"--from", "2024-05-01 10:00:00", "@data"} << 2
                                         << QByteArray("--export-text");
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, says);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        writeFile(data, kData);
        const QString out = dir.filePath(QStringLiteral("out"));
        writeFile(out, "older");
        // Swaps the placeholders for this run's paths, so @dir/no/such/out points into the
        // temporary folder.
        arguments.replaceInStrings(QStringLiteral("@out"), out);
        arguments.replaceInStrings(QStringLiteral("@data"), data);
        arguments.replaceInStrings(QStringLiteral("@dir"), dir.path());
        const Run r = vz3GView(arguments);
        QCOMPARE(r.status, status);
        // The message must be exactly one line, prefixed with the program name.
        QVERIFY2(r.err.startsWith("VZ3_GView: ") && r.err.endsWith('\n') && r.err.count('\n') == 1, r.err.constData());
        QVERIFY2(r.err.contains(says), r.err.constData());
        QCOMPARE(readFile(out), QByteArray("older"));
        // Only the data file and OUT remain, so no partial file was left beside OUT.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Writes that fail part-way, on a full disk or at the file size limit: exit status 1, one line on
    // standard error, no OUT and nothing beside it; an older OUT keeps its bytes.
    void writeFailures_data()
    {
        // fullDisk selects a 256 KiB tmpfs; otherwise the child gets a 256 KiB file size limit.
        // The workbook size-limit row expects "incomplete" rather than the system's error text.
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("workbook, full disk") << "--export-excel" << true << QByteArray("No space left on device");
        QTest::newRow("text, full disk") << "--export-text" << true << QByteArray("No space left on device");
        QTest::newRow("workbook, file size limit") << "--export-excel" << false << QByteArray("incomplete");
        QTest::newRow("text, file size limit") << "--export-text" << false << QByteArray("File too large");
    }
    void writeFailures()
    {
        QFETCH(QString, option);
        QFETCH(bool, fullDisk);
        QFETCH(QByteArray, says);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        // The export of 20000 samples must outgrow 256 KiB for the write to fail part-way, as
        // every row expects.
        writeFile(data, manyLines(20000));
        const QString folder = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        std::function<void()> inChild;
        if (fullDisk) {
            // A real ENOSPC: a small tmpfs (mounting needs root, which the test command has in CI).
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") != 0)
                QSKIP("cannot mount a tmpfs here (needs root)");
        } else {
            inChild = [] {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                // 256 << 10 is 262144 bytes, the same 256 KiB as the tmpfs. Only the soft limit is
                // lowered, and only in the child.
                limit.rlim_cur = 256 << 10;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_IGN);
            };
        }
        // The guard is declared after dir, so the tmpfs is detached before QTemporaryDir removes
        // the folder, even when a QCOMPARE returns early. MNT_DETACH unmounts even while the tree
        // is still in use.
        const auto unmount = qScopeGuard([&] {
            if (fullDisk)
                ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        });
        const QString out = folder + QStringLiteral("/out");
        // The older OUT is written inside the mounted tmpfs, where it fits before the export
        // starts.
        writeFile(out, "older");
        const Run r = vz3GView({option, out, data}, inChild);
        QCOMPARE(r.status, 1);
        // The message names OUT by its encoded path, then gives the reason after ": ".
        QVERIFY2(r.err.startsWith(QByteArray("VZ3_GView: cannot write " + QFile::encodeName(out) + ": "))
                     && r.err.count('\n') == 1 && r.err.endsWith('\n') && r.err.contains(says),
                 r.err.constData());
        QCOMPARE(readFile(out), QByteArray("older"));
        // Only out remains, so no temporary file beside it survives the failure.
        QCOMPARE(filesIn(folder), QStringList{"out"});
    }

    // Ended by a signal during an export: the unfinished file beside OUT goes too.
    void signalDuringExport_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("signal");
        QTest::newRow("workbook, SIGTERM") << "--export-excel" << SIGTERM;
        QTest::newRow("workbook, SIGINT") << "--export-excel" << SIGINT;
        QTest::newRow("text, SIGTERM") << "--export-text" << SIGTERM;
    }
    void signalDuringExport()
    {
        QFETCH(QString, option);
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("VZ3_01.DAT"));
        // 300000 samples make the export last long enough to be caught while it is writing.
        writeFile(data, manyLines(300000));
        const QString folder = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        QProcess p;
        p.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/VZ3_GView"), {option, folder + "/out", data});
        QVERIFY(p.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // Polls every millisecond until a first file appears in the empty folder, the program
        // exits, or 60 s pass.
        while (filesIn(folder).isEmpty() && p.state() == QProcess::Running && waited.elapsed() < 60000)
            QTest::qSleep(1);
        // Mid-export, the folder must hold a single .part file and not OUT yet.
        QVERIFY2(filesIn(folder).size() == 1 && filesIn(folder)[0].endsWith(QLatin1String(".part")),
                 qPrintable(filesIn(folder).join(u' ')));
        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit); // ended by the signal, not done before it came
        // Neither OUT nor the .part file remains.
        QCOMPARE(filesIn(folder), QStringList());
    }

    void help()
    {
        // --help needs no data file, exits 0, and writes the usage text to standard output only.
        const Run r = vz3GView({QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("Usage:\n  VZ3_GView --export-text OUT"));
        QCOMPARE(r.err, QByteArray());
    }
};

// Uses a GUI-less application object. The program under test is a separate process.
QTEST_GUILESS_MAIN(tst_CommandLineExport)
#include "tst_CommandLineExport.moc"
