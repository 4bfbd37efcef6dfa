// A chart picture kept while lent columns grow at their end (a file followed as it grows): which
// part is drawn again, and that the picture is then what drawing it whole shows there.
#include "chart/Chart.h"
#include "chart/ChartGrowth.h"
#include "chart/ChartRenderer.h"

#include <QImage>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr std::size_t kRoom = 240000;
constexpr std::size_t kStart = 200000;

/// Three series with room to grow, lent to charts as a growing file's columns are.
struct Columns {
    std::shared_ptr<std::vector<std::vector<double>>> owner = std::make_shared<std::vector<std::vector<double>>>(
        3, std::vector<double>(kRoom));
    Columns()
    {
        for (std::size_t i = 0; i < kRoom; ++i) {
            (*owner)[0][i] = 200 + 150 * std::sin(double(i) * 0.0007) + double(i % 17);
            (*owner)[1][i] = 250 + double(i % 10) / 10;
            (*owner)[2][i] = 35 + double(i % 29);
        }
    }
    ChartData lend(std::size_t count) const
    {
        ChartData d;
        d.lent.owner = owner;
        d.lent.values = {(*owner)[0].data(), (*owner)[1].data(), (*owner)[2].data()};
        d.lent.count = count;
        d.labelOf = [](int k) { return QStringLiteral("T%1").arg(k); };
        return d;
    }
};

void style(Chart& chart, bool threeD)
{
    chart.resize(700, 420);
    chart.set3D(threeD);
    chart.setCluster(threeD);
    chart.setSeriesOnSecondary(2, true);
    chart.setSeriesLineWidth(1, 2);
}

} // namespace

class tst_ChartGrowth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After a whole drawing at kStart points: what each change asks to draw again.
    void whatIsDrawnAgain_data()
    {
        using Change = std::function<ChartData(Columns&, Chart&)>; // gives the data it set
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("part");
        const auto grow = [](std::size_t count) {
            return Change([count](Columns& c, Chart&) { return c.lend(count); });
        };
        QTest::newRow("a point added") << grow(kStart + 1) << true;
        QTest::newRow("nothing added") << grow(kStart) << true;
        QTest::newRow("a point without value added") << Change([](Columns& c, Chart&) {
            (*c.owner)[0][kStart] = kNoValue;
            return c.lend(kStart + 1);
        }) << true;
        QTest::newRow("a point above the value axis") << Change([](Columns& c, Chart&) {
            (*c.owner)[0][kStart] = 1000;
            return c.lend(kStart + 1);
        }) << false;
        QTest::newRow("fewer points") << grow(kStart - 1) << false;
        QTest::newRow("so many points that the drawn ones move") << grow(kStart + 400) << false;
        QTest::newRow("other columns") << Change([](Columns&, Chart&) { return Columns().lend(kStart + 1); }) << false;
        QTest::newRow("a series colour") << Change([](Columns& c, Chart& chart) {
            chart.setSeriesColor(1, Qt::magenta);
            return c.lend(kStart + 1);
        }) << false;
        QTest::newRow("3D off") << Change([](Columns& c, Chart& chart) {
            chart.set3D(false);
            return c.lend(kStart + 1);
        }) << false;
        QTest::newRow("data of the chart's own") << Change([](Columns& c, Chart&) {
            ChartData d = c.lend(kStart + 1);
            d.lent = {};
            d.values = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
            d.x = {0, 1, 2};
            return d;
        }) << false;
    }
    void whatIsDrawnAgain()
    {
        QFETCH(std::function<ChartData(Columns&, Chart&)>, change);
        QFETCH(bool, part);
        Columns columns;
        Chart chart;
        style(chart, true);
        chart.setData(columns.lend(kStart));
        const QSize size = chart.size();
        ChartGrowth growth;
        growth.drawn(chart.model(), ChartRenderer(chart.model()).layout(size), size,
                     ChartGrowth::columnsOf(columns.lend(kStart)), true);

        ChartData data = change(columns, chart);
        const std::optional<ChartGrowth::Columns> lent = ChartGrowth::columnsOf(data);
        chart.setData(std::move(data));
        const ChartLayout now = ChartRenderer(chart.model()).layout(size);
        const std::optional<std::vector<QRect>> parts = growth.staleParts(chart.model(), now, size, lent);
        QCOMPARE(parts.has_value(), part);
        if (!part)
            return;
        QRegion region;
        for (const QRect& r : *parts)
            region += r;
        // The end of the plot from before the last point drawn, and the labels below the plot.
        const int lastPixel = int(now.xMap.toPixel(double(kStart - 1)));
        const int middle = int(now.front.center().y());
        QVERIFY(region.contains(QPoint(lastPixel - 1, middle)));
        QVERIFY(region.contains(QPoint(size.width() - 1, 0)));
        QVERIFY(!region.contains(QPoint(lastPixel - 30, middle)));
        QVERIFY(region.contains(QPoint(int(now.front.left()), int(now.front.bottom()) + 6)));
        QVERIFY(!region.contains(QPoint(int(now.front.left()), int(now.front.top()))));
    }

    // A widget following growing columns: after each growth every pixel is either as it was or as
    // a chart drawing that data whole shows it, and the end of the plot and the labels are the
    // latter; a change that moves what was drawn gives the whole picture again.
    void keptPictureMatchesAWholeDrawing_data()
    {
        QTest::addColumn<bool>("threeD");
        QTest::newRow("2D") << false;
        QTest::newRow("3D") << true;
    }
    void keptPictureMatchesAWholeDrawing()
    {
        QFETCH(bool, threeD);
        Columns columns;
        (*columns.owner)[0][kStart + 3] = kNoValue; // a gap
        (*columns.owner)[2][kStart + 40] = 200;     // moves the secondary axis
        Chart chart;
        style(chart, threeD);
        chart.setData(columns.lend(kStart));
        QImage before = chart.grab().toImage();
        int parts = 0;
        for (const std::size_t count : {kStart + 1, kStart + 2, kStart + 5, kStart + 9, kStart + 41, kStart + 42}) {
            chart.setData(columns.lend(count));
            const QImage after = chart.grab().toImage();
            Chart fresh;
            style(fresh, threeD);
            fresh.setData(columns.lend(count));
            const QImage whole = fresh.grab().toImage();
            QCOMPARE(after.size(), whole.size());
            const QRectF plot = fresh.plotRect();
            const int endColumn = int(plot.right()) - 6;
            int kept = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x) {
                    const QRgb a = after.pixel(x, y), w = whole.pixel(x, y);
                    if (a == w)
                        continue;
                    QVERIFY2(a == before.pixel(x, y), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                    QVERIFY2(x < endColumn && y < plot.bottom() + 2,
                             qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                    ++kept;
                }
            if (count == kStart + 41)
                QCOMPARE(kept, 0); // the axis moved: drawn whole
            parts += kept > 0;
            before = after;
        }
        // The test saw pictures kept in part (else it tells nothing about them).
        QVERIFY(parts > 0);
    }
};

QTEST_MAIN(tst_ChartGrowth)
#include "tst_ChartGrowth.moc"
