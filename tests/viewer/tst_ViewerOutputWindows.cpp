/*
 * Drives the viewer's main window through run() with its output hooks replaced by recorders, and
 * checks saving to text, Excel and pictures, printing, the data list and the print preview. Window
 * builds a main window in a temporary folder whose hooks answer the save dialog and the overwrite
 * question, and collect banners, messages, printed margins and preview jobs. Modal dialogs are
 * handled by timers armed before the command runs, because exec() blocks until they close.
 * Printouts are checked as text extracted from PDFs with pdftotext, and background loads are
 * waited for by processing events.
 */
#include "TestFiles.h"
#include "chart/Chart.h"
#include "grid/Grid.h"
#include "grid/GridPreview.h"
#include "viewer/DataFileLoader.h"
#include "viewer/PreviewSettings.h"
#include "viewer/PrintRules.h"
#include "viewer/ui/ExportRunner.h"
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
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>
#include <thread>

// Lets GViewCommand serve as a column type in the data-driven tests.
Q_DECLARE_METATYPE(GViewCommand)

namespace {

// Three samples that cross midnight, with large, negative, huge and tiny values among them.
const QByteArray kData = "2024-05-01\t23:59:50\t25.0\t24.8\t12.5\r\n"
                         "2024-05-01\t23:59:59\t25.0\t-1234.5678\t1E+308\r\n"
                         "2024-05-02\t00:00:20\t1234567890.12345\t0.00001\t100.0\r\n";
// Header line that every saved text file starts with.
const QByteArray kHeader = "Date/Time                   PV        SV        MV\r\n";

std::shared_ptr<const SampleStore> storeOf(int samples)
{
    DataFileParser parser;
    for (int i = 0; i < samples; ++i) {
        // Sample i is at 10:00:(10+i) with values i, i+0.5 and -i, except that sample 1's second
        // value is 1E+308, which the data list shows as an empty cell; with 10 samples the last
        // one is at 10:00:19.
        const QByteArray line = "2024-05-01\t10:00:" + QByteArray::number(10 + i) + '\t' + QByteArray::number(i) + '\t'
            + (i == 1 ? QByteArray("1E+308") : QByteArray::number(i + 0.5)) + "\t-" + QByteArray::number(i) + "\r\n";
        parser.feed(line.constData(), line.size());
    }
    return parser.finish();
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    // Passing '-' sends the text to standard output, so nothing is written beside the PDF.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Whatever the tool has written within 30 seconds is returned; an empty string makes the
    // callers' checks fail.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A radio button takes clicks on its circle and caption only, not on the rest of a wide button.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Runs action once the next modal dialog is up, then lets the caller's exec() return.
void whenModal(QObject* context, std::function<void(QDialog*)> action)
{
    // A zero timer fires once exec() has started its event loop, so by then the dialog is the
    // active modal widget.
    QTimer::singleShot(0, context, [action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
        // Rejecting ends exec() so the command and the test can go on; a dialog the action already
        // closed is left alone.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Runs action once a modal dialog is up, however many events come first (a command that waits for
// a load opens its dialog later), then closes the dialog if action left it open.
void whenModalAppears(QObject* context, std::function<void(QDialog*)> action)
{
    // Parented to context, so it is deleted with the window if no dialog ever shows.
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Deleted and stopped on the first hit, so the action runs for one dialog only.
        poll->deleteLater();
        poll->stop();
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    // Polls every 5 ms until a modal dialog is active.
    poll->start(5);
}

void pressOk(QDialog* dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
}

// Owns a main window whose output hooks record what they were asked and answer from these fields;
// each test sets answer, filter or overwrite before it runs a command.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<frmGV_Main> main;
    // Filters the save dialog was last offered; stays empty until a save gets that far.
    QStringList askedFilters;
    // answer is the path the save dialog returns; filter is the chosen filter, and the first
    // offered filter is used when it is empty.
    QString answer, filter;
    bool overwrite = false;
    // Number of times the overwrite question was asked; overwrite is the answer it gets.
    int questions = 0;
    QStringList banners, messages;
    // Whether the window was still loading when the save dialog was asked for.
    bool loadingWhenAsked = false;
    std::function<void()> whenAsked; ///< runs as the save dialog would open
    // Top, bottom, left and right margins passed to the last chart print.
    std::optional<std::array<double, 4>> printed;
    std::optional<PrintJob> previewJob;

    Window()
    {
        // The fixed date makes every print date line read 2024-05-14, and messages from the window
        // land in messages.
        GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath(QStringLiteral("home"))),
                             {},
                             [this](QWidget*, const QString& text) { messages << text; },
                             {},
                             {},
                             [] { return QDate(2024, 5, 14); }};
        main = std::make_unique<frmGV_Main>(env);
        ViewerOutputCommands::Hooks h;
        h.exports.askSavePath = [this](QWidget*, const QStringList& filters, QString* chosen) {
            askedFilters = filters;
            loadingWhenAsked = main->isLoading();
            if (whenAsked)
                whenAsked();
            *chosen = filter.isEmpty() ? filters.first() : filter;
            return answer;
        };
        h.exports.confirmOverwrite = [this](QWidget*) {
            ++questions;
            return overwrite;
        };
        h.exports.banner = [this](const QString& text) { banners << text; };
        h.exports.message = [this](QWidget*, const QString& text) { messages << text; };
        h.exports.decimalPoint = u'.';
        // Records the margins instead of printing, and reports success.
        h.printChart = [this](const Chart&, double t, double b, double l, double r) {
            printed = std::array<double, 4>{t, b, l, r};
            return true;
        };
        // Keeps a copy of the job instead of opening a preview.
        h.showPreview = [this](PrintJob& job, QWidget*) { previewJob = job; };
        main->outputCommands().setHooks(h);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void load(const QByteArray& bytes = kData)
    {
        // Every load first writes the bytes to a file in the temporary folder, then waits for the
        // background load to finish.
        startLoad(bytes, QStringLiteral("VZ3_01.DAT"));
        waitForLoad();
    }
    void startLoad(const QByteArray& bytes, const QString& name)
    {
        writeFile(path(name), bytes);
        // Returns while the load is still running; isLoading() stays true until the load ends.
        main->loadInBackground(path(name));
    }
    void waitForLoad()
    {
        QElapsedTimer t;
        t.start();
        // Processes events in 20 ms slices until the load ends or a minute has passed.
        while (main->isLoading() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

/// Lines of one sample a second from 2024-06-01 00:00:00 (at most a day of them).
QByteArray juneLines(int count)
{
    // Sample i sits i seconds after midnight with values i % 50, i % 97 and i % 7; for example,
    // sample 59999 is at 16:39:59 with 49, 53 and 2.
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += QStringLiteral("2024-06-01\t%1:%2:%3\t%4\t%5\t%6\r\n")
                 .arg(i / 3600, 2, 10, QLatin1Char('0'))
                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 50)
                 .arg(i % 97)
                 .arg(i % 7)
                 .toLatin1();
    return b;
}

/// Whether a window was loading when a dialog of the given name first showed.
class ShowWatch final : public QObject {
public:
    ShowWatch(const frmGV_Main& main, const char* dialog)
        : m_main(main)
        , m_dialog(dialog)
    {
        // Watches events of every object in the application from now on.
        qApp->installEventFilter(this);
    }
    std::optional<bool> loadingAtShow;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only the first Show of an object with the given name is recorded; loadingAtShow stays
        // empty if that object never shows.
        if (e->type() == QEvent::Show && !loadingAtShow && o->objectName() == QLatin1String(m_dialog))
            loadingAtShow = m_main.isLoading();
        // Never consumes the event, so the dialog shows as usual.
        return false;
    }

private:
    const frmGV_Main& m_main;
    const char* m_dialog;
};

} // namespace

class tst_ViewerOutputWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Save to Text through the window: the name rules, "Overwrite?", the banner, the labels in use.
    void saveText_data()
    {
        // The typed name is kept when it ends in .TXT in either case; otherwise .TXT is appended,
        // even after another extension.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("upper case kept") << "report.TXT"
                                         << "report.TXT";
        QTest::newRow("lower case kept") << "report.txt"
                                         << "report.txt";
        QTest::newRow("added") << "report"
                               << "report.TXT";
        QTest::newRow("added after another") << "report.dat"
                                             << "report.dat.TXT";
    }
    void saveText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Window w;
        w.answer = w.path(typed);
        // Before any load the command does nothing and does not even ask for a path.
        w.main->run(GViewCommand::SaveText);
        QVERIFY(w.askedFilters.isEmpty()); // nothing before a load
        w.load();
        // TimeRT labels samples by the time elapsed since the first one.
        w.main->run(GViewCommand::TimeRT);
        w.main->run(GViewCommand::SaveText);
        QCOMPARE(w.askedFilters, QStringList{"Text File(*.TXT *.txt)"});
        QCOMPARE(w.questions, 0);
        QCOMPARE(w.banners, (QStringList{"Please wait. Data saving...", ""}));
        // The saved columns put the file's second value before its first, so 25.0 24.8 12.5 is
        // written as 24.8 25 12.5. Elapsed labels count from 23:59:50, so 00:00:20 on the next day
        // reads 0:00:30.
        const QByteArray expected = kHeader
            + "0       24.8        25      12.5\r\n"
              "0:00:09  -1234.5678        25    1E+108\r\n"
              "0:00:30      1E-05 1234567890.12345       100\r\n";
        QCOMPARE(readFile(w.path(written)), expected);

        // An existing file: "No" keeps it, "Yes" replaces it.
        w.main->run(GViewCommand::TimeT);
        writeFile(w.path(written), "keep");
        // overwrite is still false, so the existing file is kept.
        w.main->run(GViewCommand::SaveText);
        QCOMPARE(w.questions, 1);
        QCOMPARE(readFile(w.path(written)), QByteArray("keep"));
        w.overwrite = true;
        w.main->run(GViewCommand::SaveText);
        QVERIFY(readFile(w.path(written)).startsWith(QByteArray(kHeader + "23:59:50       24.8")));
        QVERIFY(w.messages.isEmpty());
    }

    void saveExcel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // Names ending in .xlsx or .xls in any case are kept; any other name gets .xlsx appended.
        QTest::newRow("added") << "book"
                               << "book.xlsx";
        QTest::newRow("xlsx kept") << "book.XLSX"
                                   << "book.XLSX";
        QTest::newRow("XLS kept") << "book.xls"
                                  << "book.xls";
        QTest::newRow("added after txt") << "book.txt"
                                         << "book.txt.xlsx";
    }
    void saveExcel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Window w;
        w.load();
        w.answer = w.path(typed);
        w.main->run(GViewCommand::SaveExcel);
        QCOMPARE(w.askedFilters, (QStringList{"Excel File(*.xlsx)", "Excel File(*.XLS)"}));
        // Every row, the .xls one included, must start with the zip signature.
        QVERIFY(readFile(w.path(written)).startsWith("PK")); // a zip package: the workbook
        QCOMPARE(w.questions, 0);
    }

    void writeFailureIsSaid()
    {
        Window w;
        w.load();
        // The folder does not exist, so the write fails after .TXT has been appended to the name.
        w.answer = w.path(QStringLiteral("no/such/folder/report"));
        w.main->run(GViewCommand::SaveText);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].contains(QLatin1String("report.TXT")));
        // The wait banner is cleared even when the save fails.
        QCOMPARE(w.banners.last(), QString());
    }

    // A picture is never written through a link in its place.
    void saveGraphRefusesALink()
    {
        Window w;
        writeFile(w.path(QStringLiteral("token")), "secret");
        w.answer = w.path(QStringLiteral("chart.png"));
        // Before the save, the chosen path is made a link to another file.
        QVERIFY(QFile::link(w.path(QStringLiteral("token")), w.answer));
        w.main->run(GViewCommand::SaveGraph);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].contains(QLatin1String("symbolic link")), qPrintable(w.messages[0]));
        // The link's target is unchanged and the link itself still stands.
        QCOMPARE(readFile(w.path(QStringLiteral("token"))), QByteArray("secret"));
        QVERIFY(QFileInfo(w.answer).isSymLink());
    }

    // Saves that fail part-way (here at the file size limit) say so, and leave no file behind.
    void saveAtTheFileSizeLimitSaysSo_data()
    {
        QTest::addColumn<GViewCommand>("command");
        QTest::newRow("Save to Text") << GViewCommand::SaveText;
        QTest::newRow("Save to Excel") << GViewCommand::SaveExcel;
    }
    void saveAtTheFileSizeLimitSaysSo()
    {
        QFETCH(GViewCommand, command);
        Window w;
        // Enough samples that the save runs into the size limit set below.
        w.load(juneLines(20000));
        // Both commands save into the folder out, which is checked for leftovers at the end.
        w.answer = w.path(QStringLiteral("out/report.xlsx"));
        QVERIFY(QDir().mkpath(w.path(QStringLiteral("out"))));
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        // 256 << 10 is 262144 bytes.
        small.rlim_cur = 256 << 10;
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process; the old handler is kept so it can be restored.
        const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        w.main->run(command);
        ::setrlimit(RLIMIT_FSIZE, &before);
        // The limit and the handler are restored before any check, so a failing check cannot leave
        // them in place.
        std::signal(SIGXFSZ, xfsz);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].startsWith(QLatin1String("cannot write ")), qPrintable(w.messages[0]));
        // Hidden files are listed too, so no temporary file may remain either.
        QCOMPARE(QDir(w.path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Save Graph: a real picture in the format of the name or the filter, replacing silently, also
    // before a load.
    void saveGraph_data()
    {
        // The format comes from the name's extension first, then from the chosen filter, then from
        // the first filter, and no extension is added to the name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp by the first filter, no extension added") << "chart"
                                                                     << "" << QByteArray("bmp");
        QTest::newRow("png by name") << "chart.PNG"
                                     << "" << QByteArray("png");
        QTest::newRow("png by filter") << "chart.pic"
                                       << "PNG FILES(*.PNG *.png)" << QByteArray("png");
        QTest::newRow("svg by name") << "chart.svg"
                                     << "BMP FILES(*.BMP *.bmp)" << QByteArray("svg");
    }
    void saveGraph()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QByteArray, format);
        Window w;
        w.main->show();
        w.answer = w.path(name);
        w.filter = filter;
        // An existing file is replaced without the overwrite question.
        writeFile(w.answer, "an older file");
        w.main->run(GViewCommand::SaveGraph);
        QCOMPARE(w.askedFilters.first(), QStringLiteral("BMP FILES(*.BMP *.bmp)"));
        QCOMPARE(w.questions, 0);
        if (format == "svg") {
            const QByteArray svg = readFile(w.answer);
            QVERIFY(svg.contains("<svg") && svg.contains("</svg>"));
            return;
        }
        QImageReader reader(w.answer);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), w.main->chart().size());
        // The picture has the chart's size, and its pixel at (2, 2) is the chart's background
        // colour.
        QCOMPARE(image.pixelColor(2, 2), w.main->chart().backgroundColor());
    }

    // A slow export shows its bar after half a second; Cancel stops it. A quick one shows none.
    void progressAndCancel()
    {
        QWidget parent;
        parent.show();
        bool sawBar = false;
        // Polls every 20 ms for the progress dialog and clicks its first push button once the
        // dialog is visible.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &parent, [&] {
            auto* bar = parent.findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
            if (bar && bar->isVisible() && !sawBar) {
                sawBar = true;
                QTest::mouseClick(bar->findChild<QPushButton*>(), Qt::LeftButton);
            }
        });
        poll.start(20);
        // The poll timer can only fire if run() keeps the event loop going while the job works.
        const ExportResult slow = ExportRunner::run(&parent, QStringLiteral("x"), [](const ExportProgress& progress) {
            // Left alone, the job would take about 10 seconds (1000 steps of 10 ms); a false
            // return from progress ends it as cancelled.
            for (int i = 0; i < 1000; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!progress(i, 1000))
                    return ExportResult{ExportResult::Cancelled, {}};
            }
            return ExportResult{};
        });
        QVERIFY(sawBar);
        QCOMPARE(slow.status, ExportResult::Cancelled);

        sawBar = false;
        const ExportResult quick = ExportRunner::run(&parent, QStringLiteral("x"),
                                                     [](const ExportProgress&) { return ExportResult{}; });
        QVERIFY(quick.ok());
        // Gives a late bar the chance to show before the check that none did.
        QApplication::processEvents();
        QVERIFY(!sawBar);
    }

    void marginAndPrint()
    {
        Window w;
        // Scales and title set before any load must survive the margin save below.
        w.main->document().setTypedScales({QStringLiteral("10"), {}, {}, {}});
        w.main->document().setTitle(QStringLiteral("Kiln 2"));
        // Before a load, with no margins set: empty boxes and margins of 0.
        whenModal(w.main.get(), [](QDialog* d) {
            // No margins were ever set, so all four boxes start empty.
            for (const char* name : {"txtMarginT", "txtMarginB", "txtMarginL", "txtMarginR"})
                QCOMPARE(d->findChild<QLineEdit*>(QLatin1String(name))->text(), QString());
            d->reject();
        });
        w.main->run(GViewCommand::PrintMargin);
        w.main->run(GViewCommand::Print);
        // Empty margins print as 0.
        QCOMPARE(*w.printed, (std::array<double, 4>{0, 0, 0, 0}));

        whenModal(w.main.get(), [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Print Margin Setup"));
            d->findChild<QLineEdit*>(QStringLiteral("txtMarginT"))->setText(QStringLiteral("25.4"));
            d->findChild<QLineEdit*>(QStringLiteral("txtMarginL"))->setText(QStringLiteral("10"));
            // Two of the four boxes are filled; the empty bottom and right boxes read as 0 below.
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        w.main->run(GViewCommand::PrintMargin);
        QCOMPARE(w.main->document().hsm().MarginTop, QStringLiteral("25.4"));
        // The file holds the whole table: margins, scales and title alike.
        const auto saved = loadHsmSettings(w.main->environment().folder.cfgFile(QStringLiteral("HSM.CFG")));
        QVERIFY(saved);
        QCOMPARE(*saved, w.main->document().hsm()); // scales and title kept in the file too
        w.main->run(GViewCommand::Print);
        // Printed margins are the stored text times 0.03937, so 25.4 gives about 1.0 and 10 gives
        // 0.3937.
        QCOMPARE((*w.printed)[0], 25.4 * 0.03937);
        QCOMPARE((*w.printed)[2], 10 * 0.03937);
        QCOMPARE((*w.printed)[1], 0.0);
    }

    // The chart printed to a PDF within margins, before and after a load.
    void chartPrintout()
    {
        Window w;
        w.main->resize(900, 600);
        w.main->show();
        QTemporaryDir dir;
        auto printTo = [&](const QString& pdf) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageOrientation(QPageLayout::Landscape);
            return w.main->chart().print(printer, 1, 1, 0.5, 0.5);
        };
        QVERIFY(printTo(dir.filePath(QStringLiteral("empty.pdf"))));
        // Even an empty chart prints its axis title.
        QVERIFY(pdfText(dir.filePath(QStringLiteral("empty.pdf"))).contains(QLatin1String("Date / Time")));
        w.load();
        QVERIFY(printTo(dir.filePath(QStringLiteral("loaded.pdf"))));
        const QString text = pdfText(dir.filePath(QStringLiteral("loaded.pdf")));
        // After the load, the printout names the series axis and labels the first sample's time.
        QVERIFY2(text.contains(QLatin1String("PV / SV")) && text.contains(QLatin1String("23:59:50")), qPrintable(text));
    }

    void dataListViews()
    {
        SelectedRange range;
        // Ten samples from 10:00:10 to 10:00:19, narrowed to the three from 10:00:12 to 10:00:14.
        range.selectAll(storeOf(10));
        range.RangeStart = QStringLiteral("2024-05-01 10:00:12");
        range.RangeEnd = QStringLiteral("2024-05-01 10:00:14");
        QVERIFY(range.ApplyRange());
        std::optional<PrintJob> job;
        frmGV_DataList list(range, QDate(2024, 5, 14), [&](PrintJob& j, QWidget*) { job = j; });
        list.show();
        Grid* grid = list.sheet();
        // The range view shows only the three chosen samples. text() takes the column first and
        // then the row, and row 0 holds the headings.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->text(1, 0), QStringLiteral("Date / Time"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("2024-05-01 10:00:12"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("2.5"));
        QCOMPARE(grid->text(4, 3), QStringLiteral("-4"));
        // The range view marks no cell.
        QVERIFY(!grid->cellBackground(1, 1).isValid());

        auto* all = list.findChild<QRadioButton*>(QStringLiteral("optDispType_1"));
        clickRadio(all);
        QCOMPARE(grid->rowCount(), 10);
        // Sample 1's 1E+308 shows as an empty cell.
        QCOMPARE(grid->text(2, 2), QString()); // NoValue
        // In the all view, the rows of the chosen samples (rows 3 to 5, for samples 2 to 4) are
        // highlighted in every column.
        for (int row = 1; row <= 10; ++row)
            for (int c = 1; c <= 4; ++c)
                QCOMPARE(grid->cellBackground(c, row) == DataListModel::kHighlight, row >= 3 && row <= 5);

        range.Relabel(XLabelFormat::ElapsedTime);
        clickRadio(list.findChild<QRadioButton*>(QStringLiteral("optDispType_0")));
        // Elapsed labels count from the range's first sample, so the third row, 10:00:14, reads
        // 0:00:02.
        QCOMPARE(grid->text(1, 1), QStringLiteral("0"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("0:00:02"));
        clickRadio(all);
        // The all view keeps full date and time labels.
        QCOMPARE(grid->text(1, 3), QStringLiteral("2024-05-01 10:00:12"));

        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
        QVERIFY(job);
        QCOMPARE(job->Sheet, grid);
        QCOMPARE(job->Title, QStringLiteral("Data List"));
        // The date line comes from the date given to the list.
        QCOMPARE(job->DateLine, QStringLiteral("Print Date : 2024-05-14"));

        // The grid grows with the window and Close keeps to the right edge.
        auto* close = list.findChild<QPushButton*>(QStringLiteral("btnClose"));
        // Distance from Close's right side to the window's right edge.
        const int gap = list.width() - close->geometry().right();
        const QSize before = grid->size();
        list.resize(list.width() + 200, list.height() + 100);
        QApplication::processEvents();
        // Both the extra width and the extra height go to the grid.
        QCOMPARE(grid->size(), before + QSize(200, 100));
        QCOMPARE(list.width() - close->geometry().right(), gap);
    }

    // A command chosen while a file loads waits for the load and then works on what it loaded.
    void commandChosenDuringALoadWaitsForIt_data()
    {
        QTest::addColumn<GViewCommand>("command");
        QTest::newRow("Save to Text") << GViewCommand::SaveText;
        QTest::newRow("Save to Excel") << GViewCommand::SaveExcel;
        QTest::newRow("Data List") << GViewCommand::DataList;
        QTest::newRow("X-axis Scale") << GViewCommand::XScale;
    }
    void commandChosenDuringALoadWaitsForIt()
    {
        QFETCH(GViewCommand, command);
        Window w;
        w.load();
        // Save commands write to this path; the dialog commands ignore it.
        w.answer = w.path(command == GViewCommand::SaveText ? QStringLiteral("out.TXT") : QStringLiteral("out.xlsx"));
        const char* dialog = command == GViewCommand::DataList ? "frmGV_DataList" : "frmGV_XScale";
        // Records whether the window was still loading when the list or the range dialog first
        // showed.
        ShowWatch watch(*w.main, dialog);
        QStringList seen; // what the list or the range dialog showed first
        if (command == GViewCommand::DataList || command == GViewCommand::XScale) {
            whenModalAppears(w.main.get(), [&](QDialog* d) {
                if (auto* list = qobject_cast<frmGV_DataList*>(d))
                    seen << QString::number(list->model().rowCount()) << list->model().index(0, 0).data().toString();
                else
                    seen << d->findChild<QLabel*>(QStringLiteral("lblLoadSDate"))->text();
            });
        }
        // A second, five-sample file starts loading, and the command is chosen before that load
        // ends.
        w.startLoad(juneLines(5), QStringLiteral("VZ3_02.DAT"));
        QVERIFY(w.main->isLoading());
        w.main->run(command);
        w.waitForLoad();
        // Waits until the save dialog was asked for or the watched dialog showed.
        QTRY_VERIFY(!w.askedFilters.isEmpty() || watch.loadingAtShow);
        switch (command) {
        case GViewCommand::SaveText:
            QVERIFY(!w.loadingWhenAsked);
            // The text holds the new file, with full date and time labels.
            QVERIFY(readFile(w.answer).startsWith(
                QByteArray(kHeader + "2024-06-01 00:00:00          0         0         0\r\n")));
            // Six line ends: the header and five samples.
            QCOMPARE(readFile(w.answer).count('\n'), 6);
            break;
        case GViewCommand::SaveExcel:
            QVERIFY(!w.loadingWhenAsked);
            // Six rows, the header and five samples, with the first sample in A2.
            QCOMPARE(workbookPrint(w.answer, QStringLiteral("print(ws.max_row, ws['A2'].value)")),
                     QByteArray("6 2024-06-01 00:00:00"));
            break;
        case GViewCommand::DataList:
            QCOMPARE(*watch.loadingAtShow, false);
            QCOMPARE(seen, (QStringList{"5", "2024-06-01 00:00:00"}));
            break;
        default:
            QCOMPARE(*watch.loadingAtShow, false);
            QCOMPARE(seen, QStringList{"2024-06-01 00:00:00"});
            break;
        }
        QCOMPARE(w.messages, QStringList());
    }

    // A load that ends while a command runs leaves the command on the data it started with.
    void loadEndingUnderACommandChangesNothingOfIt_data()
    {
        QTest::addColumn<GViewCommand>("command");
        QTest::newRow("Save to Text") << GViewCommand::SaveText;
        QTest::newRow("Data List") << GViewCommand::DataList;
        QTest::newRow("X-axis Scale") << GViewCommand::XScale;
    }
    void loadEndingUnderACommandChangesNothingOfIt()
    {
        QFETCH(GViewCommand, command);
        Window w;
        // Long enough that the short file's load ends while this one is being written.
        const QByteArray first = juneLines(60000);
        w.load(first);
        const QByteArray later = kData;
        QStringList seen;
        if (command == GViewCommand::SaveText) {
            w.answer = w.path(QStringLiteral("out.TXT"));
            // Starts the three-sample load while the save dialog is being answered.
            w.whenAsked = [&] { w.startLoad(later, QStringLiteral("VZ3_02.DAT")); };
        } else {
            whenModalAppears(w.main.get(), [&](QDialog* d) {
                w.startLoad(later, QStringLiteral("VZ3_02.DAT"));
                // The new load ends while the dialog is still open.
                w.waitForLoad();
                QCOMPARE(w.main->document().store().SampleCount(), 3);
                if (auto* list = qobject_cast<frmGV_DataList*>(d)) {
                    // Row 59999 is the last sample of the first file.
                    seen << QString::number(list->model().rowCount())
                         << list->model().index(59999, 0).data().toString();
                    return;
                }
                pressOk(d); // the whole of the first file, as the dialog offered it
            });
        }
        w.main->run(command);
        w.waitForLoad();
        // In every case the document itself ends on the new file.
        QCOMPARE(w.main->document().store().SampleCount(), 3);
        switch (command) {
        case GViewCommand::SaveText: {
            const QByteArray text = readFile(w.answer);
            // 60001 line ends: the header and the 60000 samples of the first file. On the last
            // line, 49, 53 and 2 are written as 53 49 2 because the second value comes first.
            QCOMPARE(text.count('\n'), 60001);
            QVERIFY(text.endsWith("2024-06-01 16:39:59         53        49         2\r\n"));
            break;
        }
        case GViewCommand::DataList:
            QCOMPARE(seen, (QStringList{"60000", "2024-06-01 16:39:59"}));
            break;
        default:
            // Checked against the first file: not applied to the one that came meanwhile.
            QCOMPARE(w.main->document().range.RangeStart, QStringLiteral("2024-05-01 23:59:50"));
            // The range stays on the new file's three samples from its first time, and one message
            // is shown.
            QCOMPARE(w.main->document().range.Count(), 3);
            QCOMPARE(w.messages.size(), 1);
            break;
        }
    }

    void dataListFromWindow()
    {
        Window w;
        w.main->run(GViewCommand::DataList); // nothing before a load: no modal window to wait for
        w.load();
        whenModal(w.main.get(), [](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frmGV_DataList"));
            // The list holds the three samples of kData.
            QCOMPARE(d->findChild<Grid*>(QStringLiteral("sprdList"))->rowCount(), 3);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        });
        w.main->run(GViewCommand::DataList);
        // Print in the list handed its job to the preview hook.
        QVERIFY(w.previewJob);
        QCOMPARE(w.previewJob->DateLine, QStringLiteral("Print Date : 2024-05-14"));
    }

    void previewStartStateAndFields()
    {
        QTemporaryDir dir;
        Grid sheet;
        sheet.setColumnCount(4);
        // 200 numbered rows fill several pages.
        sheet.setRowCount(200);
        for (int r = 1; r <= 200; ++r)
            sheet.setText(1, r, QString::number(r));
        PrintJob job{&sheet, QStringLiteral("Data List"), QStringLiteral("Print Date : 2024-05-14")};
        const QString cfg = dir.filePath(PreviewSettings::kFileName);
        QStringList messages;
        {
            frmGV_PrintPreview preview(job, cfg, [&](QWidget*, const QString& m) { messages << m; });
            preview.show();
            const PreviewOptions start = preview.options();
            QCOMPARE(start.viewMode, QStringLiteral("WHOLE PAGE"));
            // Start state with no saved file: whole page, margins of 0, portrait, no header, 100
            // percent.
            QCOMPARE(start.margins, (std::array<QString, 4>{"0", "0", "0", "0"}));
            QVERIFY(!start.landscape);
            QCOMPARE(start.header, QString());
            QCOMPARE(start.percent, QStringLiteral("100"));
            QCOMPARE(start.columns, QStringLiteral("0"));
            auto* first = preview.findChild<QLineEdit*>(QStringLiteral("txtStartPage"));
            auto* last = preview.findChild<QLineEdit*>(QStringLiteral("txtEndPage"));
            // The page range boxes stay disabled until a page range is chosen.
            QVERIFY(!first->isEnabled() && !last->isEnabled());
            QVERIFY(!preview.findChild<QComboBox*>(QStringLiteral("cmbPercent"))->isEnabled());
            QVERIFY(!preview.findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_0"))->isEnabled());
            QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("lblCurrPage"))->text(), QStringLiteral("1"));
            const int pages = sheet.pageCount();
            QVERIFY(pages >= 4);
            QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("lblTotPage"))->text(), QString::number(pages));
            QVERIFY(!QFile::exists(cfg)); // opening saves nothing

            auto* top = preview.findChild<QLineEdit*>(QStringLiteral("txtMagin_0"));
            top->clear();
            // Margin boxes take up to three digits; letters and the minus sign are dropped.
            QTest::keyClicks(top, QStringLiteral("1a5"));
            QCOMPARE(top->text(), QStringLiteral("15"));
            QTest::keyClicks(top, QStringLiteral("-9"));
            QCOMPARE(top->text(), QStringLiteral("159"));
            QCOMPARE(top->maxLength(), 3);

            clickRadio(preview.findChild<QRadioButton*>(QStringLiteral("PageOption_1")));
            QVERIFY(first->isEnabled() && last->isEnabled());
            first->selectAll();
            // The first page is kept between 1 and the page count.
            QTest::keyClicks(first, QString::number(pages + 5));
            QCOMPARE(first->text(), QString::number(pages));
            first->selectAll();
            QTest::keyClicks(first, QStringLiteral("0"));
            QCOMPARE(first->text(), QStringLiteral("1"));
            first->selectAll();
            QTest::keyClicks(first, QStringLiteral("3"));
            last->selectAll();
            QTest::keyClicks(last, QStringLiteral("2"));
            // A last page of 2 under a first page of 3 is raised to 3, so the last page is never
            // below the first.
            QCOMPARE(last->text(), QStringLiteral("3"));

            auto* mode = preview.findChild<QComboBox*>(QStringLiteral("cmbViewMode"));
            // setCurrentText alone does not emit activated, so pick emits it as a user's choice
            // would.
            auto pick = [&](const QString& text) {
                mode->setCurrentText(text);
                emit mode->activated(mode->currentIndex());
            };
            pick(QStringLiteral("PERCENTAGE"));
            QVERIFY(preview.findChild<QComboBox*>(QStringLiteral("cmbPercent"))->isEnabled());
            QVERIFY(!preview.findChild<QPushButton*>(QStringLiteral("btnMultiApply"))->isEnabled());
            // Each view mode enables only the fields it uses.
            QCOMPARE(preview.pane()->viewType(), int(GridPreview::Percentage));
            QVERIFY(QFile::exists(cfg)); // the first save makes the file
            pick(QStringLiteral("MULTIPLE PAGE"));
            QVERIFY(preview.findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_1"))->isEnabled());
            QVERIFY(!preview.findChild<QComboBox*>(QStringLiteral("cmbPercent"))->isEnabled());
            pick(QStringLiteral("NORMAL SIZE"));
            QVERIFY(!preview.findChild<QComboBox*>(QStringLiteral("cmbPercent"))->isEnabled());
            QVERIFY(!preview.findChild<QLineEdit*>(QStringLiteral("txtMultiCnt_1"))->isEnabled());

            // Header and footer on the sheet when applied (Enter in the field).
            auto* header = preview.findChild<QLineEdit*>(QStringLiteral("txtHeader"));
            QTest::keyClicks(header, QStringLiteral("Kiln"));
            QTest::keyClick(header, Qt::Key_Return);
            // Enter applies the header: the sheet's header text carries the typed word and the
            // job's date line.
            QVERIFY(sheet.printSettings().header.contains(
                QLatin1String("/f1/cKiln/n/n/n/n/n/f2/rPage #/p/nPrint Date : 2024-05-14")));
            clickRadio(preview.findChild<QRadioButton*>(QStringLiteral("optPaperDir_0")));
            QCOMPARE(sheet.printSettings().orientation, QPageLayout::Landscape);
            QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnMarginApply")), Qt::LeftButton);
            // Apply converts the typed 159 with previewMarginTwips.
            QCOMPARE(sheet.printSettings().marginTop, PrintRules::previewMarginTwips(QStringLiteral("159")));
            preview.close();
        }
        QCOMPARE(job.DateLine, QString()); // cleared on close
        QVERIFY(messages.isEmpty());

        // Reopened for the same title: what was saved comes back.
        job.DateLine = QStringLiteral("Print Date : 2024-05-15");
        // Options saved under cfg come back for the same title.
        frmGV_PrintPreview again(job, cfg, [&](QWidget*, const QString& m) { messages << m; });
        const PreviewOptions o = again.options();
        QCOMPARE(o.viewMode, QStringLiteral("NORMAL SIZE"));
        QCOMPARE(o.margins[0], QStringLiteral("159"));
        QCOMPARE(o.header, QStringLiteral("Kiln"));
        QVERIFY(o.landscape);
        QCOMPARE(again.pane()->viewType(), int(GridPreview::NormalSize));
        // Reopening also puts the saved orientation back on the sheet.
        QCOMPARE(sheet.printSettings().orientation, QPageLayout::Landscape);
    }

    // The list printed through the preview: header word, page line, date line and rows in the PDF.
    void listPrintout()
    {
        QTemporaryDir dir;
        SelectedRange range;
        range.selectAll(storeOf(10));
        frmGV_DataList list(range, QDate(2024, 5, 14), {});
        PrintJob job{list.sheet(), QStringLiteral("Data List"), QStringLiteral("Print Date : 2024-05-14")};
        frmGV_PrintPreview preview(job, dir.filePath(PreviewSettings::kFileName), {});
        auto* header = preview.findChild<QLineEdit*>(QStringLiteral("txtHeader"));
        header->setText(QStringLiteral("Furnace"));
        // Emitting returnPressed applies the header as Enter would.
        emit header->returnPressed();
        // Setting an output file sends the printout to that PDF instead of a printer.
        list.sheet()->printSettings().outputFile = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(preview.printSheet());
        const QString text = pdfText(dir.filePath(QStringLiteral("list.pdf")));
        QVERIFY2(text.contains(QLatin1String("Furnace")) && text.contains(QLatin1String("Page #1"))
                     && text.contains(QLatin1String("Print Date : 2024-05-14"))
                     && text.contains(QLatin1String("2024-05-01 10:00:19"))
                     && text.contains(QLatin1String("Date / Time")),
                 qPrintable(text));
        // The header word, page line and date line appear in that order.
        QVERIFY(text.indexOf(QLatin1String("Furnace")) < text.indexOf(QLatin1String("Page #1")));
        QVERIFY(text.indexOf(QLatin1String("Page #1")) < text.indexOf(QLatin1String("Print Date")));
    }

    // The printout aligns the values as the screen does: to the right of their cells.
    void listPrintoutAlignsValuesRight()
    {
        QTemporaryDir dir;
        DataFileParser parser;
        parser.feed("2024-05-01\t10:00:00\t1\t7.5\t2\r\n2024-05-01\t10:00:10\t1\t1234.25\t2\r\n"
                    "2024-05-01\t10:00:20\t1\t-0.125\t2\r\n");
        SelectedRange range;
        range.selectAll(parser.finish());
        frmGV_DataList list(range, QDate(2024, 5, 14), {});
        // The model itself asks for right alignment in value columns.
        QCOMPARE(list.model().data(list.model().index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight));
        PrintJob job{list.sheet(), QStringLiteral("Data List"), QString()};
        frmGV_PrintPreview preview(job, dir.filePath(PreviewSettings::kFileName), {});
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        list.sheet()->printSettings().outputFile = pdf;
        QVERIFY(preview.printSheet());
        // Each word of the PDF with its box: <word xMin="…" yMin="…" xMax="…" yMax="…">text</word>.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
        QList<double> left, right;
        for (const char* value : {"7.5", "1234.25", "-0.125"}) {
            // Captures xMin and xMax of the word box whose text is exactly the value.
            const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>%1<")
                                              .arg(QRegularExpression::escape(QLatin1String(value))));
            const QRegularExpressionMatch m = word.match(boxes);
            QVERIFY2(m.hasMatch(), value);
            left << m.captured(1).toDouble();
            right << m.captured(2).toDouble();
        }
        // Right edges agree within 1 unit, while left edges follow the widths: 1234.25 starts
        // leftmost, then -0.125, then 7.5.
        QVERIFY(std::abs(right[0] - right[1]) < 1 && std::abs(right[1] - right[2]) < 1);
        QVERIFY(left[1] < left[2] && left[2] < left[0]);
    }

    // Print in the preview says why nothing was printed; the user's own Cancel needs no word.
    void previewSaysWhyPrintFailed_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("a PDF in a folder that does not exist") << true;
        QTest::newRow("no printer set up") << false;
    }
    void previewSaysWhyPrintFailed()
    {
        QFETCH(bool, toFile);
        // Without a PDF target, a machine with a printer would really print, so that case is
        // skipped there.
        if (!toFile && !QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is set up here; the test would print on it");
        QTemporaryDir dir;
        SelectedRange range;
        range.selectAll(storeOf(3));
        frmGV_DataList list(range, QDate(2024, 5, 14), {});
        PrintJob job{list.sheet(), QStringLiteral("Data List"), QString()};
        QStringList messages;
        frmGV_PrintPreview preview(job, dir.filePath(PreviewSettings::kFileName),
                                   [&](QWidget*, const QString& m) { messages << m; });
        // The folder missing does not exist, so writing the PDF fails.
        const QString pdf = dir.filePath(QStringLiteral("missing/list.pdf"));
        if (toFile)
            list.sheet()->printSettings().outputFile = pdf;
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QLatin1String("The list could not be printed: ")), qPrintable(messages[0]));
        // The message names the PDF when the PDF was the target, and no file is left behind.
        QVERIFY2(!toFile || messages[0].contains(pdf), qPrintable(messages[0]));
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

// The windows under test need a full widget application.
QTEST_MAIN(tst_ViewerOutputWindows)
#include "tst_ViewerOutputWindows.moc"
