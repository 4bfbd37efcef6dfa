/*
 * Checks the M4 reduction of a series to a few points per pixel column. It checks that spikes
 * survive, that order is kept, that point counts stay within a bound set by the column count, and
 * that gaps split the result into separate runs. Most tests build a fixture series by shape and
 * require the block pyramid to return exactly the same points as the direct scan. The pyramid is
 * also checked when it is grown a few points at a time, when reduction starts from a later point,
 * and when X is lent as integer seconds less an origin. A final test requires minMax to report the
 * first index of a tied extreme.
 */
#include "chart/ChartReduction.h"

#include <QTest>
#include <cmath>

class TestChartReduction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decimationKeepsPeaksAndOrder();
    void decimationSplitsRunsAtGaps_data();
    void decimationSplitsRunsAtGaps();
    void decimationBoundsPointsByWidth();
    void pyramidMatchesDirectScan_data();
    void pyramidMatchesDirectScan();
    void pyramidGrownMatchesDirectScan_data() { pyramidMatchesDirectScan_data(); }
    void pyramidGrownMatchesDirectScan();
    void secondsReadAsDoubles_data() { pyramidMatchesDirectScan_data(); }
    void secondsReadAsDoubles();
    void pyramidFindsFirstExtremes_data();
    void pyramidFindsFirstExtremes();
};

// Every point is 5 except a spike to 99 at index 437 and one to -99 at index 438. Ten columns over
// X 0..999 put both spikes in the same column, so that column must keep both the high and the low
// point.
void TestChartReduction::decimationKeepsPeaksAndOrder()
{
    // 1000 points into 10 columns; a single spike up and one down must survive.
    std::vector<double> x(1000), y(1000, 5.0);
    for (int i = 0; i < 1000; ++i)
        x[std::size_t(i)] = i;
    y[437] = 99;
    y[438] = -99;
    const DecimatedSeries d = decimateM4(x.data(), y.data(), x.size(), true, 0, 999, 10);
    QCOMPARE(d.runStarts.size(), std::size_t(1));
    // The bound allows four points for each of eleven columns, plus two more.
    QVERIFY(d.points.size() <= 4 * 11 + 2);
    bool high = false, low = false;
    for (std::size_t i = 0; i < d.points.size(); ++i) {
        high |= d.points[i].y() == 99;
        low |= d.points[i].y() == -99;
        // X must rise strictly, so no point is emitted twice and none is out of order.
        if (i > 0)
            QVERIFY(d.points[i - 1].x() < d.points[i].x());
    }
    QVERIFY(high && low);
    // The first and last samples sit exactly on the window edges, so they are kept as the ends of
    // the line.
    QCOMPARE(d.points.front().x(), 0.0);
    QCOMPARE(d.points.back().x(), 999.0);
}

void TestChartReduction::decimationSplitsRunsAtGaps_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("runLengths");
    const double g = kNoValue;
    QTest::newRow("no gap") << QList<double>{1, 2, 3, 4} << 100 << QList<int>{4};
    QTest::newRow("gap inside") << QList<double>{1, 2, g, 4, 5} << 100 << QList<int>{2, 2};
    // Gaps at either end produce no empty run, and "all gaps" produces no run at all.
    QTest::newRow("leading and trailing gaps") << QList<double>{g, 1, 2, g} << 100 << QList<int>{2};
    QTest::newRow("isolated point") << QList<double>{1, g, 3, g, 5, 6} << 100 << QList<int>{1, 1, 2};
    QTest::newRow("all gaps") << QList<double>{g, g, g} << 100 << QList<int>{};
    QTest::newRow("NaN is a gap") << QList<double>{1, std::nan(""), 3} << 100 << QList<int>{1, 1};
    // With a single column, the gap still splits the output: a run never bridges a gap even inside
    // one column.
    QTest::newRow("gap within one column") << QList<double>{1, 2, g, 4, 5} << 1 << QList<int>{2, 2};
}

void TestChartReduction::decimationSplitsRunsAtGaps()
{
    QFETCH(QList<double>, values);
    QFETCH(int, columns);
    QFETCH(QList<int>, runLengths);
    std::vector<double> x, y(values.begin(), values.end());
    for (std::size_t i = 0; i < y.size(); ++i)
        x.push_back(double(i));
    // The sorted and unsorted code paths must yield the same runs.
    for (bool sorted : {true, false}) {
        const DecimatedSeries d = decimateM4(x.data(), y.data(), y.size(), sorted, 0, double(y.size() - 1), columns);
        QList<int> lengths;
        for (std::size_t r = 0; r < d.runStarts.size(); ++r) {
            // A run ends where the next one starts, and the last run ends at the end of the point
            // list.
            const std::size_t end = r + 1 < d.runStarts.size() ? d.runStarts[r + 1] : d.points.size();
            lengths << int(end - d.runStarts[r]);
        }
        QCOMPARE(lengths, runLengths);
        // No gap value, kNoValue or NaN, may reach the drawn points.
        for (const QPointF& p : d.points)
            QVERIFY(!isNoValue(p.y()));
    }
}

void TestChartReduction::decimationBoundsPointsByWidth()
{
    // A million samples of sin(i) into 1600 columns: the output count must depend on the width,
    // not on the data size.
    const std::size_t n = 1000000;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = double(i);
        y[i] = std::sin(double(i));
    }
    const DecimatedSeries whole = decimateM4(x.data(), y.data(), n, true, 0, double(n - 1), 1600);
    QVERIFY(whole.points.size() <= 4 * 1601 + 2);
    // A narrow window keeps one point beyond each edge so the line reaches the frame.
    const DecimatedSeries window = decimateM4(x.data(), y.data(), n, true, 100.5, 200.5, 1600);
    QCOMPARE(window.points.front().x(), 100.0);
    QCOMPARE(window.points.back().x(), 201.0);
}

namespace {
/// A small series by name, so that the table below stays readable.
void fixture(const QString& shape, int n, std::vector<double>& x, std::vector<double>& y)
{
    // assign resets both vectors to n zeros, so a vector reused from an earlier row carries
    // nothing over.
    x.assign(std::size_t(n), 0);
    y.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        x[std::size_t(i)] = i;
        double& v = y[std::size_t(i)];
        // Each shape picks Y for index i. For example, "noise" takes (i % 101) * 7919 % 101, which
        // lies in 0..100, and subtracts 50 to give values in -50..50 that repeat every 101 points.
        if (shape == "noise")
            v = double((i % 101) * 7919 % 101) - 50;
        else if (shape == "ramp")
            v = i * 0.5;
        else if (shape == "flat")
            v = 3; // every point ties: the first of a column must win
        else if (shape == "steps")
            v = (i / 37) % 4; // long runs of equal values across block edges
        else if (shape == "spikes")
            v = i % 613 == 0 ? 1000 : (i % 401 == 0 ? -1000 : 0);
        else if (shape == "signed zeros")
            v = i % 3 == 0 ? -0.0 : 0.0;
        else if (shape == "all gaps")
            v = kNoValue;
        else if (shape == "wide gaps") // whole blocks and blocks of blocks without a point
            v = (i / 512) % 3 == 1 || (i >= 4100 && i < 4700) ? kNoValue : double((i % 101) * 7919 % 101);
        else if (shape == "gaps")
            v = (i % 97 < 5 || (i > 1000 && i < 1100)) ? kNoValue : std::sin(i * 0.1) * 10;
        else if (shape == "NaN and infinity")
            v = i % 211 == 3 ? std::nan("") : (i % 307 == 5 ? HUGE_VAL : double((i * 31) % 17));
        else if (shape == "uneven x") {
            v = double((i * 13) % 29);
            // X stays level when i is a multiple of 5 or of 7, and otherwise rises by a multiple
            // of 0.37. X is therefore non-decreasing with repeated values, which tests ties in X
            // as well as uneven spacing.
            x[std::size_t(i)] = i < 1 ? 0 : x[std::size_t(i - 1)] + (i % 5 == 0 ? 0 : (i % 7) * 0.37);
        }
    }
}

bool samePoints(const DecimatedSeries& a, const DecimatedSeries& b)
{
    // Runs must start at the same indices and the counts must match before any point is compared.
    if (a.runStarts != b.runStarts || a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        // Exact, not fuzzy: the same points must be picked, not merely close ones.
        if (a.points[i].x() != b.points[i].x() || a.points[i].y() != b.points[i].y()
            || std::signbit(a.points[i].y()) != std::signbit(b.points[i].y()))
            return false;
    }
    return true;
}
} // namespace

void TestChartReduction::pyramidMatchesDirectScan_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("columns");
    QTest::newRow("noise, whole") << "noise" << 5000 << 0.0 << 4999.0 << 160;
    QTest::newRow("noise, odd window") << "noise" << 5000 << 123.4 << 3877.7 << 97;
    QTest::newRow("noise, reversed window") << "noise" << 5000 << 3000.0 << 1000.0 << 64;
    QTest::newRow("noise, one column") << "noise" << 5000 << 0.0 << 4999.0 << 1;
    QTest::newRow("noise, more columns than points") << "noise" << 300 << 0.0 << 299.0 << 1000;
    QTest::newRow("noise, window beyond data") << "noise" << 2000 << -500.0 << 2500.0 << 50;
    QTest::newRow("noise, window inside one point gap") << "noise" << 2000 << 10.2 << 10.7 << 50;
    QTest::newRow("ramp") << "ramp" << 4096 << 0.0 << 4095.0 << 128;
    QTest::newRow("flat") << "flat" << 3000 << 0.0 << 2999.0 << 33;
    QTest::newRow("steps") << "steps" << 3000 << 5.0 << 2990.0 << 41;
    QTest::newRow("spikes") << "spikes" << 8000 << 0.0 << 7999.0 << 50;
    QTest::newRow("signed zeros") << "signed zeros" << 1000 << 0.0 << 999.0 << 9;
    QTest::newRow("gaps") << "gaps" << 4000 << 0.0 << 3999.0 << 70;
    QTest::newRow("gaps, narrow window") << "gaps" << 4000 << 990.0 << 1120.0 << 300;
    QTest::newRow("NaN and infinity") << "NaN and infinity" << 3000 << 0.0 << 2999.0 << 45;
    QTest::newRow("uneven x") << "uneven x" << 3000 << 0.0 << 2500.0 << 77;
    QTest::newRow("few points") << "noise" << 7 << 0.0 << 6.0 << 3;
    // Lengths around the edges of blocks and of blocks of blocks.
    for (int points : {8, 9, 16, 63, 64, 65, 511, 512, 513, 4095, 4097, 32769})
        QTest::addRow("noise, %d points", points) << "noise" << points << 0.0 << double(points - 1) << 37;
    QTest::newRow("long, many columns") << "noise" << 300000 << 0.0 << 299999.0 << 1280;
    QTest::newRow("long, zoomed") << "noise" << 300000 << 12345.5 << 54321.0 << 997;
    QTest::newRow("all gaps") << "all gaps" << 5000 << 0.0 << 4999.0 << 50;
    QTest::newRow("wide gaps") << "wide gaps" << 9000 << 0.0 << 8999.0 << 61;
    QTest::newRow("wide gaps, window in a gap") << "wide gaps" << 9000 << 4200.0 << 4600.0 << 20;
    // Zero points: both paths must cope with an empty series.
    QTest::newRow("no points") << "noise" << 0 << 0.0 << 1.0 << 3;
}

void TestChartReduction::pyramidMatchesDirectScan()
{
    QFETCH(QString, shape);
    QFETCH(int, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, columns);
    std::vector<double> x, y;
    // Every comparison below builds on the same fixture, so any difference comes from the pyramid
    // alone.
    fixture(shape, points, x, y);
    const std::size_t n = x.size();
    const M4Pyramid pyramid(x.data(), y.data(), n);
    const DecimatedSeries direct = decimateM4(x.data(), y.data(), n, true, from, to, columns);
    const DecimatedSeries fast = pyramid.decimate(x.data(), y.data(), n, true, from, to, columns);
    QVERIFY(samePoints(fast, direct));
    // extent over the whole series must equal drawableExtent from a plain scan.
    QCOMPARE(pyramid.extent(y.data()), drawableExtent(y.data(), n));
    // Unsorted X keeps every drawable point, as the direct scan does.
    QVERIFY(samePoints(pyramid.decimate(x.data(), y.data(), n, false, from, to, columns),
                       decimateM4(x.data(), y.data(), n, false, from, to, columns)));
    // From a point on (a repaint of the end of the plot): as the direct scan of the points from there,
    // wherever that point lies, before, inside or past the window.
    for (const std::size_t first : {std::size_t(1), n / 3, n / 2 + 1, n - std::min<std::size_t>(n, 2), n, n + 5}) {
        // The start is clamped to n, so the pointer offset and n - kept stay in range. A start
        // past the end then compares against an empty direct scan.
        const std::size_t kept = std::min(first, n);
        QVERIFY2(samePoints(pyramid.decimate(x.data(), y.data(), n, true, from, to, columns, first),
                            decimateM4(x.data() + kept, y.data() + kept, n - kept, true, from, to, columns)),
                 qPrintable(QStringLiteral("from point %1").arg(first)));
    }
}

void TestChartReduction::pyramidGrownMatchesDirectScan()
{
    // A series that grows a few points at a time, as a followed file does: gaps and blocks cut at
    // every place, a gap running on into the new points, more levels as it grows.
    QFETCH(QString, shape);
    QFETCH(int, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, columns);
    std::vector<double> x, y;
    fixture(shape, points, x, y);
    const std::size_t n = x.size();
    // The pyramid starts with at most five points and is then extended in place.
    M4Pyramid grown(x.data(), y.data(), std::min<std::size_t>(n, 5));
    const std::size_t steps[] = {1, 3, 8, 17, 1, 500, 64, 2};
    // Long series grow by longer steps, so that they take as many as short ones.
    const std::size_t scale = std::max<std::size_t>(1, n / 8000);
    for (std::size_t k = 0, size = grown.size(); size < n; ++k) {
        // Odd-numbered steps are scaled and even ones are not. The size is capped at n, so the
        // loop ends on exactly n.
        size = std::min(n, size + steps[k % std::size(steps)] * (k % 2 ? scale : 1));
        grown.extend(x.data(), y.data(), size);
        QCOMPARE(grown.size(), size);
        // The full comparison runs on every seventh step and always at the final size, which keeps
        // long series affordable. The extent is checked against a pyramid built fresh at that
        // size.
        if (k % 7 == 0 || size == n) {
            const M4Pyramid whole(x.data(), y.data(), size);
            QVERIFY(samePoints(grown.decimate(x.data(), y.data(), size, true, from, to, columns),
                               decimateM4(x.data(), y.data(), size, true, from, to, columns)));
            QCOMPARE(grown.extent(y.data()), whole.extent(y.data()));
        }
    }
}

void TestChartReduction::secondsReadAsDoubles()
{
    // X lent as whole seconds since the year 1 less an origin must reduce exactly as the same X
    // written out as doubles.
    QFETCH(QString, shape);
    QFETCH(int, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, columns);
    std::vector<double> x, y;
    fixture(shape, points, x, y);
    const std::size_t n = x.size();
    // The origin is one day (86400 s) before the base, so each second s reads as the double s -
    // kOrigin, which is 86400 plus 3x.
    constexpr qint64 kBase = 63'871'000'000, kOrigin = kBase - 86'400;
    std::vector<qint64> seconds(n);
    std::vector<double> asDoubles(n);
    for (std::size_t i = 0; i < n; ++i) {
        // X is tripled and rounded to whole seconds. The doubles are then derived from the same
        // rounded seconds, so fractional X from "uneven x" cannot make the two sides differ.
        seconds[i] = kBase + std::llround(x[i] * 3);
        asDoubles[i] = double(seconds[i] - kOrigin);
    }
    const SeriesX lent(seconds.data(), kOrigin);
    // The window is mapped the same way as X, so it covers the same samples on both sides.
    from = from * 3 + 86'400;
    to = to * 3 + 86'400;
    QCOMPARE(isAscending(lent, n), isAscending(asDoubles.data(), n));
    const M4Pyramid pyramid(lent, y.data(), n);
    // The pyramid reading lent seconds, and the direct scan in both sorted modes, must match the
    // direct scan over plain doubles.
    QVERIFY(samePoints(pyramid.decimate(lent, y.data(), n, true, from, to, columns),
                       decimateM4(asDoubles.data(), y.data(), n, true, from, to, columns)));
    QVERIFY(samePoints(decimateM4(lent, y.data(), n, true, from, to, columns),
                       decimateM4(asDoubles.data(), y.data(), n, true, from, to, columns)));
    QVERIFY(samePoints(decimateM4(lent, y.data(), n, false, from, to, columns),
                       decimateM4(asDoubles.data(), y.data(), n, false, from, to, columns)));
    // Times out of order are seen as such.
    if (n > 2) {
        // The same swap is applied to both forms of X. For n = 3 it exchanges the last two points,
        // and isAscending must still agree.
        std::swap(seconds[1], seconds[n - 1]);
        std::swap(asDoubles[1], asDoubles[n - 1]);
        QCOMPARE(isAscending(lent, n), isAscending(asDoubles.data(), n));
    }
}

void TestChartReduction::pyramidFindsFirstExtremes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("noise") << "noise";
    QTest::newRow("flat") << "flat";
    QTest::newRow("steps") << "steps";
    QTest::newRow("spikes") << "spikes";
}

void TestChartReduction::pyramidFindsFirstExtremes()
{
    QFETCH(QString, shape);
    std::vector<double> x, y;
    fixture(shape, 3000, x, y);
    const M4Pyramid pyramid(x.data(), y.data(), x.size());
    // The ranges include the whole series, single points and spans that start and end at varied
    // offsets.
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, 3000},
                                   {1, 2},
                                   {5, 21},
                                   {8, 16},
                                   {7, 17},
                                   {63, 1025},
                                   {100, 2999},
                                   {511, 2049}}) {
        // The reference scan uses strict < and >, so the first of several equal extremes wins. In
        // "flat", every point ties, so both expected indices are from.
        std::size_t minI = from, maxI = from;
        for (std::size_t i = from; i < to; ++i) {
            if (y[i] < y[minI])
                minI = i;
            if (y[i] > y[maxI])
                maxI = i;
        }
        const auto found = pyramid.minMax(x.data(), y.data(), from, to);
        QCOMPARE(found.first, minI);
        QCOMPARE(found.second, maxI);
    }
}

QTEST_GUILESS_MAIN(TestChartReduction)
#include "tst_ChartReduction.moc"
