#include "chart/ChartColumns.h"
#include "chart/ChartTicks.h"

#include <QTest>
#include <memory>

// Series with X columns of their own (several files on one axis) and the clock ticks of an axis of
// seconds.
class tst_ChartSeriesX : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachSeriesOnItsOwnX()
    {
        // A long series and a short one that starts later and has a gap.
        auto owner = std::make_shared<std::vector<std::vector<double>>>(
            std::vector<std::vector<double>>{{0, 10, 20, 30, 40, 50}, {1, 2, 3, 4, 5, 6}, {25, 35, 45}, {7, 1e108, 9}});
        ChartData data;
        data.lent.owner = owner;
        data.lent.values = {(*owner)[1].data(), (*owner)[3].data()};
        data.lent.seriesX = {(*owner)[0].data(), (*owner)[2].data()};
        data.lent.seriesCounts = {6, 3};
        ChartColumns columns;
        columns.set(std::move(data));
        QCOMPARE(columns.seriesCount(), 2);
        QCOMPARE(columns.seriesPoints(1), std::size_t(3));
        QCOMPARE(columns.value(1, 2), 9.0);
        QCOMPARE(columns.value(1, 3), kNoValue); // past the short series' end
        QCOMPARE(columns.xExtent(), std::optional(std::make_pair(0.0, 50.0)));
        QCOMPARE(columns.valueExtent(1), std::optional(std::make_pair(7.0, 9.0)));
        // Each series is reduced on its own X: the short one has its points at 25 and 45, in two runs.
        const DecimatedSeries& d = columns.decimated(1, 0, 50, 100);
        QCOMPARE(d.points.size(), std::size_t(2));
        QCOMPARE(d.points[0], QPointF(25, 7));
        QCOMPARE(d.points[1], QPointF(45, 9));
        QCOMPARE(d.runStarts.size(), std::size_t(2));
        QCOMPARE(columns.decimated(0, 0, 50, 100).points.size(), std::size_t(6));
        // Edits by point do not apply to such data (there is no shared X to edit).
        columns.setValue(0, 0, 99);
        QCOMPARE(columns.value(0, 0), 1.0);
    }

    // The owner may tell the order of each X it lends; the chart takes its word instead of reading X.
    void orderToldByOwner()
    {
        auto owner = std::make_shared<std::vector<double>>(std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7});
        const auto columns = [&](std::vector<bool> ascending) {
            ChartData data;
            data.lent.owner = owner;
            data.lent.values = {owner->data()};
            data.lent.seriesX = {owner->data()};
            data.lent.seriesCounts = {owner->size()};
            data.lent.seriesAscending = std::move(ascending);
            auto c = std::make_unique<ChartColumns>();
            c->set(std::move(data));
            return c;
        };
        // One pixel column for all: sorted X gives first, lowest, highest and last; X said to be out
        // of order keeps every point.
        QCOMPARE(columns({})->decimated(0, 0, 8, 1).points.size(), std::size_t(2));
        QCOMPARE(columns({true})->decimated(0, 0, 8, 1).points.size(), std::size_t(2));
        QVERIFY(!columns({false})->isXSorted());
        QCOMPARE(columns({false})->decimated(0, 0, 8, 1).points.size(), std::size_t(8));
    }

    void clockTicks_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("a day in 3 h steps")
            << 0.0 << 86400.0 << 8 << QList<double>{0, 10800, 21600, 32400, 43200, 54000, 64800, 75600, 86400};
        QTest::newRow("an hour from 10:07") << 36420.0 << 39600.0 << 4 << QList<double>{36900, 37800, 38700, 39600};
        QTest::newRow("a minute") << 36000.0 << 36060.0 << 6
                                  << QList<double>{36000, 36010, 36020, 36030, 36040, 36050, 36060};
        QTest::newRow("ten days in days")
            << 0.0 << 864000.0 << 5 << QList<double>{0, 172800, 345600, 518400, 691200, 864000};
        QTest::newRow("reversed") << 60.0 << 0.0 << 2 << QList<double>{0, 30, 60};
    }
    void clockTicks()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, maxTicks);
        QFETCH(QList<double>, ticks);
        const std::vector<double> got = timeTickValues(from, to, maxTicks);
        QCOMPARE(QList<double>(got.begin(), got.end()), ticks);
    }
};

QTEST_GUILESS_MAIN(tst_ChartSeriesX)
#include "tst_ChartSeriesX.moc"
