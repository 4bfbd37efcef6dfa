// Renders the viewer's windows to PNG files: viewer_screenshots OUT_DIR DATA_FILE. Not a test.
#include "chart/Chart.h"
#include "viewer/ChartPlan.h"
#include "viewer/ui/frmGV_DispEnable.h"
#include "viewer/ui/frmGV_GHeader.h"
#include "viewer/ui/frmGV_LineColor.h"
#include "viewer/ui/frmGV_Main.h"
#include "viewer/ui/frmGV_SelectDate.h"
#include "viewer/ui/frmGV_XAngle.h"
#include "viewer/ui/frmGV_XScale.h"
#include "viewer/ui/frmGV_YResolve.h"
#include "viewer/ui/frmGV_YScale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Pending events are processed after show() so the window has laid out and painted before grab()
// takes the picture; the PNG is written to OUT/NAME.png and a failed save is not reported.
void save(QWidget& w, const QString& out, const QString& name)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(out + u'/' + name + QStringLiteral(".png"));
}

// Starts the background load, then pumps events in 50 ms slices until the window stops loading or
// 60 seconds pass; after a timeout the next picture shows whatever state the window reached.
void load(frmGV_Main& window, const QString& path)
{
    window.loadInBackground(path);
    QElapsedTimer t;
    t.start();
    while (window.isLoading() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The path is returned even when the file cannot be opened, so a later load is simply given a
// missing file.
QString writeData(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Files that tested the chart's limits: one huge value among ordinary ones, a file without samples.
void limits(const QString& out, const QTemporaryDir& dir, const GViewEnvironment& env)
{
    frmGV_Main window(env);
    window.resize(1280, 800);
    // Builds 40 tab-separated rows at one-minute steps from 10:00 to 10:39; row 20 carries 1E+307
    // in the fourth column, the others cycle 24 to 28, and the fifth cycles 40 to 46. For example,
    // i = 7 gives "10:07:00", 26 and 40.
    QByteArray huge;
    for (int i = 0; i < 40; ++i)
        huge += QStringLiteral("2024-05-01\t10:%1:00\t25.0\t%2\t%3\r\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(i == 20 ? QStringLiteral("1E+307") : QString::number(24 + i % 5))
                    .arg(40 + i % 7)
                    .toLatin1();
    load(window, writeData(dir, QStringLiteral("huge.DAT"), huge));
    save(window, out, QStringLiteral("frmGV_Main-huge-value"));
    window.chart().setXLabelAngle(45);
    save(window, out, QStringLiteral("frmGV_Main-angle-45"));
    window.chart().setXLabelAngle(90);
    save(window, out, QStringLiteral("frmGV_Main-angle-90"));
    window.chart().setXLabelAngle(-30);
    save(window, out, QStringLiteral("frmGV_Main-angle-minus-30"));
    // Puts the angle back to 0 so the empty-file picture shows the default labels and not the last
    // angle tried.
    window.chart().setXLabelAngle(0);
    load(window, writeData(dir, QStringLiteral("empty.DAT"), "no samples here\r\n"));
    save(window, out, QStringLiteral("frmGV_Main-empty-file"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With fewer than two arguments the program exits with 2 before writing anything.
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString data = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // Settings and the home folder live under this temporary folder, which is removed when main
    // returns, so nothing is left behind between runs.
    QTemporaryDir dir;

    // The date function always returns the same day, so the pictures do not depend on the day they
    // are taken.
    GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, [] { return QDate(2024, 5, 14); }};
    frmGV_Main window(env);
    window.resize(1280, 800);
    // This first picture is taken before any data is loaded.
    save(window, out, QStringLiteral("frmGV_Main-empty"));
    window.loadInBackground(data);
    QElapsedTimer t;
    t.start();
    while (window.isLoading() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Each run() command below changes the window's state before the next picture, and each file
    // name records the state that is expected at that point.
    save(window, out, QStringLiteral("frmGV_Main-3D"));
    window.run(GViewCommand::Graph3D);
    save(window, out, QStringLiteral("frmGV_Main-2D"));
    const QRectF plot = window.chart().plotRect();
    // The point lies 46% across and 30% down the plot area, for example x = 50 + 0.46 × 1000 = 510
    // for a plot 1000 wide starting at 50. It is mapped into window coordinates and back into
    // chart coordinates, the round trip a mouse position would take.
    const QPoint at = window.chart().mapTo(&window, QPointF(plot.left() + plot.width() * 0.46, plot.top() + plot.height() * 0.3).toPoint());
    window.cursorReadout(window.chart().mapFrom(&window, at));
    save(window, out, QStringLiteral("frmGV_Main-readout"));
    window.run(GViewCommand::TimeRT);
    window.run(GViewCommand::Graph3D);
    save(window, out, QStringLiteral("frmGV_Main-3D-elapsed"));

    // limits() builds its own window with the same environment, so this window keeps the data
    // loaded above for the dialogs that follow.
    limits(out, dir, env);

    frmGV_DispEnable enable(DisplayEnableTable{{{"1", "1", "0", "1"}}});
    save(enable, out, QStringLiteral("frmGV_DispEnable"));
    SeriesColorTable colors;
    // The colour dialog is seeded with the first three series colours of the loaded chart.
    for (int s = 0; s < 3; ++s)
        colors.colors[std::size_t(s)] = window.chart().seriesColor(s);
    // The picker stub returns the colour it is given, so no colour dialog opens while the pictures
    // are taken.
    frmGV_LineColor color(colors, [](const QColor& c, QWidget*) { return c; });
    save(color, out, QStringLiteral("frmGV_LineColor"));
    frmGV_GHeader header(QStringLiteral("Furnace 3 - zone B"));
    save(header, out, QStringLiteral("frmGV_GHeader"));
    frmGV_YScale yscale({0, 450}, {0, 100});
    save(yscale, out, QStringLiteral("frmGV_YScale"));
    frmGV_YResolve resolve(1);
    save(resolve, out, QStringLiteral("frmGV_YResolve"));
    frmGV_XAngle angle(30);
    save(angle, out, QStringLiteral("frmGV_XAngle"));
    // The time-scale dialog is filled from the loaded store's first and last times and the
    // document's current range.
    const SampleStore& store = window.document().store();
    frmGV_XScale xscale({store.FirstTime(), store.LastTime(), window.document().range.RangeStart,
                         window.document().range.RangeEnd, store.firstSeconds(), store.lastSeconds()},
                        [](const QString&, QWidget*) { return QString(); }, [](QWidget*, const QString&) {});
    save(xscale, out, QStringLiteral("frmGV_XScale"));
    frmGV_SelectDate calendar(QStringLiteral("2024-06-01"), QDate(2024, 6, 14));
    // refreshNow() runs before the picture so the calendar has filled itself in.
    calendar.refreshNow();
    save(calendar, out, QStringLiteral("frmGV_SelectDate"));
    return 0;
}
