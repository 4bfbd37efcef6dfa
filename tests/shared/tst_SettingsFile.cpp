/*
 * Exercises SettingsFile's line reading and writing and ProgramFolder's choice of folders against
 * real files in temporary folders. readLines is expected to split on CR LF or a lone LF, keep
 * empty and tab-bearing lines, and decode UTF-8. It must return no value for a missing file, a
 * folder, an oversized file or a FIFO. writeLines is expected to write CR LF, create missing
 * folders, keep the old file when a save fails, keep the file's mode on a rewrite, and refuse
 * links and FIFOs. The last two tests cover the account-based home fallback, and the CFG and data
 * folders placed beside the program or under the user's folders.
 */
#include "shared/ProgramFolder.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_SettingsFile : public QObject {
    Q_OBJECT
    QString write(const QTemporaryDir& dir, const QByteArray& bytes)
    {
        // The fixture always goes to x.CFG in dir, and WriteOnly truncates it, so a second call in
        // one test replaces the first file's bytes; a fixture that cannot be written stops the
        // whole run instead of letting a test read a missing file.
        QString path = dir.filePath(QStringLiteral("x.CFG"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void readLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // A final line end adds no empty last line: "COM1\r\n9600\r\n" gives two lines, and
        // "a\r\nb" without a closing CR LF gives the same shape.
        QTest::newRow("crlf") << QByteArray("COM1\r\n9600\r\n") << QStringList{"COM1", "9600"};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        // One line end is consumed per line, so the CR LF CR LF between a and b yields an empty
        // middle line.
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // An empty file is a successful read of zero lines, unlike the no-value result for an
        // unreadable path.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // A tab is not a separator here; a key and its value stay in one string for the caller to
        // split.
        QTest::newRow("tab stays in line") << QByteArray("O\tBoiler 1\r\n") << QStringList{"O\tBoiler 1"};
        QTest::newRow("utf8") << QByteArray("O\t\xEC\x98\xA8\xEB\x8F\x84\r\n")
                              << QStringList{QString::fromUtf8("O\t온도")};
    }
    void readLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        // Every row must read successfully before its lines are compared.
        const auto read = SettingsFile::readLines(write(dir, bytes));
        QVERIFY(read.has_value());
        QCOMPARE(*read, lines);
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        // Each failure is an empty result rather than an error: a missing file, a folder path, and
        // a file one byte over kMaxSize whatever its content.
        QVERIFY(!SettingsFile::readLines(dir.filePath(QStringLiteral("missing.CFG"))));
        QVERIFY(!SettingsFile::readLines(dir.path())); // a folder
        QVERIFY(!SettingsFile::readLines(write(dir, QByteArray(SettingsFile::kMaxSize + 1, 'x'))));
        // Binary junk is still lines; its owner decides what they mean.
        QVERIFY(SettingsFile::readLines(write(dir, QByteArray("\x00\xff\xfe\x01\r\n", 6))).has_value());
    }

    void writeLinesIsCrLfAndRoundTrips()
    {
        QTemporaryDir dir;
        // Neither new nor new/sub exists yet, so writeLines must create the missing folders before
        // it can write the file.
        const QString path = dir.filePath(QStringLiteral("new/sub/Comm.CFG"));
        const QStringList lines{"COM1", "", QString::fromUtf8("온도 °C")};
        QVERIFY(SettingsFile::writeLines(path, lines));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every line, the empty one and the last included, ends in CR LF, and non-ASCII text is
        // stored as UTF-8.
        QCOMPARE(f.readAll(), QByteArray("COM1\r\n\r\n") + QString::fromUtf8("온도 °C").toUtf8() + "\r\n");
        QCOMPARE(*SettingsFile::readLines(path), lines);
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "old\r\n");
        // With only read and search rights on the folder, no file can be created or renamed inside
        // it, so the save cannot complete and the old contents must survive.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool wrote = SettingsFile::writeLines(path, {"new"});
        // Write permission comes back before any check, so QTemporaryDir can still delete the
        // folder even when a comparison below fails and returns early.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Root ignores the folder's mode, so a successful write says nothing about failure
        // handling and the case is skipped.
        if (wrote)
            QSKIP("running as root: the folder stays writable");
        QCOMPARE(*SettingsFile::readLines(path), QStringList{"old"});
    }

    // A link or a FIFO put where a settings file belongs: a save refuses it and the link's target
    // stays as it was, a read never waits on the FIFO (alarm() turns a hang into a failure).
    void linksAndFifosInAFilesPlace()
    {
        QTemporaryDir dir;
        const QString token = write(dir, "token\r\n");
        // The target is made owner-only so the check below can see that neither the refused save
        // nor the read widened its group or other read bits.
        QFile::setPermissions(token, QFile::ReadOwner | QFile::WriteOwner);
        const QString link = dir.filePath(QStringLiteral("Comm.CFG"));
        QVERIFY(QFile::link(token, link));
        QString reason;
        // writeLines fills the reason when it refuses, here with the exact phrase used for a link.
        QVERIFY(!SettingsFile::writeLines(link, {QStringLiteral("COM1")}, &reason));
        QCOMPARE(reason, QStringLiteral("It is a symbolic link"));
        QVERIFY(QFileInfo(link).isSymLink());
        QFile t(token);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), QByteArray("token\r\n"));
        QCOMPARE(t.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // Reading through a link to a regular file does no harm.
        QCOMPARE(*SettingsFile::readLines(link), QStringList{QStringLiteral("token")});

        const QString fifo = dir.filePath(QStringLiteral("HSM.CFG"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a FIFO for reading blocks until a writer appears; SIGALRM's default action ends
        // the process after 20 seconds, so a blocking call fails the run instead of hanging, and
        // alarm(0) cancels the timer once both calls have returned.
        alarm(20);
        QVERIFY(!SettingsFile::readLines(fifo));
        QVERIFY(!SettingsFile::writeLines(fifo, {QStringLiteral("1")}));
        alarm(0);
        // The refused save must leave the FIFO in place rather than putting a regular file there.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }

    void rewriteKeepsTheFilesMode()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "old\r\n");
        // Mode 0600 is set before the rewrite; a save that produced a file with default
        // permissions would fail the 0777 mask check below.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(SettingsFile::writeLines(path, {QStringLiteral("new")}));
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(*SettingsFile::readLines(path), QStringList{QStringLiteral("new")});
    }

    // Started without HOME (a service, a bare sudo): the user's folders come from the account, not "/".
    void homeUnsetFallsBackToTheAccount()
    {
        const passwd* pw = ::getpwuid(::getuid());
        // Skipped when the account has no absolute home or its home is "/", because the expected
        // result could then not be told apart from the "/" fallback.
        if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/' || QByteArray(pw->pw_dir) == "/")
            QSKIP("this account has no home folder of its own");
        // Both values are saved first; qgetenv gives a null array for an unset variable, which is
        // why XDG_CONFIG_HOME is only put back when it was set.
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qunsetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
        // forRunningProgram runs with both variables gone, and the two paths read right after it
        // must come from the passwd entry: the home folder itself and its .config subfolder.
        ProgramFolder::forRunningProgram();
        const QString homePath = QDir::homePath();
        const QString configPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // The environment is restored before comparing, so a failing QCOMPARE, which returns at
        // once, does not leave later tests without HOME.
        qputenv("HOME", home);
        if (!config.isNull())
            qputenv("XDG_CONFIG_HOME", config);
        QCOMPARE(homePath, QFile::decodeName(pw->pw_dir));
        QCOMPARE(configPath, QDir(QFile::decodeName(pw->pw_dir)).filePath(QStringLiteral(".config")));
    }

    void cfgFolderBesideProgramOrFallback()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        const ProgramFolder folder(program.path(), home.path());
        // The program folder is writable, so CFG goes beside it: with the program at /tmp/p,
        // cfgDir is /tmp/p/CFG and cfgFile("Comm.CFG") is /tmp/p/CFG/Comm.CFG, and the folder
        // exists already after construction.
        QCOMPARE(folder.cfgDir(), QDir(program.path()).filePath(QStringLiteral("CFG")));
        QVERIFY(QFileInfo(folder.cfgDir()).isDir());
        QCOMPARE(folder.cfgFile(QStringLiteral("Comm.CFG")), program.filePath(QStringLiteral("CFG/Comm.CFG")));

        // A program folder that cannot be written sends settings to the user's configuration folder.
        const ProgramFolder readOnly(QStringLiteral("/proc/vz3-no-such"), home.path());
        // A path under /proc cannot be created, so the fallback is taken: home/vz3/CFG with a
        // lower-case vz3, created as well.
        QCOMPARE(readOnly.cfgDir(), QDir(home.path()).filePath(QStringLiteral("vz3/CFG")));
        QVERIFY(QFileInfo(readOnly.cfgDir()).isDir());

        // Data files follow: beside the program when it can be written, else in the user's documents.
        QCOMPARE(folder.defaultDataDir(), program.path());
        // The third constructor argument is the documents folder; with an unwritable program
        // folder the data default is documents/VZ3 in upper case, created on construction, while a
        // writable program folder is its own data folder.
        QTemporaryDir documents;
        const ProgramFolder installed(QStringLiteral("/proc/vz3-no-such"), home.path(), documents.path());
        QCOMPARE(installed.defaultDataDir(), QDir(documents.path()).filePath(QStringLiteral("VZ3")));
        QVERIFY(QFileInfo(installed.defaultDataDir()).isDir());
    }
};

// No widgets are involved, so the suite runs without a GUI application.
QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
