// Several files on the viewer's chart: two meters by time, three days by the time of day, and the
// folder list of Open Folder.
#include "Gallery.h"

#include "chart/Chart.h"
#include "viewer/DataFolder.h"
#include "viewer/ui/FolderDialog.h"
#include "viewer/ui/frmGV_Main.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <cmath>

namespace {

/// A meter's day from 06:00 for hours hours at 30-second steps: a ramp to sv and a soak; lift and
/// phase tell the meters and days apart.
QByteArray meterDay(QDate day, double hours, double sv, double lift, double phase)
{
    // Each line is one 30-second sample, so a day has 120 steps per hour; 10 hours gives 1200
    // lines.
    QByteArray bytes;
    const QDateTime start(day, QTime(6, 0));
    const int steps = int(hours * 120);
    for (int k = 0; k < steps; ++k) {
        const double h = k / 120.0;
        // The set value ramps from 25 to sv over the first 1.5 hours and then holds: with sv 250
        // at h 0.75 it is 25 + 225 × 0.5 = 137.5.
        const double target = h < 1.5 ? 25 + (sv - 25) * h / 1.5 : sv;
        // The measured value starts 8 below target and closes on it quickly, and the dip repeats
        // every 3 hours through fmod. lift shifts the whole curve, and the sine adds a wobble of
        // ±2 whose phase differs per file.
        const double pv = target - 8 * std::exp(-std::fmod(h, 3.0) * 3) + lift + 2 * std::sin(k / 40.0 + phase);
        // The output follows a slow cosine plus the gap between target and measured value, clamped
        // to 0–100.
        const double mv = std::clamp(40 + 25 * std::cos(k / 70.0 + phase) + (target - pv), 0.0, 100.0);
        // Each line is date, time, target, measured value and output, tab separated with one
        // decimal, ending in CR LF.
        bytes += start.addSecs(qint64(k) * 30).toString(QStringLiteral("yyyy-MM-dd\tHH:mm:ss\t")).toLatin1()
            + QByteArray::number(target, 'f', 1) + '\t' + QByteArray::number(pv, 'f', 1) + '\t'
            + QByteArray::number(mv, 'f', 1) + "\r\n";
    }
    return bytes;
}

// Writes the same four files into LOG on every call: three days of meter 01 with different lengths
// and lifts, and one day of meter 02 at a higher set value. It returns the LOG folder's path.
QString logFolder(GalleryScene& scene)
{
    QDir(scene.folder()).mkpath(QStringLiteral("LOG"));
    const auto write = [&](const char* name, const QByteArray& bytes) {
        return scene.writeScratch(QStringLiteral("LOG/") + QLatin1String(name), bytes);
    };
    write("VZ3_01_20240513.DAT", meterDay(QDate(2024, 5, 13), 10, 250, 0, 0));
    write("VZ3_01_20240514.DAT", meterDay(QDate(2024, 5, 14), 12, 250, 3, 1));
    write("VZ3_01_20240515.DAT", meterDay(QDate(2024, 5, 15), 8, 250, -4, 2));
    write("VZ3_02_20240514.DAT", meterDay(QDate(2024, 5, 14), 12, 320, 0, 0.5));
    return scene.scratch(QStringLiteral("LOG"));
}

// Builds the viewer on freshly written files, lays them out by time or by time of day, loads the
// named files together and places a cursor read-out.
std::unique_ptr<QWidget> overlay(GalleryScene& scene, const QStringList& names, XLayout layout)
{
    const QString folder = logFolder(scene);
    // The date callback pins the viewer's idea of today to a fixed day, so the page looks the same
    // whenever it is rendered.
    GViewEnvironment env{ProgramFolder(scene.folder(), scene.scratch(QStringLiteral("home"))), {}, {}, {}, {}, [] {
                             return QDate(2024, 5, 14);
                         }};
    auto window = std::make_unique<frmGV_Main>(env);
    window->resize(1280, 800);
    window->run(layout == XLayout::ByTime ? GViewCommand::LayoutByTime : GViewCommand::LayoutByTimeOfDay);
    window->run(GViewCommand::Graph3D); // flat: the files' lines over one another read best
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder + u'/' + name);
    window->loadFiles(paths, false);
    QElapsedTimer t;
    t.start();
    // Pumps events in 50 ms slices until loading stops and every file is in the document, or 60
    // seconds pass. After a timeout the page shows whatever has loaded.
    while ((window->isLoading() || window->document().fileCount() < paths.size()) && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    settle(*window);
    // The read-out at a point a little right of the middle.
    const QRectF plot = window->chart().plotRect();
    // The read-out point is 55% across and 30% down the plot area: for a plot 1000 wide starting
    // at x 50, x is 600.
    window->cursorReadout(QPointF(plot.left() + plot.width() * 0.55, plot.top() + plot.height() * 0.3).toPoint());
    return window;
}

} // namespace

GalleryPages overlayPages()
{
    return {
        {QStringLiteral("frmGV_Main-two-meters-by-time"),
         [](GalleryScene& s) {
             return overlay(s, {QStringLiteral("VZ3_01_20240514.DAT"), QStringLiteral("VZ3_02_20240514.DAT")},
                            XLayout::ByTime);
         }},
        {QStringLiteral("frmGV_Main-three-days-by-time-of-day"),
         [](GalleryScene& s) {
             return overlay(s,
                            {QStringLiteral("VZ3_01_20240513.DAT"), QStringLiteral("VZ3_01_20240514.DAT"),
                             QStringLiteral("VZ3_01_20240515.DAT")},
                            XLayout::ByTimeOfDay);
         }},
        {QStringLiteral("frmGV_Main-window-statistics"),
         [](GalleryScene& s) {
             std::unique_ptr<QWidget> w = overlay(
                 s, {QStringLiteral("VZ3_01_20240514.DAT"), QStringLiteral("VZ3_02_20240514.DAT")}, XLayout::ByTime);
             // overlay always builds a frmGV_Main, which this cast relies on.
             auto& window = static_cast<frmGV_Main&>(*w);
             // The range is narrowed to a six-hour window, applied and the chart rebuilt, and only
             // then is the statistics command run.
             window.document().range.RangeStart = QStringLiteral("2024-05-14 09:00:00");
             window.document().range.RangeEnd = QStringLiteral("2024-05-14 15:00:00");
             window.document().applyRange();
             window.RebuildChart();
             window.run(GViewCommand::Statistics);
             settle(window);
             return w;
         }},
        {QStringLiteral("FolderDialog"),
         [](GalleryScene& s) -> std::unique_ptr<QWidget> {
             const QString folder = logFolder(s);
             // Rows 1 and 2 are added to the selection as whole rows; which files they are follows
             // the order DataFolder::list gives.
             auto dialog = std::make_unique<FolderDialog>(folder, DataFolder::list(folder));
             QTableWidget* table = dialog->table();
             for (int row : {1, 2})
                 table->selectionModel()->select(table->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
             return dialog;
         }},
    };
}
