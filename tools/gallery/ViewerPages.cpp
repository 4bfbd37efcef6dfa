// The viewer's main window in its states, its dialogs, the data list, the print preview and the
// two printouts.
#include "Gallery.h"

#include "chart/Chart.h"
#include "grid/Grid.h"
#include "shared/ui/MessageHook.h"
#include "viewer/ui/GViewEnvironment.h"
#include "viewer/ui/PrintJob.h"
#include "viewer/ui/frmGV_DataList.h"
#include "viewer/ui/frmGV_DispEnable.h"
#include "viewer/ui/frmGV_GHeader.h"
#include "viewer/ui/frmGV_LineColor.h"
#include "viewer/ui/frmGV_Main.h"
#include "viewer/ui/frmGV_PMargin.h"
#include "viewer/ui/frmGV_PrintPreview.h"
#include "viewer/ui/frmGV_SelectDate.h"
#include "viewer/ui/frmGV_XAngle.h"
#include "viewer/ui/frmGV_XScale.h"
#include "viewer/ui/frmGV_YResolve.h"
#include "viewer/ui/frmGV_YScale.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

namespace {

// With no path, the window comes back empty. Otherwise the file loads in the background while
// events are pumped in 50 ms slices for up to 60 seconds; a load still running after that is
// returned as it stands.
std::unique_ptr<frmGV_Main> viewer(GalleryScene& scene, const QString& path = {})
{
    GViewEnvironment env{ProgramFolder(scene.folder(), scene.scratch(QStringLiteral("home"))), {}, {}, {}, {}, [] {
                             return QDate(2024, 5, 14);
                         }};
    auto window = std::make_unique<frmGV_Main>(env);
    window->resize(1280, 800);
    if (path.isEmpty())
        return window;
    window->loadInBackground(path);
    QElapsedTimer t;
    t.start();
    while (window->isLoading() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return window;
}

// Opens the scene's data file, which is the generated day unless --data named one, and runs the
// commands in the order given.
std::unique_ptr<QWidget> loaded(GalleryScene& scene, std::initializer_list<GViewCommand> commands = {})
{
    auto window = viewer(scene, scene.dataFile());
    for (GViewCommand c : commands)
        window->run(c);
    return window;
}

/// The cursor read-out at a point a little left of the middle of the 2D chart.
std::unique_ptr<QWidget> readout(GalleryScene& scene)
{
    auto window = viewer(scene, scene.dataFile());
    window->run(GViewCommand::Graph3D);
    // Settling before reading plotRect gives the 2D plot its final geometry, so the point lands
    // inside it.
    settle(*window);
    const QRectF plot = window->chart().plotRect();
    // The point, 46% across and 30% down, is mapped to the window and back, so cursorReadout
    // receives chart coordinates.
    const QPoint at = window->chart().mapTo(
        window.get(), QPointF(plot.left() + plot.width() * 0.46, plot.top() + plot.height() * 0.3).toPoint());
    window->cursorReadout(window->chart().mapFrom(window.get(), at));
    return window;
}

/// Files that tested the chart's limits: one huge value among ordinary ones, at a label angle.
std::unique_ptr<QWidget> hugeValue(GalleryScene& scene, int angle)
{
    // Forty samples a minute apart from 10:00. Sample 20 carries 1E+307 as its measured value, and
    // the others cycle 24–28, with the last column cycling 40–46. For i 7 the line reads 10:07:00,
    // 25.0, 26, 40.
    QByteArray huge;
    for (int i = 0; i < 40; ++i)
        huge += QStringLiteral("2024-05-01\t10:%1:00\t25.0\t%2\t%3\r\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(i == 20 ? QStringLiteral("1E+307") : QString::number(24 + i % 5))
                    .arg(40 + i % 7)
                    .toLatin1();
    auto window = viewer(scene, scene.writeScratch(QStringLiteral("huge.DAT"), huge));
    // The label angle is set after loading, on the chart that already holds the huge value.
    window->chart().setXLabelAngle(angle);
    return window;
}

std::unique_ptr<QWidget> emptyFile(GalleryScene& scene)
{
    // A single line of text with no samples in it.
    return viewer(scene, scene.writeScratch(QStringLiteral("empty.DAT"), "no samples here\r\n"));
}

// Copies the first three series colours from the selected viewer's chart. The colour callback
// returns its input unchanged, so the page opens no colour picker.
std::unique_ptr<QWidget> lineColor(GalleryScene& scene)
{
    SeriesColorTable colors;
    for (int s = 0; s < 3; ++s)
        colors.colors[std::size_t(s)] = scene.selectedViewer().chart().seriesColor(s);
    return std::make_unique<frmGV_LineColor>(colors, [](const QColor& c, QWidget*) { return c; });
}

std::unique_ptr<QWidget> xScale(GalleryScene& scene)
{
    // The window is local, so it is destroyed when this returns; only the first and last times,
    // the range and the first and last seconds read from it go into the dialog's Input. Both
    // callbacks are inert: one answers an empty string and the other does nothing.
    const auto window = viewer(scene, scene.dataFile());
    const SampleStore& store = window->document().store();
    const SelectedRange& range = window->document().range;
    return std::make_unique<frmGV_XScale>(
        frmGV_XScale::Input{store.FirstTime(), store.LastTime(), range.RangeStart, range.RangeEnd, store.firstSeconds(),
                            store.lastSeconds()},
        [](const QString&, QWidget*) { return QString(); }, [](QWidget*, const QString&) {});
}

std::unique_ptr<QWidget> selectDate(GalleryScene&)
{
    auto calendar = std::make_unique<frmGV_SelectDate>(QStringLiteral("2024-06-01"), QDate(2024, 6, 14));
    // refreshNow is called so the calendar is filled before it is grabbed.
    calendar->refreshNow();
    return calendar;
}

std::unique_ptr<frmGV_DataList> dataList(GalleryScene& scene)
{
    return std::make_unique<frmGV_DataList>(scene.selectedViewer().document().range, QDate(2024, 5, 14),
                                            frmGV_DataList::ShowPreview{});
}

std::unique_ptr<QWidget> allData(GalleryScene& scene)
{
    auto list = dataList(scene);
    // The sheet is settled before scrolling, so row 10 is scrolled to in its laid-out form.
    list->showView(DataListModel::View::AllData);
    settle(*list);
    list->sheet()->scrollToRow(10);
    return list;
}

/// The print preview of the selected samples' list with a header and a footer, in a view mode.
/// output: where Print writes the list (empty: the printer's default).
std::unique_ptr<frmGV_PrintPreview> preview(
    GalleryScene& scene, const QString& viewMode, const QString& output = {},
    const MessageHook& message = [](QWidget*, const QString&) {})
{
    // The list and the print job are passed to scene.keep, which takes the unique_ptr and returns
    // a pointer, so the preview can refer to them after this function returns.
    frmGV_DataList* list = scene.keep(dataList(scene));
    list->sheet()->printSettings().outputFile = output;
    PrintJob* job = scene.keep(std::make_unique<PrintJob>(
        PrintJob{list->sheet(), QStringLiteral("Data List"), QStringLiteral("Print Date : 2024-05-14")}));
    auto window = std::make_unique<frmGV_PrintPreview>(*job, scene.scratch(QStringLiteral("PrintPreView.CFG")),
                                                       message);
    auto* header = window->findChild<QLineEdit*>(QStringLiteral("txtHeader"));
    header->setText(QStringLiteral("Furnace 3"));
    // Emitting returnPressed makes the preview take the header text as though Enter had been
    // pressed.
    Q_EMIT header->returnPressed();
    auto* footer = window->findChild<QLineEdit*>(QStringLiteral("txtFooter"));
    footer->setText(QStringLiteral("Line B - daily record"));
    Q_EMIT footer->returnPressed();
    window->findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_0"))->setText(QStringLiteral("2"));
    window->findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_1"))->setText(QStringLiteral("1"));
    auto* mode = window->findChild<QComboBox*>(QStringLiteral("cmbViewMode"));
    mode->setCurrentText(viewMode);
    // setCurrentText does not emit activated, so the signal is emitted by hand for the preview to
    // switch to the mode.
    Q_EMIT mode->activated(mode->currentIndex());
    return window;
}

GalleryPage previewPage(const char* viewMode)
{
    const QString mode = QString::fromLatin1(viewMode);
    // The page name is the mode lowercased with spaces turned into dashes: "MULTIPLE PAGE" gives
    // frmGV_PrintPreview-multiple-page.
    return {QStringLiteral("frmGV_PrintPreview-") + QString(mode).replace(u' ', u'-').toLower(),
            [mode](GalleryScene& scene) { return preview(scene, mode); }};
}

std::unique_ptr<frmGV_PrintPreview> failingPreview(GalleryScene& scene)
{
    // The output file sits in a folder that does not exist, and messageBoxHook makes the failure
    // appear as a message box.
    return preview(scene, QStringLiteral("WHOLE PAGE"), scene.scratch(QStringLiteral("no-such-folder/list.pdf")),
                   messageBoxHook());
}

/// A print that cannot start: the preview says why in a message box over it.
bool printFailed(GalleryScene& scene, const QString& file)
{
    auto window = failingPreview(scene);
    settle(*window);
    bool saved = false;
    // The timer is armed before printSheet, so it fires inside the event loop that runs while
    // printSheet is under way. It grabs the preview, paints the modal box at its place over it,
    // saves the picture and closes the box. If there is no modal widget then, nothing is saved and
    // the page reports false.
    QTimer::singleShot(300, window.get(), [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QPixmap shot = window->grab();
            QPainter p(&shot);
            p.drawPixmap(box->mapTo(window.get(), QPoint(0, 0)), box->grab());
            p.end();
            saved = shot.save(file);
            box->close();
        }
    });
    window->printSheet();
    return saved;
}

bool chartPrintout(GalleryScene& scene, const QString& file)
{
    frmGV_Main& window = scene.selectedViewer();
    settle(window);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The chart is printed to a landscape, high-resolution PDF with four equal margins.
    window.chart().print(printer, 0.3937, 0.3937, 0.3937, 0.3937);
    // Success means only that a non-empty file was written.
    return QFileInfo(file).size() > 0;
}

bool listPrintout(GalleryScene& scene, const QString& file)
{
    auto window = preview(scene, QStringLiteral("MULTIPLE PAGE"), file);
    // The file is checked only when printSheet reports success.
    return window->printSheet() && QFileInfo(file).size() > 0;
}

} // namespace

GalleryPages viewerPages()
{
    // Turns a dialog's name and maker into a page. Pages given nullptr in place of a builder only
    // write a file; they carry "pdf" as their suffix and are left out of the interactive list.
    const auto dialog = [](const char* name, auto make) { return GalleryPage{QString::fromLatin1(name), make}; };
    return {
        {QStringLiteral("frmGV_Main-empty"), [](GalleryScene& s) { return viewer(s); }},
        {QStringLiteral("frmGV_Main-3D"), [](GalleryScene& s) { return loaded(s); }},
        {QStringLiteral("frmGV_Main-2D"), [](GalleryScene& s) { return loaded(s, {GViewCommand::Graph3D}); }},
        {QStringLiteral("frmGV_Main-readout"), readout},
        {QStringLiteral("frmGV_Main-3D-elapsed"), [](GalleryScene& s) { return loaded(s, {GViewCommand::TimeRT}); }},
        {QStringLiteral("frmGV_Main-huge-value"), [](GalleryScene& s) { return hugeValue(s, 0); }},
        {QStringLiteral("frmGV_Main-angle-45"), [](GalleryScene& s) { return hugeValue(s, 45); }},
        {QStringLiteral("frmGV_Main-angle-90"), [](GalleryScene& s) { return hugeValue(s, 90); }},
        {QStringLiteral("frmGV_Main-angle-minus-30"), [](GalleryScene& s) { return hugeValue(s, -30); }},
        {QStringLiteral("frmGV_Main-empty-file"), emptyFile},
        dialog("frmGV_DispEnable",
               [](GalleryScene&) {
                   return std::make_unique<frmGV_DispEnable>(DisplayEnableTable{{{"1", "1", "0", "1"}}});
               }),
        dialog("frmGV_LineColor", lineColor),
        dialog("frmGV_GHeader",
               [](GalleryScene&) { return std::make_unique<frmGV_GHeader>(QStringLiteral("Furnace 3 - zone B")); }),
        dialog("frmGV_YScale",
               [](GalleryScene&) {
                   return std::make_unique<frmGV_YScale>(ChartPlan::AxisRange{0, 450}, ChartPlan::AxisRange{0, 100});
               }),
        dialog("frmGV_YResolve", [](GalleryScene&) { return std::make_unique<frmGV_YResolve>(1); }),
        dialog("frmGV_XAngle", [](GalleryScene&) { return std::make_unique<frmGV_XAngle>(30); }),
        dialog("frmGV_XScale", xScale),
        dialog("frmGV_SelectDate", selectDate),
        dialog("frmGV_PMargin",
               [](GalleryScene&) {
                   return std::make_unique<frmGV_PMargin>(frmGV_PMargin::Margins{"10", "10", "15", "15"});
               }),
        dialog("frmGV_DataList-selected", [](GalleryScene& s) { return dataList(s); }),
        dialog("frmGV_DataList-all", allData),
        previewPage("WHOLE PAGE"),
        previewPage("NORMAL SIZE"),
        previewPage("PERCENTAGE"),
        previewPage("PAGE WIDTH"),
        previewPage("PAGE HEIGHT"),
        previewPage("MULTIPLE PAGE"),
        {QStringLiteral("frmGV_PrintPreview-print-failed"), failingPreview, printFailed},
        {QStringLiteral("chart-printout"), nullptr, chartPrintout, QStringLiteral("pdf")},
        {QStringLiteral("list-printout"), nullptr, listPrintout, QStringLiteral("pdf")},
    };
}
