#include "shared/chart/Chart.h"
#include "shared/chart/ChartRenderer.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>

/// The chart's painting apart from the widget: a model drawn into an image with no widget at all,
/// and columns lent by their owner instead of copied.
class TestChartRenderer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsWithoutWidget();
    void widgetShowsWhatTheRendererDraws();
    void lentColumnsDrawLikeOwnOnes_data();
    void lentColumnsDrawLikeOwnOnes();
    void writingLentColumnsLeavesOwnerUntouched();

private:
    /// A sine per series with a gap in the first one; X from 0 by 1.
    static ChartData waves(int points)
    {
        ChartData d;
        d.values.resize(3);
        for (int k = 0; k < points; ++k) {
            d.x.push_back(k);
            d.values[0].push_back(k > points / 2 && k < points * 3 / 5 ? kNoValue : 50 + 30 * std::sin(k * 0.01));
            d.values[1].push_back(60 + 20 * std::cos(k * 0.003));
            d.values[2].push_back(40 + (k * 7919LL % 13));
        }
        return d;
    }
    static ChartData lent(const std::shared_ptr<const ChartData>& owner, bool withX)
    {
        ChartData d;
        d.lent.owner = owner;
        d.lent.count = owner->x.size();
        for (const auto& v : owner->values)
            d.lent.values.push_back(v.data());
        d.lent.x = withX ? owner->x.data() : nullptr;
        return d;
    }
    static void style(Chart& chart)
    {
        chart.resize(640, 360);
        chart.setTitle(QStringLiteral("Zone 1"));
        chart.setSeriesOnSecondary(2, true);
        chart.setSeriesLineWidth(1, 2);
        chart.setCursorVisible(ChartCursorId::Vertical, true);
        chart.setCursorPosition(ChartCursorId::Vertical, 120);
    }
};

void TestChartRenderer::drawsWithoutWidget()
{
    ChartModel model;
    model.background = QColor(0x10, 0x20, 0x30);
    model.columns().set(waves(1000));
    model.dataChanged();
    model.series(0).color = Qt::red;
    model.series(0).width = 3;
    model.axis(ChartAxisId::Primary) = {false, 0, 100, 0, {}};
    const ChartRenderer renderer(model);
    const QSize size(500, 300);
    const QImage image = renderer.picture(size);
    const ChartLayout l = renderer.layout(size);
    QCOMPARE(image.size(), size);
    QCOMPARE(QColor(image.pixel(2, 2)), model.background);
    auto at = [&](double x, double y) { return QPointF(l.xMap.toPixel(x), l.yMap.toPixel(y)).toPoint(); };
    QCOMPARE(QColor(image.pixel(at(100, 50 + 30 * std::sin(1.0)))), QColor(Qt::red));
    // Inside the gap the plot stays white where the red line would run.
    QCOMPARE(QColor(image.pixel(at(550, 50 + 30 * std::sin(5.5)))), QColor(Qt::white));
}

void TestChartRenderer::widgetShowsWhatTheRendererDraws()
{
    // The widget keeps the data in a layer and puts the cursors over it; the screen must still show
    // exactly the one picture that printing and export get.
    for (bool threeD : {false, true}) {
        Chart chart;
        style(chart);
        chart.setData(waves(20000));
        chart.set3D(threeD);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const ChartRenderer renderer(chart.model(), chart.font(), chart.logicalDpiY());
        QCOMPARE(chart.grab().toImage().convertToFormat(QImage::Format_RGB32), renderer.picture(chart.size()));
    }
}

void TestChartRenderer::lentColumnsDrawLikeOwnOnes_data()
{
    QTest::addColumn<bool>("withX");
    QTest::addColumn<bool>("threeD");
    QTest::newRow("lent X, 2D") << true << false;
    QTest::newRow("X the point index, 3D") << false << true;
}

void TestChartRenderer::lentColumnsDrawLikeOwnOnes()
{
    QFETCH(bool, withX);
    QFETCH(bool, threeD);
    const auto owner = std::make_shared<const ChartData>(waves(300000));
    Chart own, borrowing;
    for (Chart* c : {&own, &borrowing}) {
        style(*c);
        c->set3D(threeD);
    }
    own.setData(*owner);
    borrowing.setData(lent(owner, withX));
    QCOMPARE(borrowing.pointCount(), 300000);
    QCOMPARE(borrowing.axisMaximum(ChartAxisId::X), own.axisMaximum(ChartAxisId::X));
    QCOMPARE(borrowing.axisMinimum(ChartAxisId::Primary), own.axisMinimum(ChartAxisId::Primary));
    QCOMPARE(borrowing.picture(), own.picture());
    // A zoomed view reads the lent columns too.
    own.zoomToX(1000, 1600);
    borrowing.zoomToX(1000, 1600);
    QCOMPARE(borrowing.picture(), own.picture());
}

void TestChartRenderer::writingLentColumnsLeavesOwnerUntouched()
{
    const auto owner = std::make_shared<const ChartData>(waves(100));
    Chart chart;
    chart.setData(lent(owner, false));
    chart.beginData(3, 100); // the usual way of writing: new own columns
    chart.endData();
    chart.setData(lent(owner, false));
    chart.setValue(1, 7, 123.0); // writing into lent columns takes a copy first
    QCOMPARE(chart.value(1, 7), 123.0);
    QCOMPARE(chart.value(1, 8), owner->values[1][8]);
    QCOMPARE(owner->values[1][7], 60 + 20 * std::cos(7 * 0.003));
    QCOMPARE(owner.use_count(), 1L); // the chart holds its copy, not the owner
}

QTEST_MAIN(TestChartRenderer)
#include "tst_ChartRenderer.moc"
