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
        std::unique_ptr<Timer> tmrSend = clock.createTimer(50, [] {});
        std::unique_ptr<Timer> tmrRecvErr = clock.createTimer(500, [] {});
        LinkPort link{port, log, *tmrSend, *tmrRecvErr};
    };

private Q_SLOTS:
    void sendOnClosedPortLogsButWritesNothing()
    {
        Rig r;
        QVERIFY(!r.link.SendFrame("\x02" "01WHO\r\n", 1, true));
        QCOMPARE(r.log.rows(), 1);
        QCOMPARE(r.log.label(0), QStringLiteral("Send"));
        QCOMPARE(r.port.threshold(), 1);
        QVERIFY(r.port.writes().isEmpty());
        QVERIFY(!r.tmrRecvErr->isActive()); // no time-out: polling halts
    }

    void rtsIsRaisedAroundTheFrameAndItsNulByte()
    {
        Rig r;
        QVERIFY(r.link.OpenPort(LinkSettings{"/dev/fake", "9600", "N", "8", "1", "STD", "ON"}).ok());
        QVERIFY(r.link.SendFrame("\x02" "01DWR,01,0610,0005\r\n", 11, true));
        QCOMPARE(r.port.writes().size(), 2);
        QCOMPARE(r.port.writes()[0].bytes, QByteArray("\x02" "01DWR,01,0610,0005\r\n"));
        QVERIFY(r.port.writes()[0].rts);
        QCOMPARE(r.port.writes()[1].bytes, QByteArray(1, '\0'));
        QVERIFY(r.port.writes()[1].rts);
        QCOMPARE(r.port.rtsChanges(), (QList<bool>{true, false}));
        QCOMPARE(r.port.threshold(), 11);
        QVERIFY(r.tmrRecvErr->isActive());
    }

    void withoutRtsSwitchingOnlyTheFrameLeaves()
    {
        Rig r;
        QVERIFY(r.link.OpenPort(LinkSettings{"/dev/fake", "4800", "E", "7", "2", "SUM", "OFF"}).ok());
        QCOMPARE(r.port.device(), QStringLiteral("/dev/fake"));
        QCOMPARE(r.port.settingsText(), QStringLiteral("4800,E,7,2"));
        r.link.SendFrame("\x02" "01WHO4F\r\n", 1, false);
        QCOMPARE(r.port.frames(), QList<QByteArray>{QByteArray("\x02" "01WHO4F\r\n")});
        QVERIFY(r.port.rtsChanges().isEmpty());
    }

    void closeStopsTheSchedulerAndDiscardsInput()
    {
        Rig r;
        QVERIFY(r.link.OpenPort(LinkSettings{"/dev/fake"}).ok());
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
        r.port.failNextOpen(SerialPort::OpenError::NoPermission, QStringLiteral("Permission denied"));
        const auto result = r.link.OpenPort(LinkSettings{"/dev/ttyUSB0"});
        QCOMPARE(result.error, SerialPort::OpenError::NoPermission);
        QVERIFY2(result.message.startsWith(QStringLiteral("/dev/ttyUSB0: Permission denied")), qPrintable(result.message));
        QVERIFY2(result.message.contains(QStringLiteral("group dialout")), qPrintable(result.message));

        r.port.failNextOpen(SerialPort::OpenError::InUse, QStringLiteral("Device or resource busy"));
        QCOMPARE(r.link.OpenPort(LinkSettings{"/dev/ttyUSB0"}).message, QStringLiteral("Device or resource busy"));
    }

    void comZeroIsNotAPort()
    {
        Rig r;
        const auto result = r.link.OpenPort(LinkSettings{"COM0"});
        QCOMPARE(result.error, SerialPort::OpenError::NotFound);
        QVERIFY(!r.port.isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_LinkPort)
#include "tst_LinkPort.moc"
