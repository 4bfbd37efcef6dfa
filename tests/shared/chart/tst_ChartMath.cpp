/*
 * Tests the chart's numeric helpers directly, with no widget: decimating a series into pixel
 * columns, splitting it at missing values, mapping axis values to pixels and back, choosing ticks
 * and a rounded axis range, and thinning axis labels so they do not overlap. Most checks come in
 * pairs. Each _data slot declares columns and adds rows, and the matching slot reads one row with
 * QFETCH and checks a single behaviour.
 */
#include "shared/chart/ChartMath.h"

#include <QTest>
#include <cmath>

class TestChartMath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decimationKeepsPeaksAndOrder();
    void decimationSplitsRunsAtGaps_data();
    void decimationSplitsRunsAtGaps();
    void decimationBoundsPointsByWidth();
    void axisMapRoundTrips_data();
    void axisMapRoundTrips();
    void ticksAndRanges_data();
    void ticksAndRanges();
    void labelThinning_data();
    void labelThinning();
};

void TestChartMath::decimationKeepsPeaksAndOrder()
{
    // 1000 points into 10 columns; a single spike up and one down must survive.
    std::vector<double> x(1000), y(1000, 5.0);
    for (int i = 0; i < 1000; ++i) x[std::size_t(i)] = i;
    y[437] = 99;
    y[438] = -99;
    // Arguments are the X and Y arrays, their count, whether X is sorted, the visible X range
    // 0..999 and the column count. The size bound lets four points stand for each of 11 columns
    // (one more than the 10 asked) plus two. That is 46 points at most out of 1000.
    const DecimatedSeries d = decimateM4(x.data(), y.data(), x.size(), true, 0, 999, 10);
    QCOMPARE(d.runStarts.size(), std::size_t(1));
    QVERIFY(d.points.size() <= 4 * 11 + 2);
    bool high = false, low = false;
    for (std::size_t i = 0; i < d.points.size(); ++i) {
        high |= d.points[i].y() == 99;
        low |= d.points[i].y() == -99;
        // X must rise strictly, so a line drawn through consecutive points never folds back on
        // itself.
        if (i > 0) QVERIFY(d.points[i - 1].x() < d.points[i].x());
    }
    QVERIFY(high && low);
    QCOMPARE(d.points.front().x(), 0.0);
    QCOMPARE(d.points.back().x(), 999.0);
}

void TestChartMath::decimationSplitsRunsAtGaps_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("runLengths");
    // kNoValue marks a missing sample. The last row shows that NaN is treated the same way.
    const double g = kNoValue;
    QTest::newRow("no gap") << QList<double>{1, 2, 3, 4} << 100 << QList<int>{4};
    QTest::newRow("gap inside") << QList<double>{1, 2, g, 4, 5} << 100 << QList<int>{2, 2};
    // Gaps at either end must not leave empty runs behind: only the middle two points form a run.
    QTest::newRow("leading and trailing gaps") << QList<double>{g, 1, 2, g} << 100 << QList<int>{2};
    QTest::newRow("isolated point") << QList<double>{1, g, 3, g, 5, 6} << 100 << QList<int>{1, 1, 2};
    QTest::newRow("all gaps") << QList<double>{g, g, g} << 100 << QList<int>{};
    QTest::newRow("NaN is a gap") << QList<double>{1, std::nan(""), 3} << 100 << QList<int>{1, 1};
    // Even when the whole series falls into one column, the gap still splits it, so no line
    // bridges the missing sample.
    QTest::newRow("gap within one column") << QList<double>{1, 2, g, 4, 5} << 1 << QList<int>{2, 2};
}

void TestChartMath::decimationSplitsRunsAtGaps()
{
    QFETCH(QList<double>, values);
    QFETCH(int, columns);
    QFETCH(QList<int>, runLengths);
    std::vector<double> x, y(values.begin(), values.end());
    for (std::size_t i = 0; i < y.size(); ++i) x.push_back(double(i));
    // The sorted and unsorted paths must report the same runs for the same data.
    for (bool sorted : {true, false}) {
        const DecimatedSeries d = decimateM4(x.data(), y.data(), y.size(), sorted, 0, double(y.size() - 1), columns);
        QList<int> lengths;
        for (std::size_t r = 0; r < d.runStarts.size(); ++r) {
            // A run ends where the next one starts, and the last run ends at the end of points.
            // For "gap inside", runStarts {0, 2} over 4 points gives lengths {2, 2}.
            const std::size_t end = r + 1 < d.runStarts.size() ? d.runStarts[r + 1] : d.points.size();
            lengths << int(end - d.runStarts[r]);
        }
        QCOMPARE(lengths, runLengths);
        for (const QPointF& p : d.points) QVERIFY(!isNoValue(p.y()));
    }
}

void TestChartMath::decimationBoundsPointsByWidth()
{
    const std::size_t n = 1000000;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) { x[i] = double(i); y[i] = std::sin(double(i)); }
    // A million samples into 1600 columns may yield at most 4 * 1601 + 2 = 6406 points.
    const DecimatedSeries whole = decimateM4(x.data(), y.data(), n, true, 0, double(n - 1), 1600);
    QVERIFY(whole.points.size() <= 4 * 1601 + 2);
    // A narrow window keeps one point beyond each edge so the line reaches the frame.
    const DecimatedSeries window = decimateM4(x.data(), y.data(), n, true, 100.5, 200.5, 1600);
    QCOMPARE(window.points.front().x(), 100.0);
    QCOMPARE(window.points.back().x(), 201.0);
}

void TestChartMath::axisMapRoundTrips_data()
{
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    QTest::addColumn<double>("p0");
    QTest::addColumn<double>("p1");
    QTest::newRow("y axis 0..100 upwards") << 0.0 << 100.0 << 500.0 << 20.0;
    QTest::newRow("minimum above maximum") << 100.0 << 0.0 << 500.0 << 20.0;
    QTest::newRow("negative range") << -50.0 << -10.0 << 10.0 << 810.0;
}

void TestChartMath::axisMapRoundTrips()
{
    QFETCH(double, v0);
    QFETCH(double, v1);
    QFETCH(double, p0);
    QFETCH(double, p1);
    // The map takes v0 to p0 and v1 to p1. In the first row p0 > p1, so larger values land higher
    // on screen (0 at 500 px, 100 at 20 px).
    const AxisMap m{v0, v1, p0, p1};
    QCOMPARE(m.toPixel(v0), p0);
    QCOMPARE(m.toPixel(v1), p1);
    // p0 + 7.25 lies outside the pixel span, so the inverse must also hold when extrapolating.
    for (double p : {p0, p1, (p0 + p1) / 2, p0 + 7.25})
        QVERIFY(std::fabs(m.toPixel(m.toValue(p)) - p) < 1e-9);
}

void TestChartMath::ticksAndRanges_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QList<double>>("ticks");
    QTest::addColumn<double>("niceMin");
    QTest::addColumn<double>("niceMax");
    QTest::newRow("0..100") << 0.0 << 100.0 << QList<double>{0, 20, 40, 60, 80, 100} << 0.0 << 100.0;
    QTest::newRow("reversed") << 100.0 << 0.0 << QList<double>{0, 20, 40, 60, 80, 100} << 0.0 << 1.0;
    // Ticks stay inside the data (40, 60, 80), while the rounded range widens outward to 20..100.
    QTest::newRow("odd data") << 23.4 << 87.1 << QList<double>{40, 60, 80} << 20.0 << 100.0;
    // A flat series gets one tick and a range widened around it to 44..56, so the axis span is not
    // zero.
    QTest::newRow("flat data") << 50.0 << 50.0 << QList<double>{50} << 44.0 << 56.0;
}

void TestChartMath::ticksAndRanges()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QList<double>, ticks);
    QFETCH(double, niceMin);
    QFETCH(double, niceMax);
    // The same count, 6, goes to both tickValues and niceRange.
    const std::vector<double> t = tickValues(lo, hi, 6);
    QCOMPARE(QList<double>(t.begin(), t.end()), ticks);
    const AxisRange r = niceRange(lo, hi, 6);
    QCOMPARE(r.min, niceMin);
    QCOMPARE(r.max, niceMax);
}

void TestChartMath::labelThinning_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("pixelsPerPoint");
    QTest::addColumn<int>("stride");
    // 60 px wide, 12 px high labels with a 4 px gap.
    QTest::newRow("flat, room for all") << 60.0 << 0.0 << 70.0 << 1;
    QTest::newRow("flat, every other") << 60.0 << 0.0 << 40.0 << 2;
    QTest::newRow("flat, crowded") << 60.0 << 0.0 << 1.0 << 64;
    QTest::newRow("vertical needs only the height") << 60.0 << 90.0 << 7.0 << 2;
    // At 45° one step of 10 px gives a vertical separation of only 7.07 px, below 14. Two steps
    // give 14.14 px, which passes the check further down.
    QTest::newRow("45 degrees") << 60.0 << 45.0 << 10.0 << 2;
    QTest::newRow("negative angle like positive") << 60.0 << -45.0 << 10.0 << 2;
    // At 10° the stride works out as follows. A stride of 8 gives 80 px, whose sine part 13.9 is
    // under 14. A stride of 9 gives 90 px, whose sine part is 15.6, so 9 is the smallest stride
    // that passes.
    QTest::newRow("shallow angle, long labels") << 200.0 << 10.0 << 10.0 << 9;
}

void TestChartMath::labelThinning()
{
    QFETCH(double, width);
    QFETCH(double, angle);
    QFETCH(double, pixelsPerPoint);
    QFETCH(int, stride);
    const double spacing = labelSpacing(width, 12, angle, 4);
    QCOMPARE(labelStride(pixelsPerPoint, spacing), stride);
    // Two neighbouring labels at that stride do not overlap: separated along or across the text.
    const double d = stride * pixelsPerPoint;
    const double rad = angle * M_PI / 180;
    // The 1e-9 slack absorbs rounding in cos and sin. The distance may suffice either along the
    // text (width + 4) or across it (12 + 2).
    QVERIFY(d * std::fabs(std::cos(rad)) >= width + 4 - 1e-9 || d * std::fabs(std::sin(rad)) >= 12 + 2 - 1e-9);

    // Only the range 5..40 and divisibility by the stride are checked, so the shown indices sit on
    // multiples of the stride rather than counting from 5.
    const std::vector<int> shown = thinnedLabelIndices(5, 40, stride);
    for (int i : shown) {
        QVERIFY(i >= 5 && i <= 40);
        QCOMPARE(i % stride, 0);
    }
}

QTEST_GUILESS_MAIN(TestChartMath)
#include "tst_ChartMath.moc"
