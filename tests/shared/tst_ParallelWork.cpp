// runInParallel: every index done once whatever the number of threads, and a failure thrown again
// only after every thread has stopped.
#include "shared/ParallelWork.h"

#include <QTest>
#include <atomic>
#include <stdexcept>
#include <vector>

class tst_ParallelWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyIndexOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::newRow("nothing to do") << 0 << 4;
        QTest::newRow("one thread") << 100 << 1;
        // Asking for zero threads must still run all five indices.
        QTest::newRow("no thread asked for") << 5 << 0;
        QTest::newRow("two threads") << 1000 << 2;
        // With eight threads and three indices, the idle threads must not repeat any index.
        QTest::newRow("more threads than work") << 3 << 8;
    }
    void everyIndexOnce()
    {
        QFETCH(int, count);
        QFETCH(int, threads);
        // Atomic counters, because indices run on several threads at once. The vector is sized at
        // construction since atomics cannot be moved.
        std::vector<std::atomic<int>> done(static_cast<std::size_t>(count));
        // A repeated index would leave a counter at 2, and a skipped one would leave it at 0.
        runInParallel(std::size_t(count), unsigned(threads), [&](std::size_t i) { ++done[i]; });
        for (const std::atomic<int>& d : done)
            QCOMPARE(d.load(), 1);
    }

    void failureAfterAllStopped()
    {
        std::atomic<int> finished{0};
        bool thrown = false;
        try {
            runInParallel(64, 2, [&](std::size_t i) {
                if (i == 3)
                    throw std::runtime_error("three");
                ++finished;
            });
        } catch (const std::runtime_error& e) {
            thrown = QByteArray(e.what()) == "three";
        }
        QVERIFY(thrown);
        // 63 is the 64 indices less the one that threw, so the throw did not cancel the remaining
        // work.
        QCOMPARE(finished.load(), 63); // the others still ran, and all had ended
    }
};

QTEST_MAIN(tst_ParallelWork)
#include "tst_ParallelWork.moc"
