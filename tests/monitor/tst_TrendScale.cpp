#include "monitor/TrendScale.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using TrendScale::Range;

class tst_TrendScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundRange_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::newRow("furnace near 250") << 246.3 << 251.0 << 242.0 << 254.0;
        QTest::newRow("steady value: the smallest span") << 250.0 << 250.0 << 244.0 << 256.0;
        QTest::newRow("warming up from the room") << 21.0 << 250.0 << 0.0 << 250.0;
        QTest::newRow("below zero") << -42.5 << -3.0 << -50.0 << 0.0;
        QTest::newRow("tenths of a volt scale") << 40.0 << 41.5 << 34.0 << 46.0;
    }

    void roundRange()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QCOMPARE(TrendScale::roundRange(low, high), (Range{minimum, maximum}));
    }

    void followKeepsTheAxisSteady()
    {
        Range r = TrendScale::kFixed;
        r = TrendScale::rangeToShow(r, 249.0, 251.0); // 250 lies above 0..100: the axis moves
        QCOMPARE(r, (Range{244, 256}));
        // Noise inside the range leaves it as it is, sample after sample.
        for (double v : {249.5, 250.8, 248.2, 251.9, 247.0})
            QCOMPARE(TrendScale::rangeToShow(r, qMin(v, 250.0), qMax(v, 250.0)), r);
        // A value outside moves it once, to round bounds again.
        r = TrendScale::rangeToShow(r, 247.0, 262.0);
        QCOMPARE(r, (Range{245, 265}));
        // Values that shrink to a small part of a wide range bring it in.
        QCOMPARE(TrendScale::rangeToShow(Range{0, 500}, 249.0, 251.0), (Range{244, 256}));
        QCOMPARE(TrendScale::rangeToShow(r, qQNaN(), 251.0), r);
    }

    void stateIsRemembered()
    {
        QTemporaryDir dir;
        QVERIFY(!TrendScale::loadAutoScale(dir.path())); // first start: the fixed range
        QVERIFY(TrendScale::saveAutoScale(dir.path(), true));
        QCOMPARE(readFile(dir.filePath("TrendScale.CFG")), QByteArray("Auto\r\n"));
        QVERIFY(TrendScale::loadAutoScale(dir.path()));
        QVERIFY(TrendScale::saveAutoScale(dir.path(), false));
        QVERIFY(!TrendScale::loadAutoScale(dir.path()));
        writeFile(dir.filePath("TrendScale.CFG"), "garbage\r\n");
        QVERIFY(!TrendScale::loadAutoScale(dir.path()));
    }
};

QTEST_GUILESS_MAIN(tst_TrendScale)
#include "tst_TrendScale.moc"
