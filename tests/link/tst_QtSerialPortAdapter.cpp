#include "PortWakeups.h"
#include "PseudoTerminal.h"
#include "link/CommLog.h"
#include "protocol/FrameCodec.h"
#include "link/LinkPort.h"
#include "link/QtSerialPortAdapter.h"
#include "shared/QtClock.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Pty = PseudoTerminal;

} // namespace

class tst_QtSerialPortAdapter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rtsComesDownOnlyAfterTheFrameHasLeft_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::newRow("9600") << QStringLiteral("9600");
        QTest::newRow("1200") << QStringLiteral("1200");
    }

    void rtsComesDownOnlyAfterTheFrameHasLeft()
    {
        QFETCH(QString, baud);
        Pty pty;
        QtSerialPortAdapter port;
        QVERIFY(port.open(pty.slave(), baud + QStringLiteral(",N,8,1")).ok());
        QtClock clock;
        CommLog log;
        const auto tmrSend = clock.createTimer(50, [] {});
        const auto tmrRecvErr = clock.createTimer(500, [] {});
        LinkPort link(port, log, *tmrSend, *tmrRecvErr, clock);
        LinkSettings settings;
        settings.Baudrate = baud;
        settings.RtsControl = QStringLiteral("ON");

        QByteArray atLowering;
        int lowered = 0;
        connect(&port, &QtSerialPortAdapter::rtsChanged, this, [&](bool on) {
            if (!on && ++lowered == 1)
                atLowering = pty.readAvailable();
        });
        QList<int> block2{300, 301, 302, 303, 305, 306};
        for (int r = 310; r <= 337; ++r)
            if (r % 10 != 9)
                block2.append(r);
        const QByteArray frame = mdlVZ3::BuildReadFrame(1, block2, int(block2.size()), 0);
        QVERIFY(link.SendFrame(frame, 1, settings, mdlVZ3::readReplyLength(int(block2.size()), 0)));
        QVERIFY(link.rtsRaised());
        QCOMPARE(lowered, 0); // not while the bytes are only handed over
        QTRY_COMPARE_WITH_TIMEOUT(lowered, 1, 5000);
        QVERIFY(!link.rtsRaised());
        // Every byte of the frame and the NUL after it could be read at the far end by then.
        QCOMPARE(atLowering, frame + QByteArray(1, '\0'));
        // The reply time-out covers the frame, the NUL and the longest answer on this line.
        QCOMPARE(tmrRecvErr->interval(),
                 500 + int(std::ceil((frame.size() + 1 + 11 + qsizetype(5) * 32) * 10 * 1000.0 / baud.toInt())));
    }

    void ptyOpensWithAnySettingsAndCarriesBytes()
    {
        Pty pty;
        QtSerialPortAdapter port;
        const auto result = port.open(pty.slave(), QStringLiteral("2400,E,7,2"));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QVERIFY(port.isOpen());
        port.setRts(true); // a pty has no RTS line: not an error
        port.setRts(false);
        QVERIFY(port.isOpen());
        QCOMPARE(port.write(QByteArray("\x02"
                                       "01WHO\r\n")),
                 8);
        QCOMPARE(pty.read(),
                 QByteArray("\x02"
                            "01WHO\r\n"));
    }

    void dataArrivesOnlyAtTheThreshold()
    {
        Pty pty;
        QtSerialPortAdapter port;
        QVERIFY(port.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QSignalSpy arrived(&port, &SerialPort::dataArrived);
        port.setReceiveThreshold(11);
        QVERIFY(pty.write("\x02"
                          "01DWR,OK"));
        // The port has taken the nine bytes and stayed quiet.
        QTRY_COMPARE(port.bufferedBytes(), 9);
        QCOMPARE(arrived.count(), 0);
        QVERIFY(pty.write("\r\n"));
        QTRY_VERIFY(arrived.count() >= 1);
        QCOMPARE(port.readAll(),
                 QByteArray("\x02"
                            "01DWR,OK\r\n"));

        port.setReceiveThreshold(1);
        QVERIFY(pty.write("x"));
        QTRY_VERIFY(arrived.count() >= 2);
        port.discardInput();
        QCOMPARE(port.readAll(), QByteArray());
    }

    void heldInputWaitsInTheDeviceAndReadAllTakesIt()
    {
        Pty pty;
        pty.watchSlave();
        QtSerialPortAdapter port;
        QVERIFY(port.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QSignalSpy arrived(&port, &SerialPort::dataArrived);
        QVERIFY(pty.write("\x02"));
        QTRY_COMPARE(arrived.count(), 1);
        port.holdInput();
        PortWakeups wakeups;
        const QByteArray rest = "01DRR,OK,0001,0002,0003,0004,0005,0006,0007,0008,0009,0010,0011,0012,0013\r\n";
        // The reply comes in pieces, each in the device (or the port) before the loop looks again.
        for (qsizetype i = 0; i < rest.size(); i += 8) {
            QVERIFY(pty.write(rest.mid(i, 8)));
            QTRY_COMPARE(pty.waitingAtSlave() + port.bufferedBytes(), qint64(1 + qMin(i + 8, rest.size())));
            PortWakeups::turnEventLoop();
        }
        QCOMPARE(arrived.count(), 1);
        // The port stopped taking bytes from the device: one wake-up switched it off, not one a piece.
        QVERIFY(port.bufferedBytes() <= 1);
        QCOMPARE(pty.waitingAtSlave(), int(rest.size()));
        QVERIFY2(wakeups.count() <= 1, qPrintable(QString::number(wakeups.count())));
        QCOMPARE(port.readAll(), QByteArray("\x02") + rest);
        QCOMPARE(arrived.count(), 1); // taking the waiting bytes is not a new arrival

        // The read ended the hold.
        QVERIFY(pty.write("x"));
        QTRY_COMPARE(arrived.count(), 2);
        QCOMPARE(port.readAll(), QByteArray("x"));
    }

    void discardOrCloseEndsTheHold()
    {
        Pty pty;
        pty.watchSlave();
        QtSerialPortAdapter port;
        QVERIFY(port.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QSignalSpy arrived(&port, &SerialPort::dataArrived);
        QVERIFY(pty.write("a"));
        QTRY_COMPARE(arrived.count(), 1);
        port.holdInput();
        QVERIFY(pty.write("bcdef"));
        QTRY_COMPARE(pty.waitingAtSlave() + port.bufferedBytes(), qint64(6));
        port.discardInput(); // drops the bytes in the device too
        QCOMPARE(pty.waitingAtSlave(), 0);
        QCOMPARE(port.readAll(), QByteArray());
        QVERIFY(pty.write("g"));
        QTRY_COMPARE(arrived.count(), 2);
        QCOMPARE(port.readAll(), QByteArray("g"));

        port.holdInput();
        port.close();
        QVERIFY(port.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QVERIFY(pty.write("h"));
        QTRY_COMPARE(arrived.count(), 3);
        QCOMPARE(port.readAll(), QByteArray("h"));
    }

    void vanishedPtyWhileHeldIsReportedOnce()
    {
        Pty pty;
        pty.watchSlave();
        QtSerialPortAdapter port;
        QVERIFY(port.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QSignalSpy arrived(&port, &SerialPort::dataArrived);
        QSignalSpy gone(&port, &SerialPort::resourceError);
        QVERIFY(pty.write("\x02"
                          "01"));
        QTRY_COMPARE(arrived.count(), 1);
        port.holdInput();
        QVERIFY(pty.write("DRR,OK"));
        pty.closeMaster();
        QTRY_VERIFY(pty.slaveHungUp());
        port.readAll(); // the settle's read, whatever it finds
        QTRY_COMPARE(gone.count(), 1);
        QVERIFY(!port.isOpen());
        PortWakeups wakeups;
        PortWakeups::turnEventLoop();
        QCOMPARE(gone.count(), 1);
        QCOMPARE(wakeups.count(), 0);
    }

    void vanishedPtyIsReportedOnceAndClosesThePort_data()
    {
        QTest::addColumn<bool>("byWrite");
        QTest::newRow("found by the read notifier") << false;
        QTest::newRow("found by a write") << true;
    }

    void vanishedPtyIsReportedOnceAndClosesThePort()
    {
        QFETCH(bool, byWrite);
        Pty pty;
        QtSerialPortAdapter port;
        QVERIFY(port.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QSignalSpy gone(&port, &SerialPort::resourceError);
        pty.closeMaster();
        if (byWrite) {
            // Before the event loop could see the hang-up: the write itself reports it, at once.
            port.write(QByteArray("\x02"
                                  "01WHO\r\n"));
            QCOMPARE(gone.count(), 1);
        }
        QTRY_COMPARE(gone.count(), 1);
        QVERIFY(!port.isOpen());
        // The read notifier must be quiet now: no further reports, no busy loop.
        PortWakeups wakeups;
        PortWakeups::turnEventLoop();
        QCOMPARE(gone.count(), 1);
        QCOMPARE(wakeups.count(), 0);
        QVERIFY(!gone.at(0).at(0).toString().isEmpty());
    }

    void openFailuresCarryThePortsOwnText()
    {
        QtSerialPortAdapter port;
        const auto missing = port.open(QStringLiteral("/dev/ttyVZ3-no-such-port"), QStringLiteral("9600,N,8,1"));
        QCOMPARE(missing.error, SerialPort::OpenError::NotFound);
        QVERIFY(!missing.message.isEmpty());
        QVERIFY(!port.isOpen());

        Pty pty;
        QtSerialPortAdapter first;
        QVERIFY(first.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QtSerialPortAdapter second;
        const auto busy = second.open(pty.slave(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(busy.error, SerialPort::OpenError::InUse);
        QVERIFY(!busy.message.isEmpty());
        first.close();
        QVERIFY(second.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
    }

    /// A user outside the device's group is told apart from a port that is in use.
    void aDeviceTheUserMayNotUseIsAPermissionFailure()
    {
        Pty pty;
        QVERIFY(::chmod(QFile::encodeName(pty.slave()).constData(), 0) == 0);
        // Root may use any device: the open runs with the rights of an ordinary user.
        const bool root = ::geteuid() == 0;
        if (root)
            QVERIFY(::seteuid(65534) == 0);
        QtSerialPortAdapter port;
        const auto denied = port.open(pty.slave(), QStringLiteral("9600,N,8,1"));
        if (root)
            QVERIFY(::seteuid(0) == 0);
        QCOMPARE(denied.error, SerialPort::OpenError::NoPermission);
        QVERIFY(!denied.message.isEmpty());
        QVERIFY(!port.isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_QtSerialPortAdapter)
#include "tst_QtSerialPortAdapter.moc"
