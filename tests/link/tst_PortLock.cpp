/*
 * Tests a lock that claims a serial device by writing a lock file, named after the device, into a
 * folder given to the lock. `acquire` returns a result whose outcome is `Locked`, `Refused` (with
 * the owner's PID, name and a message) or `Unavailable`. The lock file holds this process's PID
 * right-justified in ten characters plus a newline. `release` and destruction remove the file only
 * while it still names this process. A file naming a dead PID, naming no PID, or empty is taken
 * over. A file naming this process is also taken over, unless another lock in this process already
 * holds the device.
 */
#include "link/PortLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class tst_PortLock : public QObject {
    Q_OBJECT

    static QByteArray tenChar(qint64 pid) { return QByteArray::number(pid).rightJustified(10, ' ') + '\n'; }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    /// A PID no process has: one that just ended.
    static qint64 deadPid()
    {
        QProcess p;
        p.start(QStringLiteral("true"), {});
        p.waitForStarted();
        const qint64 pid = p.processId();
        p.waitForFinished();
        return pid;
    }

private Q_SLOTS:
    // Below /dev the rest of the path is kept, with slashes as underscores. Outside /dev only the
    // base name is used.
    void fileNameFollowsTheDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("name");
        QTest::newRow("usb adapter") << "/dev/ttyUSB0"
                                     << "LCK..ttyUSB0";
        QTest::newRow("com port") << "/dev/ttyS3"
                                  << "LCK..ttyS3";
        QTest::newRow("pty") << "/dev/pts/12"
                             << "LCK..pts_12";
        QTest::newRow("by-id link") << "/dev/serial/by-id/usb-FTDI"
                                    << "LCK..serial_by-id_usb-FTDI";
        QTest::newRow("outside /dev") << "/tmp/x/ttyV0"
                                      << "LCK..ttyV0";
    }
    void fileNameFollowsTheDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, name);
        QCOMPARE(PortLock::fileNameFor(device), name);
    }

    // Each row is a lock file that `acquire` may take over. For example, `tenChar(4242)` gives six
    // spaces, "4242" and a newline: eleven bytes.
    void takesAFreeOrStaleLockAndLetsGo_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<none>": no lock file
        QTest::newRow("free") << QByteArray("<none>");
        QTest::newRow("dead owner") << tenChar(deadPid());
        QTest::newRow("dead owner, plain form") << QByteArray::number(deadPid()) + "\nprog\nhost\n";
        QTest::newRow("no PID") << QByteArray("garbage\n");
        QTest::newRow("empty") << QByteArray();
        // The file names this process, but no lock in this process holds the device, so it counts
        // as free.
        QTest::newRow("our own") << tenChar(::getpid());
    }
    void takesAFreeOrStaleLockAndLetsGo()
    {
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LCK..ttyUSB0"));
        if (before != "<none>")
            write(path, before);
        {
            // The lock lives only in this block. Its destruction lets go and removes the file,
            // which the read after the block finds gone.
            PortLock lock(dir.path());
            const PortLock::Result r = lock.acquire(QStringLiteral("/dev/ttyUSB0"));
            QCOMPARE(int(r.outcome), int(PortLock::Outcome::Locked));
            QVERIFY(lock.held());
            QCOMPARE(read(path), tenChar(::getpid()));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
        }
        QCOMPARE(read(path), QByteArray("<none>"));
    }

    void refusesALivingOwnerAndNamesIt_data()
    {
        QTest::addColumn<bool>("tenCharacterForm");
        QTest::newRow("ten characters") << true;
        QTest::newRow("plain PID first line") << false;
    }
    void refusesALivingOwnerAndNamesIt()
    {
        QFETCH(bool, tenCharacterForm);
        // The living process whose PID the lock file names; its program name is what the refusal
        // reports.
        QProcess owner;
        owner.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(owner.waitForStarted());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LCK..pts_7"));
        const QByteArray record = tenCharacterForm ? tenChar(owner.processId())
                                                   : QByteArray::number(owner.processId()) + "\nsleep\nhost\n";
        write(path, record);

        PortLock lock(dir.path());
        const PortLock::Result r = lock.acquire(QStringLiteral("/dev/pts/7"));
        QCOMPARE(int(r.outcome), int(PortLock::Outcome::Refused));
        QCOMPARE(r.ownerPid, owner.processId());
        QCOMPARE(r.ownerName, QStringLiteral("sleep"));
        QCOMPARE(r.message, QStringLiteral("/dev/pts/7 is in use by sleep (PID %1)").arg(owner.processId()));
        QVERIFY(!lock.held());
        // Releasing a lock that was never taken leaves the owner's file byte for byte as it was.
        lock.release();
        QCOMPARE(read(path), record);

        // Once the owner is gone its lock is stale and ours to take.
        owner.kill();
        owner.waitForFinished();
        // The same lock object can try again after a refusal.
        QCOMPARE(int(lock.acquire(QStringLiteral("/dev/pts/7")).outcome), int(PortLock::Outcome::Locked));
        QCOMPARE(read(path), tenChar(::getpid()));
    }

    void aLinkSharesTheLockOfItsDevice()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("ttyV9"));
        write(device, {});
        // "by-id" links to ttyV9. The lock file is named after the link's target, so both names
        // share one lock.
        QVERIFY(QFile::link(device, dir.filePath(QStringLiteral("by-id"))));
        PortLock lock(dir.path());
        QVERIFY(lock.acquire(dir.filePath(QStringLiteral("by-id"))).outcome == PortLock::Outcome::Locked);
        QCOMPARE(lock.path(), dir.filePath(QStringLiteral("LCK..ttyV9")));
    }

    /// Two ports of one program on one device: the second is refused, and its letting go leaves the
    /// first one's lock in place (the file names only the process).
    void aSecondHolderInTheSameProcessIsRefused()
    {
        QTemporaryDir dir;
        PortLock first(dir.path());
        QVERIFY(first.acquire(QStringLiteral("/dev/ttyUSB1")).outcome == PortLock::Outcome::Locked);
        {
            PortLock second(dir.path());
            const PortLock::Result r = second.acquire(QStringLiteral("/dev/ttyUSB1"));
            QCOMPARE(int(r.outcome), int(PortLock::Outcome::Refused));
            QCOMPARE(r.ownerPid, qint64(::getpid()));
            QVERIFY(!second.held());
        }
        // Destroying the refused second lock did not remove the file that the first one holds.
        QCOMPARE(read(first.path()), tenChar(::getpid()));
        first.release();
        // After the first lets go, the device is free again within the same process.
        PortLock third(dir.path());
        QVERIFY(third.acquire(QStringLiteral("/dev/ttyUSB1")).outcome == PortLock::Outcome::Locked);
    }

    void releaseLeavesAnotherOwnersLock()
    {
        QTemporaryDir dir;
        PortLock lock(dir.path());
        QVERIFY(lock.acquire(QStringLiteral("/dev/ttyS0")).outcome == PortLock::Outcome::Locked);
        const QString path = lock.path();
        // The parent's PID is a living process other than ours. `release` finds the file naming it
        // and keeps the file.
        const QByteArray other = tenChar(::getppid());
        write(path, other);
        lock.release();
        QCOMPARE(read(path), other);
    }

    void aFolderThatTakesNoLockIsSaid()
    {
        QTemporaryDir dir;
        // The lock folder does not exist, so no file can be made; the outcome is `Unavailable`,
        // not `Refused`.
        PortLock lock(dir.filePath(QStringLiteral("missing")));
        const PortLock::Result r = lock.acquire(QStringLiteral("/dev/ttyS0"));
        QCOMPARE(int(r.outcome), int(PortLock::Outcome::Unavailable));
        QVERIFY2(r.message.startsWith(QStringLiteral("No lock for /dev/ttyS0 in ")), qPrintable(r.message));
        QVERIFY(!lock.held());
    }
};

// Builds a `main` that runs each private slot, with its data rows, without a GUI application.
QTEST_GUILESS_MAIN(tst_PortLock)
#include "tst_PortLock.moc"
