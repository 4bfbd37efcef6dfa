// VZ3_GView --stats: the whole output for several files and windows, and the exit status.
#include "TestFiles.h"
#include "viewer/export/CommandLineExport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// The exit status, and the text CommandLineExport::run wrote to its two streams.
struct Run {
    int status;
    QString out, err;
};

// Runs the command in process, with QTextStreams that write into the strings of the returned Run.
Run stats(const QStringList& arguments)
{
    Run r;
    QTextStream out(&r.out), err(&r.err);
    r.status = CommandLineExport::run(arguments, out, err);
    return r;
}

// The columns after date and time are SV, PV and MV. The line that is not data is skipped, and
// both 1e308 readings are left out of their series, which is why PV and MV count three samples and
// SV four.
const QByteArray kDay = "2024-05-01\t10:00:00\t25.0\t24.5\t10\r\n"
                        "2024-05-01\t10:00:10\t25.0\t1e308\t20\r\n"
                        "not a data line\r\n"
                        "2024-05-01\t10:00:20\t30.0\t26.5\t30\r\n"
                        "2024-05-01\t10:00:30\t30.0\t22.5\t1e308\r\n";

} // namespace

class tst_StatsCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void output_data()
    {
        QTest::addColumn<QStringList>("window");
        QTest::addColumn<QString>("expected"); // for a.DAT; b.DAT holds one line
        // Each line is file, series, count, minimum and its time, maximum and its time, mean,
        // first and last. For PV, 24.5, 26.5 and 22.5 give the mean 73.5 / 3 = 24.5, first 24.5
        // and last 22.5; SV reaches 25 and 30 twice each, and the earlier time is reported.
        QTest::newRow("whole files")
            << QStringList{}
            << "a.DAT\tPV\t3\t22.5\t2024-05-01 10:00:30\t26.5\t2024-05-01 10:00:20\t24.5\t24.5\t22.5\n"
               "a.DAT\tSV\t4\t25\t2024-05-01 10:00:00\t30\t2024-05-01 10:00:20\t27.5\t25\t30\n"
               "a.DAT\tMV\t3\t10\t2024-05-01 10:00:00\t30\t2024-05-01 10:00:20\t20\t10\t30\n"
               "b.DAT\tPV\t1\t-3\t2024-05-02 08:00:00\t-3\t2024-05-02 08:00:00\t-3\t-3\t-3\n"
               "b.DAT\tSV\t1\t1\t2024-05-02 08:00:00\t1\t2024-05-02 08:00:00\t1\t1\t1\n"
               "b.DAT\tMV\t1\t0\t2024-05-02 08:00:00\t0\t2024-05-02 08:00:00\t0\t0\t0\n";
        // Only the 10:00:10 and 10:00:20 lines fall inside, and PV there is 1e308 then 26.5, so it
        // counts one. An empty series keeps its file, name and zero count and leaves the other
        // fields blank.
        QTest::newRow("a window")
            << QStringList{"--from", "2024-05-01 10:00:05", "--to", "2024-05-01 10:00:25"}
            << "a.DAT\tPV\t1\t26.5\t2024-05-01 10:00:20\t26.5\t2024-05-01 10:00:20\t26.5\t26.5\t26.5\n"
               "a.DAT\tSV\t2\t25\t2024-05-01 10:00:10\t30\t2024-05-01 10:00:20\t27.5\t25\t30\n"
               "a.DAT\tMV\t2\t20\t2024-05-01 10:00:10\t30\t2024-05-01 10:00:20\t25\t20\t30\n"
               "b.DAT\tPV\t0\t\t\t\t\t\t\t\nb.DAT\tSV\t0\t\t\t\t\t\t\t\nb.DAT\tMV\t0\t\t\t\t\t\t\t\n";
        // The end is inclusive: --to at exactly 10:00:00 keeps the first line, while b.DAT, dated
        // May 2nd, counts nothing.
        QTest::newRow("an open end")
            << QStringList{"--to", "2024-05-01 10:00:00"}
            << "a.DAT\tPV\t1\t24.5\t2024-05-01 10:00:00\t24.5\t2024-05-01 10:00:00\t24.5\t24.5\t24.5\n"
               "a.DAT\tSV\t1\t25\t2024-05-01 10:00:00\t25\t2024-05-01 10:00:00\t25\t25\t25\n"
               "a.DAT\tMV\t1\t10\t2024-05-01 10:00:00\t10\t2024-05-01 10:00:00\t10\t10\t10\n"
               "b.DAT\tPV\t0\t\t\t\t\t\t\t\nb.DAT\tSV\t0\t\t\t\t\t\t\t\nb.DAT\tMV\t0\t\t\t\t\t\t\t\n";
    }
    void output()
    {
        QFETCH(QStringList, window);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The files are written and named relative to the current directory, which becomes the
        // temporary one.
        QVERIFY(QDir::setCurrent(dir.path()));
        writeFile("a.DAT", kDay);
        writeFile("b.DAT", "2024-05-02\t08:00:00\t1\t-3\t0\n");
        const Run r = stats(QStringList{"--stats"} + window + QStringList{"a.DAT", "b.DAT"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);
    }

    // A file that cannot be read is said and the others still printed; wrong arguments print nothing.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("message");
        // A missing file gives status 1 and its name on the error line, while a.DAT's three lines
        // are still printed; argument errors give status 2 and print no statistics.
        QTest::newRow("missing file") << QStringList{"--stats", "none.DAT", "a.DAT"} << 1 << 3 << "none.DAT";
        QTest::newRow("no file") << QStringList{"--stats"} << 2 << 0 << "no data file";
        QTest::newRow("bad time") << QStringList{"--stats", "--from", "2024-02-30 00:00:00", "a.DAT"} << 2 << 0
                                  << "is not a time";
        QTest::newRow("ends swapped")
            << QStringList{"--stats", "--from", "2024-05-02 00:00:00", "--to", "2024-05-01 00:00:00", "a.DAT"} << 2 << 0
            << "later than";
        // --labels belongs to the export commands and is refused with --stats.
        QTest::newRow("an export option")
            << QStringList{"--stats", "--labels", "time", "a.DAT"} << 2 << 0 << "--labels";
        QTest::newRow("twice") << QStringList{"--stats", "a.DAT", "--stats"} << 2 << 0 << "twice";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(int, lines);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        writeFile("a.DAT", kDay);
        const Run r = stats(arguments);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out.count('\n'), lines);
        // Every case writes exactly one error line, whatever the number of output lines.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // The program itself takes --stats without a display.
    void fromTheProgram()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.DAT"), kDay);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With xcb chosen and no DISPLAY there is no display to open, so a zero status and empty
        // error output show that --stats runs without one.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        // VZ3_BIN_DIR must hold the directory of the built program.
        p.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/VZ3_GView"), {"--stats", "a.DAT"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().count('\n'), 3);
        QVERIFY(p.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_StatsCommand)
#include "tst_StatsCommand.moc"
