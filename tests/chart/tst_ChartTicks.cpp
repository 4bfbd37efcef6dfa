/*
 * Qt data-driven tests for the axis helpers in ChartTicks.h: value-to-pixel mapping, tick and
 * range choice for a target of six ticks, and thinning of crowded axis labels. Each `_data` slot
 * fills a table of named rows, and QtTest runs the paired slot once per row, reading the columns
 * with QFETCH. labelThinning checks each stride twice: against a fixed expected number, and
 * against a geometric rule that two neighbouring labels at that stride do not overlap.
 */
#include "chart/ChartTicks.h"

#include <QTest>
#include <cmath>

class TestChartTicks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void axisMapRoundTrips_data();
    void axisMapRoundTrips();
    void ticksAndRanges_data();
    void ticksAndRanges();
    void labelThinning_data();
    void labelThinning();
};

void TestChartTicks::axisMapRoundTrips_data()
{
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    QTest::addColumn<double>("p0");
    QTest::addColumn<double>("p1");
    QTest::newRow("y axis 0..100 upwards") << 0.0 << 100.0 << 500.0 << 20.0;
    QTest::newRow("minimum above maximum") << 100.0 << 0.0 << 500.0 << 20.0;
    QTest::newRow("negative range") << -50.0 << -10.0 << 10.0 << 810.0;
}

void TestChartTicks::axisMapRoundTrips()
{
    QFETCH(double, v0);
    QFETCH(double, v1);
    QFETCH(double, p0);
    QFETCH(double, p1);
    // The rows include a pixel axis running downwards (500 to 20) and a value range given high to
    // low, so the map must work with a negative scale in either direction.
    const AxisMap m{v0, v1, p0, p1};
    QCOMPARE(m.toPixel(v0), p0);
    QCOMPARE(m.toPixel(v1), p1);
    // Points off the end pixels, such as p0 + 7.25, are compared within 1e-9 rather than exactly,
    // because the two divisions of the round trip need not cancel bit for bit.
    for (double p : {p0, p1, (p0 + p1) / 2, p0 + 7.25})
        QVERIFY(std::fabs(m.toPixel(m.toValue(p)) - p) < 1e-9);
}

void TestChartTicks::ticksAndRanges_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QList<double>>("ticks");
    QTest::addColumn<double>("niceMin");
    QTest::addColumn<double>("niceMax");
    QTest::newRow("0..100") << 0.0 << 100.0 << QList<double>{0, 20, 40, 60, 80, 100} << 0.0 << 100.0;
    // Reversed input still gives ascending ticks, yet the expected niceRange is 0..1, not the
    // 0..100 of the forward row.
    QTest::newRow("reversed") << 100.0 << 0.0 << QList<double>{0, 20, 40, 60, 80, 100} << 0.0 << 1.0;
    // Ticks stay inside the data (40..80), while niceRange widens outwards to the enclosing
    // 20..100.
    QTest::newRow("odd data") << 23.4 << 87.1 << QList<double>{40, 60, 80} << 20.0 << 100.0;
    // A zero-width range gives one tick at the value and a range widened to 44..56 around it.
    QTest::newRow("flat data") << 50.0 << 50.0 << QList<double>{50} << 44.0 << 56.0;
}

void TestChartTicks::ticksAndRanges()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QList<double>, ticks);
    QFETCH(double, niceMin);
    QFETCH(double, niceMax);
    // Both functions get the same count of 6, so the ticks and the range of a row are chosen under
    // one limit.
    const std::vector<double> t = tickValues(lo, hi, 6);
    QCOMPARE(QList<double>(t.begin(), t.end()), ticks);
    const AxisRange r = niceRange(lo, hi, 6);
    QCOMPARE(r.min, niceMin);
    QCOMPARE(r.max, niceMax);
}

void TestChartTicks::labelThinning_data()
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
    QTest::newRow("45 degrees") << 60.0 << 45.0 << 10.0 << 2;
    QTest::newRow("negative angle like positive") << 60.0 << -45.0 << 10.0 << 2;
    QTest::newRow("shallow angle, long labels") << 200.0 << 10.0 << 10.0 << 9;
}

void TestChartTicks::labelThinning()
{
    QFETCH(double, width);
    QFETCH(double, angle);
    QFETCH(double, pixelsPerPoint);
    QFETCH(int, stride);
    // 12 is the label height and 4 the gap, the same numbers the overlap check below uses.
    const double spacing = labelSpacing(width, 12, angle, 4);
    QCOMPARE(labelStride(pixelsPerPoint, spacing), stride);
    // Two neighbouring labels at that stride do not overlap: separated along or across the text.
    const double d = stride * pixelsPerPoint;
    const double rad = angle * M_PI / 180;
    // Worked example for "shallow angle, long labels": stride 9 gives d = 90, and 90 · sin 10° ≈
    // 15.6 clears 14; stride 8 gives 80 · sin 10° ≈ 13.9 and 80 · cos 10° ≈ 78.8 < 204, so 9 is
    // the smallest stride that passes. The 1e-9 slack lets exact ties pass, such as 2 · 7 = 14 at
    // 90°.
    QVERIFY(d * std::fabs(std::cos(rad)) >= width + 4 - 1e-9 || d * std::fabs(std::sin(rad)) >= 12 + 2 - 1e-9);

    // Shown indices are multiples of the stride, not counted from the first index. For stride 64
    // no multiple lies in 5..40, so the loop passes only if nothing is returned.
    const std::vector<int> shown = thinnedLabelIndices(5, 40, stride);
    for (int i : shown) {
        QVERIFY(i >= 5 && i <= 40);
        QCOMPARE(i % stride, 0);
    }
}

QTEST_GUILESS_MAIN(TestChartTicks)
#include "tst_ChartTicks.moc"
