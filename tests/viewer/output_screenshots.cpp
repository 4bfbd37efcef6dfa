// Renders the viewer's output windows to PNG files and prints the chart and the list to PDF:
// output_screenshots OUT_DIR DATA_FILE. Not a test.
#include "chart/Chart.h"
#include "grid/Grid.h"
#include "shared/ui/MessageHook.h"
#include "viewer/ui/PrintJob.h"
#include "viewer/ui/ViewerOutputCommands.h"
#include "viewer/ui/frmGV_DataList.h"
#include "viewer/ui/frmGV_Main.h"
#include "viewer/ui/frmGV_PMargin.h"
#include "viewer/ui/frmGV_PrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Shows the widget and handles pending events so that layout and painting finish before grab()
// copies it to OUT_DIR/name.png. The same widget may be saved several times, once after each
// change.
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
    // Returns 2 when OUT_DIR or DATA_FILE is missing, because argv holds the program name plus
    // both arguments.
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir dir;
    // The program folder and home live in a temporary folder that is removed at exit, and "today"
    // is fixed to 2024-05-14, so dates in the shots stay the same on every run.
    GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, [] { return QDate(2024, 5, 14); }};
    frmGV_Main window(env);
    window.resize(1100, 700);
    window.show();
    window.loadInBackground(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer t;
    t.start();
    // Handles events in slices of 50 ms until the background load ends. After 60 s it goes on
    // anyway, without checking whether the load finished.
    while (window.isLoading() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ViewerDocument& context = window.document();
    context.range.RangeStart = context.store().TimeText(20);
    context.range.RangeEnd = context.store().TimeText(60);
    // Narrows the document to the samples from index 20 to index 60, given by their time texts,
    // before the chart is rebuilt for the shots.
    context.range.ApplyRange();
    window.RebuildChart();
    QApplication::processEvents();

    // The chart printed to PDF within margins of 10 mm.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out + QStringLiteral("/chart-printout.pdf"));
    printer.setPageOrientation(QPageLayout::Landscape);
    // The four margins are given in inches: 0.3937 in is 1 cm.
    window.chart().print(printer, 0.3937, 0.3937, 0.3937, 0.3937);

    frmGV_PMargin margin({"10", "10", "15", "15"});
    save(margin, out, QStringLiteral("frmGV_PMargin"));

    frmGV_DataList list(context.range, QDate(2024, 5, 14), {});
    save(list, out, QStringLiteral("frmGV_DataList-selected"));
    // Switches to all data and scrolls to row 10, so this second shot of the same list differs
    // from the first.
    list.showView(DataListModel::View::AllData);
    list.sheet()->scrollToRow(10);
    save(list, out, QStringLiteral("frmGV_DataList-all"));

    PrintJob job{list.sheet(), QStringLiteral("Data List"), QStringLiteral("Print Date : 2024-05-14")};
    const QString cfg = dir.filePath(QStringLiteral("PrintPreView.CFG"));
    // The message callback does nothing, so any message raised during the mode changes below
    // cannot block the run.
    frmGV_PrintPreview preview(job, cfg, [](QWidget*, const QString&) {});
    auto* header = preview.findChild<QLineEdit*>(QStringLiteral("txtHeader"));
    header->setText(QStringLiteral("Furnace 3"));
    // setText() never emits returnPressed, so the signal is emitted by hand; the header and footer
    // take effect on Enter.
    emit header->returnPressed();
    auto* footer = preview.findChild<QLineEdit*>(QStringLiteral("txtFooter"));
    footer->setText(QStringLiteral("Line B - daily record"));
    emit footer->returnPressed();
    auto* mode = preview.findChild<QComboBox*>(QStringLiteral("cmbViewMode"));
    auto* cols = preview.findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_0"));
    auto* rows = preview.findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_1"));
    // These counts are set before the loop, so the "MULTIPLE PAGE" shot uses 2 and 1.
    cols->setText(QStringLiteral("2"));
    rows->setText(QStringLiteral("1"));
    for (const char* name : {"WHOLE PAGE", "NORMAL SIZE", "PERCENTAGE", "PAGE WIDTH", "PAGE HEIGHT", "MULTIPLE PAGE"}) {
        const QString m = QString::fromLatin1(name);
        mode->setCurrentText(m);
        // setCurrentText() does not emit activated(), which comes only from user interaction, so
        // it is emitted here. For example, "PAGE WIDTH" is saved as
        // frmGV_PrintPreview-page-width.png.
        emit mode->activated(mode->currentIndex());
        save(preview, out, QStringLiteral("frmGV_PrintPreview-") + QString(m).replace(u' ', u'-').toLower());
    }
    list.sheet()->printSettings().outputFile = out + QStringLiteral("/list-printout.pdf");
    preview.printSheet();

    // Print that cannot start: the preview says why in a message box over it.
    frmGV_PrintPreview failing(job, cfg, messageBoxHook());
    failing.show();
    list.sheet()->printSettings().outputFile = out + QStringLiteral("/no-such-folder/list.pdf");
    QTimer::singleShot(300, &failing, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QPixmap shot = failing.grab();
            QPainter p(&shot);
            // Draws the box over the grab of the preview, at the box's position mapped into the
            // preview's coordinates.
            p.drawPixmap(box->mapTo(&failing, QPoint(0, 0)), box->grab());
            p.end();
            shot.save(out + QStringLiteral("/frmGV_PrintPreview-print-failed.png"));
            // Closing the box ends its modal loop, so printSheet() returns and main can finish.
            box->close();
        }
    });
    failing.printSheet();
    return 0;
}
