#include "EngineRig.h"
#include "link/PollEngine.h"
#include "link/ui/ActivityLamps.h"

#include <QSignalSpy>
#include <QTest>

using namespace EngineRig;

class tst_ActivityLamps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /// Each lamp lights at its event and goes out 250 ms later.
    void lampsLightAndGoOut()
    {
        Rig rig({1}, {9});
        ActivityLamps lamps(*rig.engine, rig.clock);
        QSignalSpy send(&lamps, &ActivityLamps::sendLampChanged);
        rig.engine->portCommand();
        rig.clock.advance(50);
        QVERIFY(lamps.sendLit());
        rig.clock.advance(249);
        QVERIFY(lamps.sendLit());
        rig.clock.advance(1);
        QVERIFY(!lamps.sendLit());
        QCOMPARE(send.size(), 2);

        // A turn that finds the port closed lights the lamp too: the turn after the third time-out.
        rig.clock.advance(50 + 3 * (kWhoTimeout + 50) - 300);
        QVERIFY(!rig.port.isOpen());
        QVERIFY(lamps.sendLit());

        Rig answering({1});
        ActivityLamps answeringLamps(*answering.engine, answering.clock);
        answering.script = {FakeSerialPort::Reply{FakeMeterLine::identifyReply(1, "0033", 0), 20}, std::nullopt};
        answering.engine->portCommand();
        answering.clock.advance(50 + 20);
        QVERIFY(answeringLamps.recvLit());
        answering.clock.advance(249);
        QVERIFY(answeringLamps.recvLit());
        answering.clock.advance(1);
        QVERIFY(!answeringLamps.recvLit());
    }
};

QTEST_GUILESS_MAIN(tst_ActivityLamps)
#include "tst_ActivityLamps.moc"
