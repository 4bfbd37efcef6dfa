/*
 * Checks that RegularFile's open and replace calls act only on plain files. Each case puts an
 * absent entry, a plain file, a symbolic link, a dangling link, a FIFO or a folder at "x". The
 * helper make() recreates the token and the fixture before each use. The helpers contents() and
 * modeOf() read back what happened. kinds() runs three blocks per kind: writing in both modes,
 * reading, and replacing. After each block the token's bytes, and after replacing also its mode,
 * must be unchanged. Further slots cover FIFOs not blocking, the mode a replaced file gets, and a
 * replace refused by a read-only folder.
 */
#include "DiskFaults.h"
#include "shared/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Each case puts one kind of thing at the path "x" of a fresh folder; a token file beside it is
// what a link points at, and must never change.
class tst_RegularFile : public QObject {
    Q_OBJECT

    static constexpr char kToken[] = "secret-token\nlast line without end";

    // The token is rewritten with mode 0600 on every call. "absent" matches no branch, so nothing
    // is created at x.
    static QString make(const QTemporaryDir& dir, const QString& kind)
    {
        QString path = dir.filePath(QStringLiteral("x"));
        const QString token = dir.filePath(QStringLiteral("token"));
        QFile t(token);
        // sizeof counts the terminating NUL, so one is subtracted to compare with the bytes
        // written.
        if (!t.open(QIODevice::WriteOnly) || t.write(kToken) != qint64(sizeof kToken - 1))
            qFatal("cannot write token");
        t.close();
        QFile::setPermissions(token, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray p = QFile::encodeName(path);
        if (kind == u"regular") {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write("old\n") != 4)
                qFatal("cannot write fixture");
            // Owner read and write plus group read give 0640, the mode the "existing keeps its
            // mode" row expects to survive.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        } else if (kind == u"symlink") {
            QFile::link(token, path);
        } else if (kind == u"dangling symlink") {
            QFile::link(dir.filePath(QStringLiteral("nowhere")), path);
        } else if (kind == u"fifo") {
            if (::mkfifo(p.constData(), 0600) != 0)
                qFatal("mkfifo");
        } else if (kind == u"folder") {
            QDir().mkpath(path);
        }
        return path;
    }

    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        // A marker unlike any written content makes a failed open show up as a mismatch.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    static int modeOf(const QString& path)
    {
        struct stat st { };
        // Masking with 0777 drops the file-type bits. The result is -1 when stat fails.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("writable"); // openForWriting and replaceContents succeed
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("reason"); // the refusal's text, when not errno's own
        QTest::newRow("absent") << "absent" << true << false << "";
        QTest::newRow("regular") << "regular" << true << true << "";
        QTest::newRow("symlink to a token") << "symlink" << false << true << "It is a symbolic link";
        QTest::newRow("dangling symlink") << "dangling symlink" << false << false << "It is a symbolic link";
        QTest::newRow("fifo") << "fifo" << false << false << "It is not a regular file";
        QTest::newRow("folder") << "folder" << false << false << "";
    }
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, writable);
        QFETCH(bool, readable);
        QFETCH(QString, reason);
        const QTemporaryDir dir;
        const QString token = dir.filePath(QStringLiteral("token"));

        // Each mode gets a fresh fixture, because the end of the loop body removes it.
        for (const auto mode : {RegularFile::WriteMode::Append, RegularFile::WriteMode::Truncate}) {
            const QString path = make(dir, kind);
            QString why;
            bool created = false;
            QFile file;
            QCOMPARE(RegularFile::openForWriting(file, path, mode, &why, &created), writable);
            // created is expected only when the path did not exist before and the open succeeded.
            QCOMPARE(created, writable && kind == u"absent");
            if (writable) {
                QCOMPARE(file.write("new\n"), 4);
                file.close();
                // Only appending to the plain file keeps "old\n". Truncating it, or creating the
                // file, leaves just "new\n".
                QCOMPARE(contents(path),
                         mode == RegularFile::WriteMode::Append && kind == u"regular" ? QByteArray("old\nnew\n")
                                                                                      : QByteArray("new\n"));
            } else {
                QVERIFY(!why.isEmpty());
                if (!reason.isEmpty())
                    QCOMPARE(why, reason);
            }
            QCOMPARE(contents(token), QByteArray(kToken));
            // A file and a folder need different removal calls, and calling both clears x whatever
            // kind it is.
            QFile::remove(path);
            QDir(path).removeRecursively();
        }

        {
            const QString path = make(dir, kind);
            QString why;
            QFile file;
            QCOMPARE(RegularFile::openForReading(file, path, &why), readable);
            QCOMPARE(why.isEmpty(), readable);
            if (readable)
                QVERIFY(!file.readAll().isEmpty());
            QFile::remove(path);
            QDir(path).removeRecursively();
        }

        {
            const QString path = make(dir, kind);
            QString why;
            // mayReplace must predict the outcome of replaceContents for each kind.
            QCOMPARE(RegularFile::mayReplace(path, &why), writable);
            QCOMPARE(RegularFile::replaceContents(path, "replaced\n", &why), writable);
            QCOMPARE(contents(token), QByteArray(kToken));
            QCOMPARE(modeOf(token), 0600);
            if (writable) {
                QCOMPARE(contents(path), QByteArray("replaced\n"));
            } else if (!reason.isEmpty()) {
                QCOMPARE(why, reason);
                // A refused link must still be a link afterwards, not replaced by a file.
                QCOMPARE(QFileInfo(path).isSymLink(), kind.contains(u"symlink"));
            }
            // No temporary file is left beside it, whatever happened.
            QCOMPARE(QDir(dir.path())
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)
                         .filter(u".x."),
                     QStringList());
        }
    }

    // A FIFO with no reader or writer blocks a plain open() for ever; the watchdog turns a hang into
    // a failure instead of a stuck run.
    void fifoNeverBlocks()
    {
        const QTemporaryDir dir;
        const QString path = make(dir, QStringLiteral("fifo"));
        alarm(20);
        QString why;
        // These path-only overloads return -1 when they refuse the path.
        QCOMPARE(RegularFile::openForReading(path, &why), -1);
        QCOMPARE(RegularFile::openForWriting(path, RegularFile::WriteMode::Append, &why), -1);
        // Cancels the pending alarm, so the watchdog cannot fire later in the run.
        alarm(0);
    }

    void replaceKeepsOrSetsTheMode_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("given");    // -1: none
        QTest::addColumn<int>("expected"); // -1: 0666 less the umask
        QTest::newRow("existing keeps its mode") << true << -1 << 0640;
        QTest::newRow("given mode wins") << true << 0600 << 0600;
        QTest::newRow("new file, given") << false << 0600 << 0600;
        QTest::newRow("new file, umask") << false << -1 << -1;
    }
    void replaceKeepsOrSetsTheMode()
    {
        QFETCH(bool, exists);
        QFETCH(int, given);
        QFETCH(int, expected);
        const QTemporaryDir dir;
        const QString path = exists ? make(dir, QStringLiteral("regular")) : dir.filePath(QStringLiteral("x"));
        QString why;
        QVERIFY(
            RegularFile::replaceContents(path, "n\n", &why, given < 0 ? std::nullopt : std::optional<mode_t>(given)));
        if (expected < 0) {
            // umask can only be read by setting it, so it is set to 0 and then restored. With a
            // mask of 022, the expected mode is 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            expected = 0666 & ~mask;
        }
        QCOMPARE(modeOf(path), expected);
        QCOMPARE(contents(path), QByteArray("n\n"));
    }

    void failedReplaceLeavesTheOldFile()
    {
        const QTemporaryDir dir;
        const QString path = make(dir, QStringLiteral("regular"));
        QString why;
        bool replaced = false;
        {
            // The write is attempted while the folder is read-only, and the checks run after
            // readOnly's scope has ended.
            const ReadOnlyFolder readOnly(dir.path());
            if (!readOnly.active())
                QSKIP("the folder cannot be made read-only here");
            replaced = RegularFile::replaceContents(path, "new\n", &why);
        }
        QVERIFY(!replaced);
        // The refusal text must be the system's text for EACCES, and the old contents must stay in
        // place.
        QCOMPARE(why, qt_error_string(EACCES));
        QCOMPARE(contents(path), QByteArray("old\n"));
    }
};

QTEST_GUILESS_MAIN(tst_RegularFile)
#include "tst_RegularFile.moc"
