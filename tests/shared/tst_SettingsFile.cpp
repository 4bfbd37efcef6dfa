#include "shared/ProgramFolder.h"
#include "shared/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_SettingsFile : public QObject {
    Q_OBJECT
    QString write(const QTemporaryDir& dir, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("x.CFG"));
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
        QTest::newRow("crlf") << QByteArray("COM1\r\n9600\r\n") << QStringList{"COM1", "9600"};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("tab stays in line") << QByteArray("O\tBoiler 1\r\n") << QStringList{"O\tBoiler 1"};
        QTest::newRow("utf8") << QByteArray("O\t\xEC\x98\xA8\xEB\x8F\x84\r\n") << QStringList{QString::fromUtf8("O\t온도")};
    }
    void readLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const auto read = SettingsFile::readLines(write(dir, bytes));
        QVERIFY(read.has_value());
        QCOMPARE(*read, lines);
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        QVERIFY(!SettingsFile::readLines(dir.filePath(QStringLiteral("missing.CFG"))));
        QVERIFY(!SettingsFile::readLines(dir.path())); // a folder
        QVERIFY(!SettingsFile::readLines(write(dir, QByteArray(SettingsFile::kMaxSize + 1, 'x'))));
        // Binary junk is still lines; its owner decides what they mean.
        QVERIFY(SettingsFile::readLines(write(dir, QByteArray("\x00\xff\xfe\x01\r\n", 6))).has_value());
    }

    void writeLinesIsCrLfAndRoundTrips()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new/sub/Comm.CFG"));
        const QStringList lines{"COM1", "", QString::fromUtf8("온도 °C")};
        QVERIFY(SettingsFile::writeLines(path, lines));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("COM1\r\n\r\n") + QString::fromUtf8("온도 °C").toUtf8() + "\r\n");
        QCOMPARE(*SettingsFile::readLines(path), lines);
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "old\r\n");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool wrote = SettingsFile::writeLines(path, {"new"});
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (wrote)
            QSKIP("running as root: the folder stays writable");
        QCOMPARE(*SettingsFile::readLines(path), QStringList{"old"});
    }

    void cfgFolderBesideProgramOrFallback()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        const ProgramFolder folder(program.path(), home.path());
        QCOMPARE(folder.cfgDir(), QDir(program.path()).filePath(QStringLiteral("CFG")));
        QVERIFY(QFileInfo(folder.cfgDir()).isDir());
        QCOMPARE(folder.cfgFile(QStringLiteral("Comm.CFG")), program.filePath(QStringLiteral("CFG/Comm.CFG")));

        // A program folder that cannot be written sends settings to the user's configuration folder.
        const ProgramFolder readOnly(QStringLiteral("/proc/vz3-no-such"), home.path());
        QCOMPARE(readOnly.cfgDir(), QDir(home.path()).filePath(QStringLiteral("vz3/CFG")));
        QVERIFY(QFileInfo(readOnly.cfgDir()).isDir());

        // Data files follow: beside the program when it can be written, else in the user's documents.
        QCOMPARE(folder.defaultDataDir(), program.path());
        QTemporaryDir documents;
        const ProgramFolder installed(QStringLiteral("/proc/vz3-no-such"), home.path(), documents.path());
        QCOMPARE(installed.defaultDataDir(), QDir(documents.path()).filePath(QStringLiteral("VZ3")));
        QVERIFY(QFileInfo(installed.defaultDataDir()).isDir());
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
