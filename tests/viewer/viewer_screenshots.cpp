// Renders the viewer's windows to PNG files: viewer_screenshots OUT_DIR DATA_FILE. Not a test.
#include "shared/chart/Chart.h"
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
#include <QTemporaryDir>

namespace {

void save(QWidget& w, const QString& out, const QString& name)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(out + u'/' + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString data = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QTemporaryDir dir;

    GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, [] { return QDate(2024, 5, 14); }};
    frmGV_Main window(env);
    window.resize(1280, 800);
    save(window, out, QStringLiteral("frmGV_Main-empty"));
    window.openDataFile(data);
    QElapsedTimer t;
    t.start();
    while (window.isLoading() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    save(window, out, QStringLiteral("frmGV_Main-3D"));
    window.run(GViewCommand::Graph3D);
    save(window, out, QStringLiteral("frmGV_Main-2D"));
    const QRectF plot = window.chart().plotRect();
    const QPoint at = window.chart().mapTo(&window, QPointF(plot.left() + plot.width() * 0.46, plot.top() + plot.height() * 0.3).toPoint());
    window.cursorReadout(window.chart().mapFrom(&window, at));
    save(window, out, QStringLiteral("frmGV_Main-readout"));
    window.run(GViewCommand::TimeRT);
    window.run(GViewCommand::Graph3D);
    save(window, out, QStringLiteral("frmGV_Main-3D-elapsed"));

    frmGV_DispEnable enable(DisplayEnableTable{{{"1", "1", "0", "1"}}});
    save(enable, out, QStringLiteral("frmGV_DispEnable"));
    SeriesColorTable colors;
    for (int s = 0; s < 3; ++s)
        colors.colors[std::size_t(s)] = window.chart().seriesColor(s);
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
    const SampleStore& store = window.context().store();
    frmGV_XScale xscale({store.FirstTime(), store.LastTime(), window.context().range.RangeStart,
                         window.context().range.RangeEnd, store.firstSeconds(), store.lastSeconds()},
                        [](const QString&, QWidget*) { return QString(); }, [](QWidget*, const QString&) {});
    save(xscale, out, QStringLiteral("frmGV_XScale"));
    frmGV_SelectDate calendar(QStringLiteral("2024-06-01"), QDate(2024, 6, 14));
    calendar.refreshNow();
    save(calendar, out, QStringLiteral("frmGV_SelectDate"));
    return 0;
}
