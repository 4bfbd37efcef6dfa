/*
 * Tests the chart's painting apart from any widget. A ChartRenderer draws a ChartModel into an
 * image, and that image must match what the widget shows on screen. Columns lent by a shared owner
 * through raw pointers must draw like copied ones, and writing to them must copy them first. The
 * labels must stay inside the chart, appear only once per side and not collide, including when one
 * value is huge. The image painted in parallel strips must match a single painter's image pixel
 * for pixel. Lines wider than a device pixel must be drawn in bounded pieces. TextRecorder, a
 * paint device whose engine records each text item's device box and each polyline's point count,
 * lets tests read what was drawn without rasterising.
 */
#include "chart/Chart.h"
#include "chart/ChartRenderer.h"
#include "chart/ChartStrokes.h"

#include <QDateTime>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QTextItem>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

/// A paint device that keeps every text drawn on it with its box in device pixels, so that a test
/// reads the labels a chart writes and where they land; and the point count of each polyline.
class TextRecorder final : public QPaintDevice {
public:
    // One drawn text with its box mapped into device pixels.
    struct Text {
        QString text;
        QRectF box;
    };
    // The engine is built pointing back at this device so it can append to m_texts and
    // m_polylines.
    explicit TextRecorder(QSize size)
        : m_size(size)
        , m_engine(this)
    {
    }
    // m_engine is mutable, so this const override can hand out a non-const engine.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<Text>& texts() const { return m_texts; }
    const QList<int>& polylines() const { return m_polylines; }

protected:
    // Reports a fixed 96 dpi, 32-bit, ratio-1 device of the given size. Any other metric reads as
    // 1000.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    // Records only text and polylines. Every other drawing call is accepted and discarded.
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        // Shapes leave no trace; the defaults would turn one into another without end.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPolygon(const QPointF*, int count, PolygonDrawMode mode) override
        {
            // Only unfilled polylines are counted, which is what drawLine emits. Filled polygons
            // are ignored.
            if (mode == PolylineMode)
                m_device->m_polylines.append(count);
        }
        void drawPath(const QPainterPath&) override { }
        void drawLines(const QLineF*, int) override { }
        void drawRects(const QRectF*, int) override { }
        void drawEllipse(const QRectF&) override { }
        void drawPoints(const QPointF*, int) override { }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // The box runs from the ascent above the baseline point to the descent below it.
            // Mapping it through the painter's combined transform gives the device-pixel bounding
            // rect, including for rotated labels.
            const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_device->m_texts.append({item.text(), painter()->combinedTransform().mapRect(box)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* m_device;
    };
    QSize m_size;
    mutable Engine m_engine;
    QList<Text> m_texts;
    QList<int> m_polylines;
};

} // namespace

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
    void labelsStayReadable_data();
    void labelsStayReadable();
    void hugeValueKeepsEverySeriesDrawn();
    void clockLabelsStandApart();
    void stripsDrawWhatOnePainterDraws_data();
    void linesWideOnTheDeviceGoInPieces_data();
    void linesWideOnTheDeviceGoInPieces();
    void stripsDrawWhatOnePainterDraws();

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
            // Series 2 steps between 40 and 52 in a pattern that repeats every 13 points.
            d.values[2].push_back(40 + (k * 7919LL % 13));
        }
        return d;
    }
    // Builds data that shares ownership of the owner and points into its vectors without copying.
    // The pointers stay valid only while owner's vectors are not resized.
    static ChartData lent(const std::shared_ptr<const ChartData>& owner, bool withX)
    {
        ChartData d;
        d.lent.owner = owner;
        d.lent.count = owner->x.size();
        for (const auto& v : owner->values)
            d.lent.values.push_back(v.data());
        // Without X, the X pointer is null, which the row "X the point index" relies on.
        d.lent.x = withX ? owner->x.data() : nullptr;
        return d;
    }
    // A shared look for the comparisons: series 2 on the secondary axis, series 1 two pixels wide
    // and a vertical cursor at X 120.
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
    // dataChanged follows the new columns so the model takes them into account before drawing.
    model.dataChanged();
    model.series(0).color = Qt::red;
    model.series(0).width = 3;
    model.axis(ChartAxisId::Primary) = {false, 0, 100, 0, {}};
    const ChartRenderer renderer(model);
    const QSize size(500, 300);
    const QImage image = renderer.picture(size);
    // The layout gives the X and Y maps used below to find the pixel of a data point.
    const ChartLayout l = renderer.layout(size);
    QCOMPARE(image.size(), size);
    QCOMPARE(QColor(image.pixel(2, 2)), model.background);
    auto at = [&](double x, double y) { return QPointF(l.xMap.toPixel(x), l.yMap.toPixel(y)).toPoint(); };
    // At X 100, series 0 is 50 + 30·sin(100 × 0.01), so the pixel under that point must be the
    // series colour.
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
        // The renderer is given the widget's font and dpi so its layout matches the widget's
        // layout.
        const ChartRenderer renderer(chart.model(), chart.font(), chart.logicalDpiY());
        // The grab is converted to RGB32 so that format differences do not fail the comparison.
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
    // Enough points that both charts must reduce before drawing, so the reduction reads the lent
    // columns too.
    const auto owner = std::make_shared<const ChartData>(waves(300000));
    Chart own, borrowing;
    for (Chart* c : {&own, &borrowing}) {
        style(*c);
        c->set3D(threeD);
    }
    own.setData(*owner);
    borrowing.setData(lent(owner, withX));
    // The point count comes from the lent count, since no column was copied.
    QCOMPARE(borrowing.pointCount(), 300000);
    // Axis ranges taken from lent columns must equal those from copied ones before the pictures
    // are compared.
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
    // beginData and endData replace the lent columns with new own ones. setData then lends the
    // owner again for the write below.
    chart.beginData(3, 100); // the usual way of writing: new own columns
    chart.endData();
    chart.setData(lent(owner, false));
    chart.setValue(1, 7, 123.0); // writing into lent columns takes a copy first
    QCOMPARE(chart.value(1, 7), 123.0);
    // Untouched values are carried over into the copy.
    QCOMPARE(chart.value(1, 8), owner->values[1][8]);
    // The owner still holds the original value: 60 + 20·cos(7 × 0.003).
    QCOMPARE(owner->values[1][7], 60 + 20 * std::cos(7 * 0.003));
    QCOMPARE(owner.use_count(), 1L); // the chart holds its copy, not the owner
}

// Every text stays inside the chart, no tick label repeats, none grows wider than a time label.
void TestChartRenderer::labelsStayReadable_data()
{
    // Each row gives series 0 values, whether X has time texts, the X label angle, the primary
    // axis decimals, and one text that must appear.
    QTest::addColumn<QList<double>>("pv");
    QTest::addColumn<bool>("timeLabels");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mustShow");
    const QList<double> plain{20, 21.5, 22, 24, 23.5, 22};
    QTest::newRow("one value of 1E+307") << QList<double>{20, 21, 1e307, 22} << true << 0 << 1 << "1E+307";
    QTest::newRow("one value of -1E+100") << QList<double>{20, -1e100, 21} << true << 0 << 1 << "-1E+100";
    // The values span -1.7e308 to 1.7e308 and the row expects a label reading 0.0.
    QTest::newRow("near the largest double") << QList<double>{-1.7e308, 1.7e308} << true << 0 << 1 << "0.0";
    QTest::newRow("no samples: X 0 to 1 without decimals") << QList<double>{} << false << 0 << 1 << "1";
    QTest::newRow("values 0 to 1 without decimals") << QList<double>{0, 1, 0.5} << true << 0 << 0 << "1";
    // The time texts step by ten seconds with two padded digits, so point 5 reads 10:00:50.
    QTest::newRow("time labels rising at 45 degrees") << plain << true << 45 << 1 << "2024-05-01 10:00:00";
    QTest::newRow("time labels upright") << plain << true << 90 << 1 << "2024-05-01 10:00:00";
    QTest::newRow("time labels falling at 30 degrees") << plain << true << -30 << 1 << "2024-05-01 10:00:50";
    QTest::newRow("time labels level, narrow value labels")
        << QList<double>{1, 2} << true << 0 << 0 << "2024-05-01 10:00:00";
}

void TestChartRenderer::labelsStayReadable()
{
    QFETCH(QList<double>, pv);
    QFETCH(bool, timeLabels);
    QFETCH(int, angle);
    QFETCH(int, decimals);
    QFETCH(QString, mustShow);
    Chart chart;
    chart.resize(700, 400);
    chart.set3D(false);
    chart.beginData(2, int(pv.size()));
    for (int k = 0; k < pv.size(); ++k) {
        chart.setValue(0, k, pv[k]);
        chart.setValue(1, k, 40 + k);
        // X equals the index k, and the time text or an empty string becomes the point's label.
        chart.setPoint(
            k, k, timeLabels ? QStringLiteral("2024-05-01 10:00:%1").arg(k * 10, 2, 10, QLatin1Char('0')) : QString());
    }
    chart.endData();
    chart.setSeriesOnSecondary(1, true);
    chart.setAxisDecimals(ChartAxisId::Primary, decimals);
    chart.setAxisDecimals(ChartAxisId::X, 0);
    chart.setXLabelAngle(angle);

    TextRecorder device(chart.size());
    QPainter p(&device);
    chart.render(p, QSizeF(chart.size()));
    p.end();
    // Texts left of the plot, right of it and below it: the labels of one axis each (and the legend).
    QStringList texts[3];
    // Half a pixel of slack on every side absorbs rounding of text boxes.
    const QRectF inside = QRectF(QPointF(0, 0), QSizeF(chart.size())).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF plot = chart.plotRect();
    for (const TextRecorder::Text& t : device.texts()) {
        QVERIFY2(inside.contains(t.box), qPrintable(t.text + QStringLiteral(" runs off the chart")));
        // Nineteen characters is the length of a full time label such as "2024-05-01 10:00:00".
        QVERIFY2(t.text.size() <= 19, qPrintable(t.text.left(40) + QStringLiteral("... is too long")));
        // A text centred below the plot counts as an X label, one left of it as a primary label,
        // and anything else as the right side. Repeats are sought only within one side.
        QStringList& side = texts[t.box.center().y() > plot.bottom() ? 2 : t.box.center().x() < plot.left() ? 0 : 1];
        QVERIFY2(!side.contains(t.text), qPrintable(t.text + QStringLiteral(" stands twice")));
        side << t.text;
    }
    // On failure, the left-side labels are printed to show what was drawn.
    QVERIFY2((texts[0] + texts[1] + texts[2]).contains(mustShow), qPrintable(texts[0].join(u'|')));
}

// One huge value scales its axis, and the plot still shows all three lines.
void TestChartRenderer::hugeValueKeepsEverySeriesDrawn()
{
    Chart chart;
    chart.resize(700, 400);
    chart.set3D(false);
    chart.beginData(3, 40);
    for (int k = 0; k < 40; ++k) {
        // The value 1e307 at point 20 stretches the primary axis, leaving the other points of
        // series 0 as a flat line at the bottom.
        chart.setValue(0, k, k == 20 ? 1e307 : 24 + k % 5);
        chart.setValue(1, k, 25);
        chart.setValue(2, k, 40 + k % 7);
        chart.setPoint(k, k, QString());
    }
    chart.endData();
    for (int s = 0; s < 3; ++s)
        chart.setSeriesLineWidth(s, 3);
    // SV and MV on the secondary axis, apart from PV's line along the bottom.
    chart.setSeriesOnSecondary(1, true);
    chart.setSeriesOnSecondary(2, true);
    const QImage image = chart.picture();
    const QRect plot = chart.plotRect().toAlignedRect();
    // The plot must still be wider than half the chart, so the huge value's label cannot have
    // squeezed it.
    QVERIFY2(plot.width() > chart.width() / 2, qPrintable(QString::number(plot.width())));
    for (int s = 0; s < 3; ++s) {
        const QColor color = chart.seriesColor(s);
        int pixels = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when its summed channel difference from the series colour is
                // under 24. The comparison's bool adds 0 or 1.
                pixels += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                        + std::abs(c.blue() - color.blue())
                    < 24;
            }
        }
        // Each series must colour more pixels than half the plot width, which a line crossing the
        // plot does.
        QVERIFY2(pixels > plot.width() / 2, qPrintable(QStringLiteral("series %1: %2 pixels").arg(s).arg(pixels)));
    }
}

// An axis of seconds written as dates and times: however narrow the chart, its labels do not run into
// each other.
void TestChartRenderer::clockLabelsStandApart()
{
    // Widths from 400 to 1400 in steps of 50.
    for (int width = 400; width <= 1400; width += 50) {
        ChartModel model;
        ChartData d;
        d.values.resize(1);
        for (int k = 0; k <= 360; ++k) {
            // There are 361 samples a minute apart from 09:00, six hours in all.
            d.x.push_back(9 * 3600 + k * 60);
            d.values[0].push_back(50 + 30 * std::sin(k * 0.05));
        }
        // xText turns X seconds into a date and time counted from midnight on the given day, so
        // every label starts with "2024-".
        d.xText = [](double seconds) {
            return QDateTime(QDate(2024, 5, 14), QTime(0, 0))
                .addSecs(qint64(seconds))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        model.columns().set(std::move(d));
        model.dataChanged();
        model.threeD = false;
        const ChartRenderer renderer(model);
        const QSize size(width, 400);
        TextRecorder device(size);
        QPainter p(&device);
        renderer.render(p, QSizeF(size));
        p.end();
        // Only texts below the front of the plot are taken as X labels.
        const double below = renderer.layout(size).front.bottom();
        QList<QRectF> labels;
        for (const TextRecorder::Text& t : device.texts())
            if (t.box.top() > below && t.text.startsWith(QStringLiteral("2024-")))
                labels << t.box;
        // At least three labels are required from 700 px upward, and at least one at any narrower
        // width.
        QVERIFY2(labels.size() >= (width >= 700 ? 3 : 1), qPrintable(QString::number(width)));
        std::sort(labels.begin(), labels.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        // After sorting by left edge, each label must start at or after the right edge of the one
        // before.
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY2(labels[i].left() >= labels[i - 1].right(),
                     qPrintable(QStringLiteral("%1 px: label %2 runs into the one before").arg(width).arg(i)));
    }
}

void TestChartRenderer::stripsDrawWhatOnePainterDraws_data()
{
    // Each row sets 2D or 3D, cluster, point count, line width, device pixel ratio and zoom.
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<bool>("cluster");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("2D, dense") << false << false << 300000 << 1 << 1.0 << false;
    QTest::newRow("2D, dense, wide lines") << false << false << 300000 << 3 << 1.0 << false;
    QTest::newRow("2D, zoomed to a few points a column") << false << false << 300000 << 1 << 1.0 << true;
    QTest::newRow("3D") << true << false << 300000 << 1 << 1.0 << false;
    QTest::newRow("3D cluster, wide lines") << true << true << 300000 << 2 << 1.0 << false;
    QTest::newRow("3D cluster, zoomed") << true << true << 300000 << 1 << 1.0 << true;
    QTest::newRow("2D, two device pixels a pixel") << false << false << 300000 << 1 << 2.0 << false;
    // A fractional ratio puts strip edges between device pixels.
    QTest::newRow("2D, one and a half device pixels a pixel") << false << false << 300000 << 1 << 1.5 << false;
}

// Strips painted side by side must not show where they meet: every pixel as one painter draws it.
void TestChartRenderer::stripsDrawWhatOnePainterDraws()
{
    QFETCH(bool, threeD);
    QFETCH(bool, cluster);
    QFETCH(int, points);
    QFETCH(int, width);
    QFETCH(double, ratio);
    QFETCH(bool, zoomed);
    Chart chart;
    style(chart);
    chart.resize(1000, 500);
    chart.setData(waves(points));
    chart.set3D(threeD);
    chart.setCluster(cluster);
    for (int s = 0; s < 3; ++s)
        chart.setSeriesLineWidth(s, width);
    if (zoomed)
        chart.zoomToX(1000, 4000);
    const ChartRenderer renderer(chart.model(), chart.font(), chart.logicalDpiY());
    const QSizeF size = chart.size();
    const ChartLayout l = renderer.layout(size);
    const auto blank = [&] {
        // The image is scaled by the ratio in device pixels, with the ratio set so painting stays
        // in logical pixels. Magenta marks any pixel left unpainted, so a gap between strips would
        // show.
        QImage image((size * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        return image;
    };
    // whole is drawn by one painter and strips by renderImage, both from the same blank and the
    // same layout.
    QImage whole = blank();
    {
        QPainter p(&whole);
        renderer.render(p, l, size, false);
    }
    QImage strips = blank();
    // renderImage returns the number of strips it used.
    const int count = renderer.renderImage(strips, l, size);
    // On a single core the image may be drawn in one piece, so more than one strip is required
    // only when more threads are available.
    if (std::thread::hardware_concurrency() > 1)
        QVERIFY(count > 1); // else nothing here was drawn in strips
    // The first differing pixel fails with its position and the strip count.
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (whole.pixel(x, y) != strips.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 of %3 strips").arg(x).arg(y).arg(count)));
}

void TestChartRenderer::linesWideOnTheDeviceGoInPieces_data()
{
    // Each row gives the painter scale, pen width, whether the pen is cosmetic and whether pieces
    // are expected.
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("cosmetic");
    QTest::addColumn<bool>("pieces");
    QTest::newRow("one pixel") << 1.0 << 1.0 << false << false;
    QTest::newRow("three pixels") << 1.0 << 3.0 << false << true;
    QTest::newRow("one pixel on two device pixels a pixel") << 2.0 << 1.0 << false << true;
    // A width of 2 at half scale is one device pixel, so the line stays whole.
    QTest::newRow("one pixel, half scale") << 0.5 << 2.0 << false << false;
    // A cosmetic pen keeps its width in device pixels whatever the transform, so width 1 stays one
    // pixel and the line stays whole.
    QTest::newRow("cosmetic, on two device pixels a pixel") << 2.0 << 1.0 << true << false;
}

// Stroking a long zigzag with a pen wider than a device pixel costs far more than its points: such
// a line must go in pieces (on a high-density screen a 3D chart of a big file took a minute).
void TestChartRenderer::linesWideOnTheDeviceGoInPieces()
{
    QFETCH(double, scale);
    QFETCH(double, width);
    QFETCH(bool, cosmetic);
    QFETCH(bool, pieces);
    QPolygonF zigzag;
    // There are 1000 points a quarter pixel apart in X, alternating between Y 10 and 300.
    for (int k = 0; k < 1000; ++k)
        zigzag.append(QPointF(k * 0.25, k % 2 ? 10 : 300));
    TextRecorder device(QSize(800, 800));
    QPainter p(&device);
    p.scale(scale, scale);
    QPen pen(Qt::black, width);
    pen.setCosmetic(cosmetic);
    p.setPen(pen);
    drawLine(p, zigzag);
    p.end();
    const QList<int>& drawn = device.polylines();
    if (!pieces) {
        // Not wide on the device: one polyline of all 1000 points.
        QCOMPARE(drawn, QList<int>{1000});
        return;
    }
    QVERIFY(drawn.size() > 1);
    int points = 0;
    // Pieces share their end points, so each piece of n points adds n - 1 segments. A total of 999
    // means every segment is drawn exactly once, with none lost or doubled. No piece may exceed
    // kLinePiece points.
    for (int n : drawn) {
        QVERIFY(n <= kLinePiece);
        points += n - 1;
    }
    QCOMPARE(points, 999); // every segment once
}

QTEST_MAIN(TestChartRenderer)
#include "tst_ChartRenderer.moc"
