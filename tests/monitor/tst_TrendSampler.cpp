/*
 * Tests TrendSampler's sampling schedule, buffer limit and start/stop rules, plus
 * loadGraphMaxPoints and clampGraphInterval. Every test drives ChartTick by hand with explicit
 * times counted from kStart, so no timer runs. ChartTick's arguments are the time, whether a meter
 * answered OK, the interval in seconds, then SV, PV and a third value. ChartTick reports Nothing,
 * Sampled or ResetAndSampled, and the tests then read TrendBuffer, GraphSampleCount and
 * GraphRunning. Nothing is sampled until toggleStartStop starts the graph; it returns true when it
 * starts and false when it stops.
 */
#include "monitor/TrendSampler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A fixed start time, so sample times can be compared as HH:mm:ss or ss strings.
const QDateTime kStart(QDate(2026, 3, 1), QTime(10, 0, 0));
}

class tst_TrendSampler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With a 5 s interval and a tick each second from 0 to 20, samples fall at 0, 5, 10, 15 and
    // 20. The first sample stores PV 24.8 and its time as text.
    void samplesAtTheIntervalFromOneSecondTicks()
    {
        TrendSampler s;
        QVERIFY(s.toggleStartStop());
        QStringList sampledAt;
        for (int t = 0; t <= 20; ++t) {
            const QDateTime now = kStart.addSecs(t);
            if (s.ChartTick(now, true, 5, 25.0, 24.8, 12.5) != TrendSampler::TickResult::Nothing)
                sampledAt << now.toString("ss");
        }
        QCOMPARE(sampledAt, (QStringList{"00", "05", "10", "15", "20"}));
        QCOMPARE(s.TrendBuffer().first().pv, 24.8);
        QCOMPARE(s.TrendBuffer().first().time, QStringLiteral("10:00:00"));
    }

    void firstSampleResetsAndStopKeepsTheBuffer()
    {
        TrendSampler s;
        s.toggleStartStop();
        // The first tick after starting resets the buffer and samples. Stopping keeps the two
        // samples but zeroes GraphSampleCount, and ticks while stopped do nothing.
        QCOMPARE(s.ChartTick(kStart, true, 1, 1, 2, 3), TrendSampler::TickResult::ResetAndSampled);
        QCOMPARE(s.ChartTick(kStart.addSecs(1), true, 1, 1, 2, 3), TrendSampler::TickResult::Sampled);
        QVERIFY(!s.toggleStartStop());
        QCOMPARE(s.ChartTick(kStart.addSecs(2), true, 1, 1, 2, 3), TrendSampler::TickResult::Nothing);
        QCOMPARE(s.TrendBuffer().size(), 2);
        QCOMPARE(s.GraphSampleCount(), 0);
        QVERIFY(s.toggleStartStop()); // start again: cleared, counting from 1
        QVERIFY(s.TrendBuffer().isEmpty());
        s.ChartTick(kStart.addSecs(3), true, 1, 1, 2, 3);
        QCOMPARE(s.GraphSampleCount(), 1);
    }

    void startAfterStopBeginsAFreshSamplePoint()
    {
        TrendSampler s;
        s.toggleStartStop();
        // Interval 2, with one sample at second 0, then stop and start again. Sampling restarts at
        // the first tick, second 13, and continues every 2 s from there.
        s.ChartTick(kStart, true, 2, 1, 2, 3);
        s.toggleStartStop();
        s.toggleStartStop(); // Start Graph again 13 s later
        QStringList sampledAt;
        for (int t = 13; t <= 18; ++t)
            if (s.ChartTick(kStart.addSecs(t), true, 2, 1, 2, 3) != TrendSampler::TickResult::Nothing)
                sampledAt << kStart.addSecs(t).toString("ss");
        // Two seconds apart from the restart, not one a tick until the pause is caught up.
        QCOMPARE(sampledAt, (QStringList{"13", "15", "17"}));
    }

    void keepsTheNewestMaxPoints()
    {
        // The requested capacity of 50 is raised to 120. Then 125 ticks with SV 1..125 leave the
        // newest 120, SV 6 to 125, so the oldest kept time is start plus 6 s.
        TrendSampler s(50); // raised to 120
        QCOMPARE(s.GraphMaxPoints(), 120);
        s.toggleStartStop();
        for (int i = 1; i <= 125; ++i)
            s.ChartTick(kStart.addSecs(i), true, 1, i, 0, 0);
        QCOMPARE(s.TrendBuffer().size(), 120);
        QCOMPARE(s.TrendBuffer().first().sv, 6.0);
        QCOMPARE(s.TrendBuffer().first().time, kStart.addSecs(6).toString("HH:mm:ss"));
        QCOMPARE(s.TrendBuffer().last().sv, 125.0);
    }

    // While no meter is OK, every tick returns Nothing for 20 s. Once meters answer, the missed
    // points come back one per tick, unlike a restart, which skips them. After that, second 25 is
    // sampled on time and second 26 is not due.
    void waitsForAnOkMeterThenCatchesUpOneIntervalPerTick()
    {
        TrendSampler s;
        s.toggleStartStop();
        s.ChartTick(kStart, true, 5, 0, 0, 0);
        // 20 s without an "OK" meter, then ticks every second again.
        for (int t = 1; t <= 20; ++t)
            QCOMPARE(s.ChartTick(kStart.addSecs(t), false, 5, 0, 0, 0), TrendSampler::TickResult::Nothing);
        int samples = 0;
        for (int t = 21; t <= 24; ++t)
            samples += s.ChartTick(kStart.addSecs(t), true, 5, 0, 0, 0) != TrendSampler::TickResult::Nothing;
        QCOMPARE(samples, 4); // save points 5, 10, 15, 20 caught up on consecutive ticks
        QCOMPARE(s.ChartTick(kStart.addSecs(25), true, 5, 0, 0, 0), TrendSampler::TickResult::Sampled);
        QCOMPARE(s.ChartTick(kStart.addSecs(26), true, 5, 0, 0, 0), TrendSampler::TickResult::Nothing);
    }

    void linkUpAndPortOpen()
    {
        TrendSampler s;
        s.toggleStartStop();
        s.ChartTick(kStart, true, 60, 0, 0, 0);
        // portOpened stops the graph. After restarting, a tick only 1 s after the last sample
        // resets and samples despite the 60 s interval. linkUp both stops the graph and empties
        // the buffer.
        s.portOpened();
        QVERIFY(!s.GraphRunning());
        s.toggleStartStop();
        // No sample point after a port open: the next tick samples at once.
        QCOMPARE(s.ChartTick(kStart.addSecs(1), true, 60, 0, 0, 0), TrendSampler::TickResult::ResetAndSampled);
        s.linkUp();
        QVERIFY(!s.GraphRunning());
        QVERIFY(s.TrendBuffer().isEmpty());
    }

    void graphMaxPointsFile_data()
    {
        // Each row gives the file content, the points loadGraphMaxPoints returns, and the file's
        // bytes afterwards. A missing or empty file is written as 120, and a value under 120 is
        // raised in use but left as it is in the file. 300.5 rounds half to even, to 300.
        QTest::addColumn<QByteArray>("content"); // "missing" for no file
        QTest::addColumn<int>("points");
        QTest::addColumn<QByteArray>("afterwards");
        QTest::newRow("missing") << QByteArray("missing") << 120 << QByteArray("120\r\n");
        QTest::newRow("empty") << QByteArray() << 120 << QByteArray("120\r\n");
        QTest::newRow("50 kept in file") << QByteArray("50\r\n") << 120 << QByteArray("50\r\n");
        QTest::newRow("500") << QByteArray("500\r\n") << 500 << QByteArray("500\r\n");
        QTest::newRow("half to even") << QByteArray("300.5\r\n") << 300 << QByteArray("300.5\r\n");
    }
    void graphMaxPointsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, points);
        QFETCH(QByteArray, afterwards);
        // The temporary directory is removed with its file when each row ends, so rows never see
        // each other's file.
        QTemporaryDir dir;
        const QString path = dir.filePath("GrpMaxX.CFG");
        // For the missing row no file is created, so the load itself must write one.
        if (content != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QCOMPARE(loadGraphMaxPoints(dir.path()), points);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), afterwards);
    }

    void intervalBox()
    {
        // Intervals are clamped into 1..60 seconds, the same results TrendPanel's box gives for 0
        // and 75.
        QCOMPARE(clampGraphInterval(0), 1);
        QCOMPARE(clampGraphInterval(75), 60);
        QCOMPARE(clampGraphInterval(5), 5);
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, which is enough because no widgets are created here.
QTEST_GUILESS_MAIN(tst_TrendSampler)
#include "tst_TrendSampler.moc"
