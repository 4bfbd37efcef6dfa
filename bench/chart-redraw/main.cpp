// Times a chart redraw of 3 × 1,000,000 points against a plain polyline of every point and against a
// redraw of 3 × 1,000 points, in the same run. Prints medians in ms, one line each.
#include "chart/Chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace {
// Builds n samples of three series on x = 0..n-1: slow sine and cosine curves, with modulo terms
// adding a repeating jitter to series 0 and 2 so the lines are not smooth.
ChartData make(int n)
{
    ChartData d;
    d.values.resize(3);
    for (int k = 0; k < n; ++k) {
        d.x.push_back(k);
        d.values[0].push_back(50 + 30 * std::sin(k * 0.001) + ((k * 7919) % 13) - 6);
        d.values[1].push_back(60 + 20 * std::sin(k * 0.0003));
        d.values[2].push_back(40 + 40 * std::cos(k * 0.002) + ((k * 104729) % 7));
    }
    return d;
}
// The vector is taken by value so sorting leaves the caller's alone; for 5 rounds it returns the
// third smallest, and for an even count the upper middle.
double median(std::vector<double> v) { std::sort(v.begin(), v.end()); return v[v.size() / 2]; }
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A positive VZ3_ROUNDS sets the round count; unset, zero or non-numeric gives 5.
    const int rounds = qEnvironmentVariableIntValue("VZ3_ROUNDS") > 0 ? qEnvironmentVariableIntValue("VZ3_ROUNDS") : 5;
    const QSize size(1600, 900);
    const ChartData big = make(1000000), small = make(1000);
    Chart chart;
    chart.resize(size);
    chart.setAxisRange(ChartAxisId::Primary, 0, 100);
    // Series 2 on the secondary axis makes the chart draw both axes.
    chart.setSeriesOnSecondary(2, true);
    QImage image(size, QImage::Format_RGB32);
    std::vector<double> tBig, tSmall, tRef, tNew;
    for (int r = 0; r < rounds; ++r) {
        // A redraw at a new width: the reduction per pixel column has to be made again.
        for (auto [data, times] : {std::pair{&big, &tBig}, std::pair{&small, &tSmall}}) {
            chart.setData(*data);
            QPainter warm(&image);
            // The warm-up render is at width 1599 when r is even and 1598 when odd, so the timed
            // render at 1600 always meets a new width.
            chart.render(warm, QSizeF(size.width() - 1 - r % 2, size.height()));
            warm.end();
            QElapsedTimer t;
            t.start();
            QPainter p(&image);
            chart.render(p, size);
            p.end();
            // Nanoseconds divided by 1e6 give milliseconds.
            times->push_back(t.nsecsElapsed() / 1e6);
        }
        {
            // For the record: new data and its first picture.
            ChartData copy = big;
            QElapsedTimer t;
            t.start();
            // The copy is made before the clock starts, so only setData and the first render are
            // timed.
            chart.setData(std::move(copy));
            QPainter p(&image);
            chart.render(p, size);
            p.end();
            tNew.push_back(t.nsecsElapsed() / 1e6);
        }
        QElapsedTimer t;
        t.start();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image.rect(), Qt::white);
        // 1e6 samples across 1600 pixels gives 0.0016 px per sample, and values 0..100 over 900
        // pixels give 9 px per unit.
        const double sx = size.width() / 1e6, sy = size.height() / 100.0;
        QPolygonF line(1000000);
        for (int s = 0; s < 3; ++s) {
            for (int k = 0; k < 1000000; ++k)
                line[k] = QPointF(k * sx, size.height() - big.values[std::size_t(s)][std::size_t(k)] * sy);
            p.setPen(QPen(Qt::blue, 1));
            p.drawPolyline(line);
        }
        p.end();
        tRef.push_back(t.nsecsElapsed() / 1e6);
    }
    // Each figure is the median over all rounds.
    QTextStream(stdout) << "chart_3x1M_ms " << median(tBig) << "\nchart_3x1k_ms " << median(tSmall)
                        << "\npolyline_3x1M_ms " << median(tRef)
                        << "\nchart_3x1M_new_data_ms " << median(tNew) << "\n";
    return 0;
}
