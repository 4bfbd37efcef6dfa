/*
 * Drives the chart widget offscreen through its public calls and checks what it draws and answers.
 * Several checks map axis values to pixels with pixelAt and read colours there from picture() or
 * grab(). ramp and spiky build ChartData of known shape, so a test can predict which pixels a line
 * covers. Other checks compare a chart after a change with a fresh chart given the same state.
 * Data-driven tests pair a _data function of rows with the test that fetches them.
 */
#include "chart/Chart.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

/// The chart widget through its public operations, offscreen.
class TestChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pixelConversionFollowsAxes_data();
    void pixelConversionFollowsAxes();
    void pixelAnswersFollowEveryChange();
    void seriesSettingsSurviveNewData();
    void gapsDrawNothing();
    void autoRangeFollowsVisibleData();
    void cursorsDoNotRedrawData();
    void mouseNotifications();
    void exportWritesBmpReplacingFile();
    void printsIntoPdf();
    void zoomAndBack();
    void denseSeriesKeepsEveryPeak();
    void denseSeriesLeavesGapsEmpty();
    void denseSeriesDrawsAlikeOnAnyDevice_data();
    void denseSeriesDrawsAlikeOnAnyDevice();
    void grownDataRedrawsAsDrawnAfresh_data();
    void grownDataRedrawsAsDrawnAfresh();

private:
    // Builds one series whose values step evenly from `from` to `to`, with x equal to the index
    // and labels L0, L1 and so on. For example, ramp(11, 0, 100) gives 0, 10, ..., 100.
    // std::max(1, ...) keeps a single point from dividing by zero, so it gets just `from`.
    static ChartData ramp(int points, double from, double to)
    {
        ChartData d;
        d.values.resize(1);
        for (int k = 0; k < points; ++k) {
            d.x.push_back(k);
            d.values[0].push_back(from + (to - from) * k / std::max(1, points - 1));
            d.labels << QStringLiteral("L%1").arg(k);
        }
        return d;
    }
};

// The rows cover plain 2D, 3D with a title, and labels turned 60 degrees, each of which can move
// the plot rectangle.
void TestChart::pixelConversionFollowsAxes_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<bool>("title");
    QTest::addColumn<int>("angle");
    QTest::newRow("2D") << false << false << 0;
    QTest::newRow("3D with title") << true << true << 0;
    QTest::newRow("rotated labels") << false << true << 60;
}

void TestChart::pixelConversionFollowsAxes()
{
    QFETCH(bool, threeD);
    QFETCH(bool, title);
    QFETCH(int, angle);
    Chart chart;
    chart.resize(800, 500);
    chart.setData(ramp(11, 0, 100));
    chart.setAxisRange(ChartAxisId::X, 0, 10);
    chart.setAxisRange(ChartAxisId::Primary, 0, 100);
    chart.setAxisRange(ChartAxisId::Secondary, -50, 50);
    chart.set3D(threeD);
    chart.setXLabelAngle(angle);
    if (title)
        chart.setTitle(QStringLiteral("Title"));
    // The plot rectangle's edges must map exactly to the axis ends. Left and right give X 0 and
    // 10, and bottom and top give primary 0 and 100. The centre gives 0 on the -50..50 secondary
    // axis.
    const QRectF plot = chart.plotRect();
    QVERIFY(QRectF(chart.rect()).contains(plot));
    QCOMPARE(chart.xValueAt(plot.bottomLeft()), 0.0);
    QCOMPARE(chart.xValueAt(plot.bottomRight()), 10.0);
    QCOMPARE(chart.primaryValueAt(plot.bottomLeft()), 0.0);
    QCOMPARE(chart.primaryValueAt(plot.topLeft()), 100.0);
    QCOMPARE(chart.secondaryValueAt(plot.topLeft()), 50.0);
    QCOMPARE(chart.secondaryValueAt(plot.center()), 0.0);
    // pixelAt and the *ValueAt calls must invert each other to within 1e-9 at a point inside the
    // plot.
    const QPointF p = chart.pixelAt(3.5, 42);
    QVERIFY(std::fabs(chart.xValueAt(p) - 3.5) < 1e-9);
    QVERIFY(std::fabs(chart.primaryValueAt(p) - 42) < 1e-9);
}

// The widget keeps its layout between questions; a chart asked before a change must answer after it
// as one asked for the first time does.
void TestChart::pixelAnswersFollowEveryChange()
{
    // One entry for each kind of change that can move the plot rectangle or the axis mapping.
    const std::vector<std::pair<const char*, std::function<void(Chart&)>>> changes{
        {"size", [](Chart& c) { c.resize(640, 420); }},
        {"axis range", [](Chart& c) { c.setAxisRange(ChartAxisId::Primary, -20, 300); }},
        {"title", [](Chart& c) { c.setTitle(QStringLiteral("Oven 3")); }},
        {"3D", [](Chart& c) { c.set3D(true); }},
        {"scroll bar", [](Chart& c) { c.setScrollBarVisible(true); }},
        {"label angle", [](Chart& c) { c.setXLabelAngle(45); }},
        {"new data", [](Chart& c) { c.setData(ramp(500, -40, 40)); }},
        {"series hidden", [](Chart& c) { c.setSeriesVisible(0, false); }},
    };
    const auto start = [](Chart& c) {
        c.resize(800, 500);
        c.setData(ramp(11, 0, 100));
    };
    for (const auto& [name, change] : changes) {
        Chart asked, fresh;
        start(asked);
        start(fresh);
        (void)asked.xValueAt(QPointF(100, 100));
        change(asked);
        change(fresh);
        QCOMPARE(asked.plotRect(), fresh.plotRect());
        for (const QPointF at : {QPointF(100, 100), QPointF(420, 333)}) {
            // The change's name goes into the failure message, so a failure says which change
            // broke the answers.
            QVERIFY2(asked.xValueAt(at) == fresh.xValueAt(at), name);
            QVERIFY2(asked.primaryValueAt(at) == fresh.primaryValueAt(at), name);
            QVERIFY2(asked.secondaryValueAt(at) == fresh.secondaryValueAt(at), name);
        }
    }
}

// Settings for series 1 are made before any data exist. They must outlive two setData calls, the
// second of which has only one series.
void TestChart::seriesSettingsSurviveNewData()
{
    Chart chart;
    chart.setSeriesLegend(1, QStringLiteral("SV"));
    chart.setSeriesColor(1, QColor(0x12, 0x34, 0x56));
    chart.setSeriesVisible(1, false);
    chart.setSeriesLineWidth(1, 7);
    chart.setSeriesOnSecondary(1, true);
    ChartData d = ramp(5, 0, 1);
    d.values.push_back(d.values[0]);
    chart.setData(d);
    chart.setData(ramp(3, 0, 1));
    QCOMPARE(chart.seriesLegend(1), QStringLiteral("SV"));
    QCOMPARE(chart.seriesColor(1).rgb(), QColor(0x12, 0x34, 0x56).rgb());
    QVERIFY(!chart.isSeriesVisible(1));
    // The width set as 7 reads back as 3. Legend, colour, visibility and the secondary-axis flag
    // read back as set.
    QCOMPARE(chart.seriesLineWidth(1), 3);
    QVERIFY(chart.isSeriesOnSecondary(1));
}

void TestChart::gapsDrawNothing()
{
    // One series, white plot: a gap in the middle leaves the middle columns of the plot white.
    Chart chart;
    chart.resize(600, 400);
    // beginData, setValue and endData fill 21 points one at a time. Points 8 to 12 are kNoValue
    // and the rest are 53.
    chart.beginData(1, 21);
    for (int k = 0; k <= 20; ++k)
        chart.setValue(0, k, k >= 8 && k <= 12 ? kNoValue : 53);
    chart.endData();
    chart.setAxisRange(ChartAxisId::X, 0, 20);
    chart.setAxisRange(ChartAxisId::Primary, 0, 100);
    chart.setSeriesColor(0, Qt::red);
    chart.setSeriesLineWidth(0, 3);
    const QImage img = chart.picture();
    // x 3.3 lies on the drawn line between points 3 and 4. x 9.3 falls between two gap points, so
    // nothing may be drawn there and the pixel must stay white.
    const QPointF left = chart.pixelAt(3.3, 53), middle = chart.pixelAt(9.3, 53);
    QCOMPARE(QColor(img.pixel(left.toPoint())).red(), 255);
    QVERIFY(QColor(img.pixel(left.toPoint())).green() < 100);
    QCOMPARE(QColor(img.pixel(middle.toPoint())), QColor(Qt::white));
    // Reading a gap point back gives kNoValue itself.
    QCOMPARE(chart.value(0, 9), kNoValue);
}

void TestChart::autoRangeFollowsVisibleData()
{
    Chart chart;
    ChartData d = ramp(10, 12, 87);
    // A second series at 500 is hidden, so the automatic primary range must fit only the 12..87
    // ramp. The range may pad beyond 12 and 87, but must stay above 0 and below 500.
    d.values.push_back(std::vector<double>(10, 500));
    chart.setData(d);
    chart.setSeriesVisible(1, false);
    QVERIFY(chart.isAxisAuto(ChartAxisId::Primary));
    QVERIFY(chart.axisMinimum(ChartAxisId::Primary) <= 12 && chart.axisMinimum(ChartAxisId::Primary) > 0);
    QVERIFY(chart.axisMaximum(ChartAxisId::Primary) >= 87 && chart.axisMaximum(ChartAxisId::Primary) < 500);
    chart.setAxisRange(ChartAxisId::Primary, 70, 20); // passed on as given
    QCOMPARE(chart.axisMinimum(ChartAxisId::Primary), 70.0);
    QCOMPARE(chart.axisMaximum(ChartAxisId::Primary), 20.0);
}

void TestChart::cursorsDoNotRedrawData()
{
    Chart chart;
    chart.resize(500, 300);
    chart.setData(ramp(100, 0, 100));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The picture without a cursor is the baseline that hiding the cursor must bring back.
    const QImage before = chart.grab().toImage();
    chart.setCursorVisible(ChartCursorId::Vertical, true);
    chart.setCursorPosition(ChartCursorId::Vertical, 50);
    const QImage with = chart.grab().toImage();
    QVERIFY(with != before);
    const int x = int(chart.pixelAt(50, 0).x());
    // The red channel of a pixel on the cursor's column, just below the plot's middle, must be
    // full.
    QCOMPARE(QColor(with.pixel(x, int(chart.plotRect().center().y()) + 3)).red(), 255);
    chart.setCursorVisible(ChartCursorId::Vertical, false);
    // Hiding the cursor must restore the earlier picture exactly, so showing it left the data
    // picture unchanged.
    QCOMPARE(chart.grab().toImage(), before);
}

void TestChart::mouseNotifications()
{
    Chart chart;
    chart.resize(400, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy moved(&chart, &Chart::mouseMoved);
    QSignalSpy left(&chart, &Chart::mouseLeft);
    // QTRY_VERIFY waits for the event loop to deliver the move. The first argument of the last
    // signal is the widget-local point.
    QTest::mouseMove(&chart, QPoint(120, 80));
    QTRY_VERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(0).toPoint(), QPoint(120, 80));
    // A Leave event sent directly must raise mouseLeft exactly once before sendEvent returns.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    QCOMPARE(left.size(), 1);
}

void TestChart::exportWritesBmpReplacingFile()
{
    // A file that is not an image is written first at the target path, so the export must replace
    // it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.bmp"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    old.close();
    Chart chart;
    chart.resize(320, 200);
    chart.setData(ramp(10, 0, 1));
    QVERIFY(chart.exportBitmap(path)); // no extension added
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file must begin with the BMP signature "BM" and read back at the widget's 320x200 size.
    QCOMPARE(f.read(2), QByteArray("BM"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    QCOMPARE(reader.size(), QSize(320, 200));
}

void TestChart::printsIntoPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    Chart chart;
    chart.resize(600, 400);
    chart.setData(ramp(10, 0, 100));
    chart.setTitle(QStringLiteral("PrintedTitle"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVERIFY(chart.print(printer, 1.0, 1.0, 0.5, 0.5));
    // The external pdftotext tool extracts the PDF's text, so the title can be searched for. The
    // test needs that tool on the path.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    QVERIFY(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("PrintedTitle")));
    // Margins wider than the page print nothing.
    QPrinter tiny(QPrinter::HighResolution);
    tiny.setOutputFormat(QPrinter::PdfFormat);
    tiny.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    QVERIFY(!chart.print(tiny, 10, 10, 10, 10));
}

void TestChart::zoomAndBack()
{
    Chart chart;
    chart.resize(600, 400);
    chart.setData(ramp(101, 0, 100));
    chart.setZoomEnabled(true);
    chart.setScrollBarVisible(true);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Dragging from data point (20, 80) to (40, 20) must zoom X to 20..40, checked to within half
    // a unit at the plot's edges.
    const QPointF a = chart.pixelAt(20, 80), b = chart.pixelAt(40, 20);
    QTest::mousePress(&chart, Qt::LeftButton, {}, a.toPoint());
    QTest::mouseMove(&chart, b.toPoint());
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, b.toPoint());
    QVERIFY(chart.isZoomed());
    QVERIFY(std::fabs(chart.xValueAt(chart.plotRect().bottomLeft()) - 20) < 0.5);
    QVERIFY(std::fabs(chart.xValueAt(chart.plotRect().bottomRight()) - 40) < 0.5);
    // A right click leaves the zoom, so the right edge maps to X 100 again for the 101-point ramp.
    QTest::mouseClick(&chart, Qt::RightButton, {}, a.toPoint());
    QVERIFY(!chart.isZoomed());
    QCOMPARE(chart.xValueAt(chart.plotRect().bottomRight()), 100.0);
}

namespace {
/// Many points per pixel column: a flat line at 50 with one spike up and one down.
ChartData spiky(int points, int up, int down)
{
    ChartData d;
    d.values.resize(1);
    for (int k = 0; k < points; ++k) {
        d.x.push_back(k);
        // Points other than the spikes stay between 50 and 50.6 through (k % 7) * 0.1. up and down
        // set 90 and 10, and passing -1 for either gives no spike.
        d.values[0].push_back(k == up ? 90 : k == down ? 10 : 50 + (k % 7) * 0.1);
    }
    return d;
}
bool isRed(QRgb c)
{
    // Accepts any strongly red pixel, not only pure red.
    return qRed(c) > 200 && qGreen(c) < 100 && qBlue(c) < 100;
}
} // namespace

void TestChart::denseSeriesKeepsEveryPeak()
{
    Chart chart;
    chart.resize(600, 400);
    // 200000 points across about 600 pixels puts hundreds of points in each pixel column. The two
    // single-point spikes must still appear.
    chart.setData(spiky(200000, 123457, 150001));
    chart.setAxisRange(ChartAxisId::Primary, 0, 100);
    chart.setSeriesColor(0, Qt::red);
    const QImage img = chart.picture();
    // 89 and 11 lie near the spike tips, and 70 and 30 lie partway along them. Each must find red
    // in the spike's column or one pixel to either side.
    for (double v : {89.0, 11.0, 30.0, 70.0}) {
        const int k = v > 50 ? 123457 : 150001;
        const QPoint at = chart.pixelAt(k, v).toPoint();
        bool found = false;
        for (int dx = -1; dx <= 1; ++dx)
            found |= isRed(img.pixel(at.x() + dx, at.y()));
        QVERIFY2(found, qPrintable(QStringLiteral("no line at %1").arg(v)));
    }
    // Between the spikes the line stays at 50.
    QVERIFY(isRed(img.pixel(chart.pixelAt(60000, 50.3).toPoint())));
    QVERIFY(!isRed(img.pixel(chart.pixelAt(60000, 70).toPoint())));
}

void TestChart::denseSeriesLeavesGapsEmpty()
{
    // There are no spikes (-1 for both), and points 40000..59999 become gaps. The column at 50000
    // must show no line even with many points per column, while 20000 and 80000 show it.
    ChartData d = spiky(100000, -1, -1);
    for (int k = 40000; k < 60000; ++k)
        d.values[0][std::size_t(k)] = kNoValue;
    Chart chart;
    chart.resize(600, 400);
    chart.setData(d);
    chart.setAxisRange(ChartAxisId::Primary, 0, 100);
    chart.setSeriesColor(0, Qt::red);
    chart.setSeriesLineWidth(0, 3);
    const QImage img = chart.picture();
    QVERIFY(isRed(img.pixel(chart.pixelAt(20000, 50.3).toPoint())));
    QVERIFY(isRed(img.pixel(chart.pixelAt(80000, 50.3).toPoint())));
    QCOMPARE(QColor(img.pixel(chart.pixelAt(50000, 50.3).toPoint())), QColor(Qt::white));
}

void TestChart::denseSeriesDrawsAlikeOnAnyDevice_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1 pixel") << 1;
    QTest::newRow("2 pixels") << 2;
    QTest::newRow("3 pixels") << 3;
}

void TestChart::denseSeriesDrawsAlikeOnAnyDevice()
{
    // Straight into an image's pixels, or through the paint engine on a pixmap: the same picture.
    QFETCH(int, width);
    Chart chart;
    chart.resize(500, 300);
    chart.setData(spiky(50000, 777, 33333));
    chart.setSeriesColor(0, Qt::darkGreen);
    chart.setSeriesLineWidth(0, width);
    QImage image(chart.size(), QImage::Format_RGB32);
    QPixmap pixmap(chart.size());
    QPainter onImage(&image);
    chart.render(onImage, chart.size());
    onImage.end();
    QPainter onPixmap(&pixmap);
    chart.render(onPixmap, chart.size());
    onPixmap.end();
    // The pixmap is converted to RGB32 because its native format can differ between platforms.
    QCOMPARE(image, pixmap.toImage().convertToFormat(QImage::Format_RGB32));
}

// QTEST_MAIN starts a full application, which these widget tests need. The moc include lets the
// Q_OBJECT class defined in this .cpp compile.
QTEST_MAIN(TestChart)
#include "tst_Chart.moc"

void TestChart::grownDataRedrawsAsDrawnAfresh_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("2D") << false;
    QTest::newRow("3D") << true;
}

void TestChart::grownDataRedrawsAsDrawnAfresh()
{
    // Columns lent again longer, as a followed file grows: the redrawn widget shows exactly what a
    // chart given that data at once shows.
    QFETCH(bool, threeD);
    // 30000 points of room are filled, and the chart is lent a prefix whose count grows, as when a
    // file is read while it grows.
    constexpr std::size_t kRoom = 30000;
    auto owner = std::make_shared<std::vector<std::vector<double>>>(2, std::vector<double>(kRoom));
    for (std::size_t i = 0; i < kRoom; ++i) {
        (*owner)[0][i] = std::sin(double(i) * 0.05) * 40 + double(i % 13);
        (*owner)[1][i] = i > 20000 && i < 20040 ? kNoValue : double(i % 700) / 10;
    }
    (*owner)[0][29000] = 150; // a late peak moves the value axis
    // Gives ChartData that points into owner's columns with count points. The shared owner keeps
    // the columns alive while a chart holds them.
    auto lend = [&](std::size_t count) {
        ChartData d;
        d.lent.owner = owner;
        d.lent.values = {(*owner)[0].data(), (*owner)[1].data()};
        d.lent.count = count;
        return d;
    };
    auto shown = [&](Chart& chart, std::size_t count) {
        chart.setData(lend(count));
        // X is set back to automatic after each setData, so the grown and fresh charts get their X
        // range the same way.
        chart.setAxisAuto(ChartAxisId::X);
        return chart.grab().toImage();
    };
    Chart grown;
    grown.set3D(threeD);
    grown.resize(700, 420);
    // The first showing at 20000 is the picture the later counts grow from. 20001 adds one point,
    // and 20017 runs into the 20001..20039 gap in series 1. 29990 passes the peak of 150 at 29000
    // that widens the value axis.
    shown(grown, 20000);
    for (std::size_t count : {20001, 20017, 29990}) {
        Chart fresh;
        fresh.set3D(threeD);
        fresh.resize(700, 420);
        // Each grown picture must equal, pixel for pixel, a new chart's picture at the same count.
        QCOMPARE(shown(grown, count), shown(fresh, count));
    }
}
