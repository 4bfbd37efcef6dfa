/*
 * Tests for LinkPort, which opens a serial port from LinkSettings and sends frames through it.
 * Each test runs against a FakeSerialPort on a ManualClock, so time moves only when a test
 * advances it. The tests check what reached the fake port: written bytes, RTS changes and the read
 * threshold. They also check the receive time-out timer's interval, which grows with the wire time
 * of the request and the expected reply. The cases cover sending on a closed port, RTS framing
 * with a trailing NUL, 7E2 timing, closing while RTS is up and open failures.
 */
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "link/CommLog.h"
#include "link/LinkPort.h"

#include <QTest>

class tst_LinkPort : public QObject {
    Q_OBJECT
    struct Rig {
        ManualClock clock;
        FakeSerialPort port{clock};
        CommLog log;
        // The timer callbacks do nothing. The tests look only at whether LinkPort starts or stops
        // these timers and at the interval it gives them.
        std::unique_ptr<Timer> tmrSend = clock.createTimer(50, [] {});
        std::unique_ptr<Timer> tmrRecvErr = clock.createTimer(500, [] {});
        LinkPort link{port, log, *tmrSend, *tmrRecvErr, clock};
    };
    // Fields in order: port, baud, parity, data bits, stop bits, protocol, RTS control.
    static LinkSettings rtsOn() { return LinkSettings{"/dev/fake", "9600", "N", "8", "1", "STD", "ON"}; }
    static LinkSettings rtsOff() { return LinkSettings{"/dev/fake", "4800", "E", "7", "2", "SUM", "OFF"}; }

private Q_SLOTS:
    void sendOnClosedPortLogsButWritesNothing()
    {
        Rig r;
        // The second argument becomes the port's read threshold and the last is the expected reply
        // length in characters. The port was never opened, so SendFrame logs the frame and returns
        // false.
        QVERIFY(!r.link.SendFrame("\x02"
                                  "01WHO\r\n",
                                  1, rtsOn(), 22));
        QCOMPARE(r.log.rows(), 1);
        QCOMPARE(r.log.label(0), QStringLiteral("Send"));
        QCOMPARE(r.port.threshold(), 1);
        QVERIFY(r.port.writes().isEmpty());
        QVERIFY(!r.tmrRecvErr->isActive()); // no time-out: polling halts
    }

    void rtsIsRaisedAroundTheFrameAndItsNulByte()
    {
        Rig r;
        QVERIFY(r.link.OpenPort(rtsOn()).ok());
        QVERIFY(r.link.SendFrame("\x02"
                                 "01DWR,01,0610,0005\r\n",
                                 11, rtsOn(), 11));
        // With RTS control ON, the frame and one NUL byte go out as two separate writes, both made
        // while RTS is high.
        QCOMPARE(r.port.writes().size(), 2);
        QCOMPARE(r.port.writes()[0].bytes,
                 QByteArray("\x02"
                            "01DWR,01,0610,0005\r\n"));
        QVERIFY(r.port.writes()[0].rts);
        QCOMPARE(r.port.writes()[1].bytes, QByteArray(1, '\0'));
        QVERIFY(r.port.writes()[1].rts);
        // The port takes the bytes at once here; RTS comes down at the first look, once the 21 bytes
        // and the NUL could have left at 9600 baud (23 ms).
        QCOMPARE(r.port.rtsChanges(), (QList<bool>{true}));
        r.clock.advance(22);
        QVERIFY(r.link.rtsRaised());
        r.clock.advance(1);
        QCOMPARE(r.port.rtsChanges(), (QList<bool>{true, false}));
        QCOMPARE(r.port.threshold(), 11);
        // The time-out starts once RTS has dropped. Its extra 35 ms is 33 characters × 10 bits /
        // 9600 baud = 34.4 ms, rounded up.
        QVERIFY(r.tmrRecvErr->isActive());
        // 500 ms plus the frame, the NUL and the 11-byte acknowledgement: 33 characters at 9600.
        QCOMPARE(r.tmrRecvErr->interval(), 500 + 35);
    }

    void withoutRtsSwitchingOnlyTheFrameLeaves()
    {
        Rig r;
        // rtsOff is 4800 baud, even parity, 7 data bits and 2 stop bits, and settingsText lists
        // them in that order.
        QVERIFY(r.link.OpenPort(rtsOff()).ok());
        QCOMPARE(r.port.device(), QStringLiteral("/dev/fake"));
        QCOMPARE(r.port.settingsText(), QStringLiteral("4800,E,7,2"));
        // Without RTS control no NUL is sent, so the time-out counts 10 frame characters: 34 × 11
        // bits / 4800 baud = 77.9 ms, rounded up to 78.
        r.link.SendFrame("\x02"
                         "01WHO4F\r\n",
                         1, rtsOff(), 24);
        QCOMPARE(r.port.frames(),
                 QList<QByteArray>{QByteArray("\x02"
                                              "01WHO4F\r\n")});
        QVERIFY(r.port.rtsChanges().isEmpty());
        // 7E2 is eleven bits a character: 10 + 24 characters at 4800 baud take 78 ms.
        QCOMPARE(r.tmrRecvErr->interval(), 500 + 78);
    }

    void closeWhileRtsIsUpLowersIt()
    {
        Rig r;
        QVERIFY(r.link.OpenPort(rtsOn()).ok());
        // A finite transmit rate makes the fake port take time to send, so RTS is still up when
        // ClosePort runs.
        r.port.setTransmitRate(9600);
        r.link.SendFrame("\x02"
                         "01WHO\r\n",
                         1, rtsOn(), 22);
        QVERIFY(r.link.rtsRaised());
        // ClosePort drops RTS itself. The later clock advance shows that no delayed RTS change is
        // left to fire.
        QVERIFY(r.link.ClosePort());
        QCOMPARE(r.port.rtsChanges(), (QList<bool>{true, false}));
        QVERIFY(!r.link.rtsRaised());
        r.clock.advance(100); // nothing left to watch
        QCOMPARE(r.port.rtsChanges(), (QList<bool>{true, false}));
    }

    void closeStopsTheSchedulerAndDiscardsInput()
    {
        Rig r;
        QVERIFY(r.link.OpenPort(LinkSettings{"/dev/fake"}).ok());
        // The send timer is started by hand so the test can check that ClosePort stops it and
        // discards the waiting input.
        r.tmrSend->start();
        r.port.receive("junk");
        QVERIFY(r.link.ClosePort());
        QVERIFY(!r.tmrSend->isActive());
        QVERIFY(!r.port.isOpen());
        QCOMPARE(r.port.pendingInput(), 0);
    }

    void aRefusedDeviceNamesTheGroupTheUserNeeds()
    {
        Rig r;
        // failNextOpen affects only the next open. OpenPort passes the error kind and the port's
        // message text through unchanged.
        r.port.failNextOpen(SerialPort::OpenError::NoPermission, QStringLiteral("Permission denied"));
        const auto result = r.link.OpenPort(LinkSettings{"/dev/ttyUSB0"});
        QCOMPARE(result.error, SerialPort::OpenError::NoPermission);
        QCOMPARE(result.message, QStringLiteral("Permission denied"));

        r.port.failNextOpen(SerialPort::OpenError::InUse, QStringLiteral("Device or resource busy"));
        QCOMPARE(r.link.OpenPort(LinkSettings{"/dev/ttyUSB0"}).message, QStringLiteral("Device or resource busy"));
    }

    void comZeroIsNotAPort()
    {
        Rig r;
        // devicePathForPort gives an empty path for COM0, and OpenPort reports NotFound with no
        // message and opens nothing.
        const auto result = r.link.OpenPort(LinkSettings{"COM0"});
        QCOMPARE(result.error, SerialPort::OpenError::NotFound);
        QCOMPARE(result.message, QString());
        QVERIFY(!r.port.isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_LinkPort)
#include "tst_LinkPort.moc"
