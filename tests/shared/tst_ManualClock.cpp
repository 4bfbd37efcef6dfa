/*
 * Checks a clock whose timers fire only when the test advances virtual time, which makes callback
 * order and timestamps exact. Each callback records elapsedMs at the moment it runs. Timers are
 * single-shot by default, and passing false as the third argument makes one repeat. Timers fire in
 * order of due time, with ties broken by start order. Destroying a timer cancels it, and the wall
 * clock moves with the virtual time.
 */
#include "ManualClock.h"

#include <QTest>

class tst_ManualClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firesInTimeOrderAndRestarts()
    {
        ManualClock clock;
        QStringList events;
        auto a = clock.createTimer(50, [&] { events << QStringLiteral("a@%1").arg(clock.elapsedMs()); });
        auto b = clock.createTimer(
            30, [&] { events << QStringLiteral("b@%1").arg(clock.elapsedMs()); }, false);
        a->start();
        b->start();
        clock.advance(100);
        // The repeating b fires at 30, 60 and 90, and the single-shot a fires once at 50.
        QCOMPARE(events, (QStringList{"b@30", "a@50", "b@60", "b@90"}));
        QVERIFY(!a->isActive());
        QVERIFY(b->isActive());
        QCOMPARE(clock.elapsedMs(), 100);
        // b is next due at 120, which is 20 ms after the current 100.
        QCOMPARE(clock.msToNextTimer(), 20);
    }

    void sameDueTimeKeepsStartOrderAndCallbacksMayRestart()
    {
        ManualClock clock;
        QStringList events;
        // second is declared first so that first's callback can capture it by reference before it
        // exists.
        std::unique_ptr<Timer> second;
        auto first = clock.createTimer(10, [&] {
            events << QStringLiteral("first");
            second->stop();
            // stop() drops second's pending tick at 10, so it fires only once, at 10 + 5 = 15.
            second->start(5); // restarted from the callback: due 5 ms after this tick
        });
        second = clock.createTimer(10, [&] { events << QStringLiteral("second@%1").arg(clock.elapsedMs()); });
        first->start();
        second->start();
        clock.advance(20);
        QCOMPARE(events, (QStringList{"first", "second@15"}));
    }

    void destroyedTimerNeverFires()
    {
        ManualClock clock;
        int fired = 0;
        {
            auto t = clock.createTimer(10, [&] { ++fired; });
            t->start();
        }
        clock.advance(100);
        QCOMPARE(fired, 0);
        // No timer remains after the destruction, so there is nothing to advance to.
        QVERIFY(!clock.advanceToNextTimer());
    }

    void wallClockFollowsVirtualTime()
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)));
        // 1.5 s past 23:59:59 crosses midnight into the next day.
        clock.advance(1500);
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0, 500)));
    }
};

QTEST_GUILESS_MAIN(tst_ManualClock)
#include "tst_ManualClock.moc"
