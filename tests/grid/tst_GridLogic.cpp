/*
 * Tests the grid's logic that needs no window: saving and loading table files, and rejecting
 * malformed, linked or FIFO paths. It also covers GridModel cell text, colours, check boxes, notes
 * and range clearing, parsing the header and footer mark-up, splitting a sheet into pages, and
 * painting pages into a PDF. FakeSheet gives layoutPages and paintPage a sheet whose cells name
 * their own row and column, so the test can tell which rows reached which page. Each table-driven
 * test reads rows from its *_data twin. The PDF test reads its output back through the external
 * pdftotext program.
 */
#include "grid/GridFile.h"
#include "grid/GridModel.h"
#include "grid/GridPrint.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

/// A sheet of rows × columns whose cells name themselves.
class FakeSheet : public GridSheet {
public:
    // Column 0 is the row-header column, 40 wide, and every other column is width wide, 80 by
    // default. The number of columns times that width decides how many column bands the layout
    // needs.
    FakeSheet(int columns, int rows, double width = 80)
        : m_columns(columns)
        , m_rows(rows)
        , m_width(width)
    {
    }
    int sheetColumns() const override { return m_columns; }
    int sheetRows() const override { return m_rows; }
    int sheetHeaderRows() const override { return 1; }
    QString sheetText(int c, int r) const override
    {
        // Column 0 prints nothing and every other cell prints "R<row>C<column>", so "R12C4"
        // appears in the PDF only if row 12 was painted with column 4.
        return c == 0 ? QString() : QStringLiteral("R%1C%2").arg(r).arg(c);
    }
    QString sheetHeaderText(int c, int) const override { return QStringLiteral("Head%1").arg(c); }
    QColor sheetBackground(int, int) const override { return {}; }
    QColor sheetForeground(int, int) const override { return {}; }
    double sheetColumnWidth(int c) const override { return c == 0 ? 40 : m_width; }
    QList<GridSpan> sheetSpans() const override { return {}; }
    // Half the rows count as used, so allRows = false prints rows / 2; for example 1000 rows give
    // 500.
    int sheetLastUsedRow() const override { return m_rows / 2; }

private:
    int m_columns, m_rows;
    double m_width;
};

// -layout keeps horizontal positions, which the centred-versus-right check relies on, and "-"
// sends the text to stdout. If pdftotext cannot run, the output is empty and the page-count check
// fails.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Font definitions that /f1, /f2 and /f3 select later; the tests expect sizes 20, 12 and 16, and
// font 2 to be bold.
const QString kFont1 = QStringLiteral("/fn\"Arial\" /fz\"20\"/fb1 /fi0 /fu0 /fk0 /fs1");
const QString kFont2 = QStringLiteral("/fn\"Arial\" /fz\"12\"/fb1 /fi0 /fu0 /fk0 /fs2");
const QString kFont3 = QStringLiteral("/fn\"Arial\" /fz\"16\"/fb1 /fi0 /fu0 /fk0 /fs3");

} // namespace

/// Table content, its file, the mark-up and pagination, without windows.
class TestGridLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveLoadRoundTrip_data();
    void saveLoadRoundTrip();
    void loadRejectsOtherLayouts_data();
    void loadRejectsOtherLayouts();
    void linksAndFifosAreNotFiles();
    void cellsAndClearing();
    void markupParsing_data();
    void markupParsing();
    void pagination_data();
    void pagination();
    void headerAndFooterPrintIntoPdf();
};

void TestGridLogic::saveLoadRoundTrip_data()
{
    // Each row holds text that a tab-separated, CR LF line format must carry intact: tabs, line
    // breaks, quotes, backslashes, edge blanks, text outside the BMP, and "end", which is the
    // keyword of the file's closing record.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("tabs") << QStringLiteral("a\tb\t");
    QTest::newRow("CR LF") << QStringLiteral("line1\r\nline2\n\r");
    QTest::newRow("quotes") << QStringLiteral("\"quoted\" 'single'");
    QTest::newRow("backslashes") << QStringLiteral("C:\\dir\\n\\t\\\\");
    QTest::newRow("unicode") << QStringLiteral("온도 ℃ — ü 🔥");
    QTest::newRow("blanks") << QStringLiteral("  2 ");
    QTest::newRow("looks like a record") << QStringLiteral("end");
}

void TestGridLogic::saveLoadRoundTrip()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.CFG"));
    GridModel m;
    // Column 0 and row 0 are written as well and must survive the round trip alongside the 3 × 2
    // body.
    m.setSize(3, 2);
    m.setHeaderRows(2);
    m.setText(2, 1, text);
    m.setText(3, 2, QStringLiteral("x"));
    m.setHeaderText(1, 0, text);
    m.setHeaderText(3, 1, QStringLiteral("Max"));
    m.setText(0, 2, QStringLiteral("7"));
    m.setText(0, 0, QStringLiteral("CH"));
    m.setBackground(1, 1, QColor(0x12, 0x34, 0x56));
    // The table is saved once with colours and once without; without them the cell background
    // reads back as an invalid QColor.
    for (bool colors : {true, false}) {
        QVERIFY(GridFile::save(m, path, colors));
        GridModel back;
        // The target starts as 9 × 9 with a red cell, so load must replace size and colours rather
        // than merge into what is there.
        back.setSize(9, 9);
        back.setBackground(1, 1, Qt::red);
        QVERIFY(GridFile::load(back, path));
        QCOMPARE(back.columns(), 3);
        QCOMPARE(back.rows(), 2);
        QCOMPARE(back.headerRows(), 2);
        QCOMPARE(back.text(2, 1), text);
        QCOMPARE(back.text(3, 2), QStringLiteral("x"));
        QCOMPARE(back.text(1, 1), QString());
        QCOMPARE(back.headerText(1, 0), text);
        QCOMPARE(back.headerText(3, 1), QStringLiteral("Max"));
        QCOMPARE(back.text(0, 2), QStringLiteral("7"));
        QCOMPARE(back.text(0, 0), QStringLiteral("CH"));
        QCOMPARE(back.cellBackground(1, 1), colors ? QColor(0x12, 0x34, 0x56) : QColor());
    }
    // The file now holds the save without colours, the last one in the loop.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n')); // every line ends with CR LF, no bare LF
}

void TestGridLogic::loadRejectsOtherLayouts_data()
{
    // The layout these rows imply is a title line, then "size" with columns, rows and header rows,
    // one "head" or "row" line each, and "end". A row line carries its number, a row-header field
    // and one field per column.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("other program's file") << QByteArray("1\t0\t1\r\n");
    QTest::newRow("truncated") << QByteArray("VZ3 grid table 1\r\nsize\t2\t1\t1\r\nrow\t1\t\ta\tb\r\n");
    QTest::newRow("wrong field count") << QByteArray("VZ3 grid table 1\r\nsize\t2\t1\t1\r\nrow\t1\ta\r\nend\r\n");
    QTest::newRow("row out of range") << QByteArray("VZ3 grid table 1\r\nsize\t2\t1\t1\r\nrow\t5\t\ta\tb\r\nend\r\n");
    // A size the file does not hold: two thousand million rows would be allocated on load.
    QTest::newRow("rows without lines") << QByteArray("VZ3 grid table 1\r\nsize\t1\t2000000000\t1\r\nend\r\n");
    QTest::newRow("columns without lines") << QByteArray("VZ3 grid table 1\r\nsize\t2000000000\t0\t1\r\nend\r\n");
    QTest::newRow("header row missing") << QByteArray(
        "VZ3 grid table 1\r\nsize\t2\t1\t2\r\nhead\t0\t\ta\tb\r\nrow\t1\t\ta\tb\r\nend\r\n");
}

void TestGridLogic::loadRejectsOtherLayouts()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.CFG"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    GridModel m;
    m.setSize(1, 1);
    m.setText(1, 1, QStringLiteral("kept"));
    // Every failing load must leave the model as it was, so load has to validate the whole file
    // before touching the model.
    QVERIFY(!GridFile::load(m, path));
    QCOMPARE(m.text(1, 1), QStringLiteral("kept"));
    QVERIFY(!GridFile::load(m, dir.filePath(QStringLiteral("missing"))));
}

// A link or a FIFO where a table file belongs: a save leaves the link's target as it was, a load
// does not wait on the FIFO (alarm() turns a hang into a failure).
void TestGridLogic::linksAndFifosAreNotFiles()
{
    QTemporaryDir dir;
    const QString token = dir.filePath(QStringLiteral("token"));
    QFile t(token);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("secret\r\n");
    t.close();
    const QString link = dir.filePath(QStringLiteral("GDisp.CFG"));
    // The link gets a table-file name; save must refuse it rather than write through to the token
    // file, and the link must remain a link.
    QVERIFY(QFile::link(token, link));
    GridModel m;
    m.setSize(1, 1);
    m.setText(1, 1, QStringLiteral("kept"));
    QVERIFY(!GridFile::save(m, link, false));
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("secret\r\n"));
    QVERIFY(QFileInfo(link).isSymLink());

    const QString fifo = dir.filePath(QStringLiteral("GColor.CFG"));
    // Opening a FIFO blocks until the other end opens, so any load or save that opened it would
    // hang. alarm(20) ends the process with SIGALRM instead, and alarm(0) cancels it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    alarm(20);
    QVERIFY(!GridFile::load(m, fifo));
    QVERIFY(!GridFile::save(m, fifo, true));
    alarm(0);
    QCOMPARE(m.text(1, 1), QStringLiteral("kept"));
}

void TestGridLogic::cellsAndClearing()
{
    GridModel m;
    m.setSize(4, 3);
    // The row colour covers row 2; the cell colour set at (3, 2) takes precedence there.
    m.setRowBackground(2, QColor(0xC0, 0xFF, 0xC0));
    m.setBackground(3, 2, Qt::red);
    QCOMPARE(m.background(1, 2), QColor(0xC0, 0xFF, 0xC0));
    QCOMPARE(m.background(3, 2), QColor(Qt::red));
    m.setColumnKind(2, GridCellKind::CheckBox);
    m.setText(2, 1, QStringLiteral("1"));
    // Model indexes are one less than cell coordinates in both directions: index(0, 1) is cell (2,
    // 1), and index(2, 3) below is cell (4, 3).
    QCOMPARE(m.data(m.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QSignalSpy checks(&m, &GridModel::checkChanged);
    // Unchecking writes "0" into the cell and emits checkChanged once, with column 2 then row 1.
    QVERIFY(m.setData(m.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(m.text(2, 1), QStringLiteral("0"));
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks[0][0].toInt(), 2);
    QCOMPARE(checks[0][1].toInt(), 1);
    m.setNote(4, 3, QStringLiteral("Click => Edit Value"));
    QCOMPARE(m.data(m.index(2, 3), Qt::ToolTipRole).toString(), QStringLiteral("Click => Edit Value"));
    // Every cell gets "c,r" text, including column 0 and row 0, so the checks below can see
    // exactly what clearing reached.
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 4; ++c)
            m.setText(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    m.clearRange(4, 3, 1, 1); // corners in any order, row headers kept
    QCOMPARE(m.text(1, 1), QString());
    QCOMPARE(m.text(4, 3), QString());
    QCOMPARE(m.text(0, 2), QStringLiteral("0,2"));
    QCOMPARE(m.text(2, 0), QStringLiteral("2,0"));
    // With cells 1..4 × 1..3 cleared, no body row holds text any more, so the last used row falls
    // to 0.
    QCOMPARE(m.lastUsedRow(), 0);
    QCOMPARE(m.background(3, 2), QColor(Qt::red)); // clearing texts keeps colours
}

void TestGridLogic::markupParsing_data()
{
    QTest::addColumn<QString>("markup");
    // After spaces are turned into separators, both sides compare only their non-blank characters
    // in order, so the separators just make the rows readable.
    QTest::addColumn<QStringList>("lines"); // per line "left|centre|right" for page 7
    QTest::addColumn<double>("firstLineFont");
    // /c starts centred text, /n a new line, /r right-aligned text, and /p the page number. The
    // five /n leave four empty lines, then "Page #7" and the date line.
    QTest::newRow("header with date line")
        << kFont1 + kFont2 + QStringLiteral("/f1/cData List/n/n/n/n/n/f2/rPage #/p/nPrint Date : 2024-05-01")
        << QStringList{QStringLiteral("  |Data List|"),
                       "||",
                       "||",
                       "||",
                       "||",
                       QStringLiteral("||Page #7"),
                       QStringLiteral("Print Date : 2024-05-01||")}
        << 20.0;
    QTest::newRow("footer") << kFont3 + QStringLiteral("/f3/cEnd") << QStringList{QStringLiteral(" |End|")} << 16.0;
    // Codes the parser does not know are printed verbatim, and text without a selected font gets
    // size 10.
    QTest::newRow("unknown codes print as written")
        << QStringLiteral("a/x/f/1 50% /") << QStringList{QStringLiteral("a/x/f/1 50% /||")} << 10.0;
    // /f7 names no stored font, so the current font stays and only "x" remains.
    QTest::newRow("unstored font keeps the current one")
        << QStringLiteral("/f7x") << QStringList{QStringLiteral("x||")} << 10.0;
}

void TestGridLogic::markupParsing()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, lines);
    QFETCH(double, firstLineFont);
    const QList<MarkupLine> parsed = parseMarkup(markup);
    QStringList got;
    for (const MarkupLine& l : parsed)
        got << markupLineText(l, 7).replace(u' ', u'|').replace(QStringLiteral("||"), QStringLiteral("|"));
    QStringList want;
    for (QString s : lines)
        want << s.replace(u' ', u'|').replace(QStringLiteral("||"), QStringLiteral("|"));
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QString a = got[i], b = want[i];
        QCOMPARE(a.remove(u'|'), b.remove(u'|'));
    }
    double size = 0;
    for (const auto& part : parsed[0].parts)
        for (const MarkupRun& r : part)
            if (!r.text.trimmed().isEmpty())
                size = r.font.size;
    if (size > 0)
        QCOMPARE(size, firstLineFont);
    if (markup.contains(QStringLiteral("/rPage"))) {
        QCOMPARE(parsed[5].parts[2].size(), 2); // "Page #" then the page number, right-aligned
        QVERIFY(parsed[5].parts[2][1].pageNumber);
        QCOMPARE(parsed[5].parts[2][0].font.size, 12.0);
        QVERIFY(parsed[5].parts[2][0].font.bold);
    }
}

void TestGridLogic::pagination_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("allRows");
    QTest::addColumn<int>("bands");
    // The row of 100000 exercises many pages in one band. Twelve columns need two bands in
    // portrait but only one in landscape.
    QTest::newRow("four narrow columns, one band") << 4 << 100000 << false << true << 1;
    QTest::newRow("wide table splits across") << 12 << 50 << false << true << 2;
    QTest::newRow("landscape fits more columns") << 12 << 50 << true << true << 1;
    QTest::newRow("only used rows") << 4 << 1000 << false << false << 1;
    // With zero rows, pageCount still expects one page per band, through the std::max(1, …) below.
    QTest::newRow("empty table still one page") << 4 << 0 << false << true << 1;
}

void TestGridLogic::pagination()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, landscape);
    QFETCH(bool, allRows);
    QFETCH(int, bands);
    const FakeSheet sheet(columns, rows);
    GridPrintSettings s;
    s.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    s.allRows = allRows;
    s.header = kFont1 + QStringLiteral("/f1/cTitle");
    const GridPageLayout l = layoutPages(sheet, s);
    QCOMPARE(int(l.columnBands.size()), bands);
    const int printed = allRows ? rows : rows / 2;
    QCOMPARE(l.rows, printed);
    // For example, with 40 rows per page, 50 rows give (50 + 39) / 40 = 2 row pages, and 2 bands
    // make 4 pages.
    QCOMPARE(l.pageCount(), std::max(1, (printed + l.rowsPerPage - 1) / l.rowsPerPage) * bands);
    // Every row lands on exactly one page of each band; pages of a band follow each other.
    int covered = 0;
    // Row numbers run from 1, and each page starts right after the previous page's last row.
    for (int page = 1; page <= l.rowPages(); ++page) {
        QCOMPARE(l.firstRow(page), covered + 1);
        covered = l.lastRow(page);
    }
    QCOMPARE(covered, printed);
    QVERIFY(l.body.top() - s.marginTop / 20.0 >= 20 * 1.25); // the header's 20 pt line is above the table
    const double tableBottom = l.body.top() + l.columnHeaderHeight + l.rowsPerPage * l.rowHeight;
    // The 1e-9 allows for floating rounding when the table exactly fills the body.
    QVERIFY(tableBottom <= l.body.bottom() + 1e-9);
    if (bands > 1)
        QCOMPARE(l.band(l.rowPages() + 1).first, l.columnBands[1].first);
}

void TestGridLogic::headerAndFooterPrintIntoPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    const FakeSheet sheet(4, 200);
    GridPrintSettings s;
    s.header = kFont1 + kFont2 + QStringLiteral("/f1/cWord/n/n/n/n/n/f2/rPage #/p/nPrint Date : 2024-05-01");
    s.footer = kFont3 + QStringLiteral("/f3/cFootText");
    const GridPageLayout l = layoutPages(sheet, s);
    QVERIFY(l.pageCount() >= 3);
    QPdfWriter pdf(path);
    pdf.setPageSize(s.pageSize);
    // With zero margins and the painter scaled by 300 / 72, paintPage draws in points; it receives
    // the inverse factor.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    QPainter p(&pdf);
    p.scale(300 / 72.0, 300 / 72.0);
    // Only pages 2 and 3 are painted. The writer opens on a first page, so newPage is needed only
    // before the second one.
    for (int page = 2; page <= 3; ++page) {
        if (page > 2)
            pdf.newPage();
        paintPage(p, sheet, s, l, page, 72.0 / 300);
    }
    p.end();
    const QString text = pdfText(path);
    const QStringList pages = text.split(u'\f');
    QVERIFY(pages.size() >= 2);
    for (int i = 0; i < 2; ++i) {
        const QString& t = pages[i];
        const int page = i + 2;
        const QStringList lines = t.split(u'\n');
        // A line holding only "Word" after leading blanks shows it centred, and the page line must
        // come below it.
        const int word = int(lines.indexOf(QRegularExpression(QStringLiteral("^\\s+Word\\s*$"))));
        const int pageLine = int(lines.indexOf(QRegularExpression(QStringLiteral("^\\s+Page #%1\\s*$").arg(page))));
        QVERIFY2(word >= 0 && pageLine > word, qPrintable(t.left(400)));
        QVERIFY(lines[pageLine].indexOf(u'P') > lines[word].indexOf(u'W')); // right of the centred word
        QVERIFY(lines.value(pageLine + 1).contains(QStringLiteral("Print Date : 2024-05-01")));
        QVERIFY(t.contains(QStringLiteral("FootText")));
        // Rows of that page only.
        QVERIFY(t.contains(QStringLiteral("R%1C1").arg(l.firstRow(page))));
        QVERIFY(t.contains(QStringLiteral("R%1C4").arg(l.lastRow(page))));
        // A row beyond the page's last row must not appear on that page.
        QVERIFY(!t.contains(QStringLiteral("R%1C1 ").arg(l.lastRow(page) + 1)));
        QVERIFY(t.contains(QStringLiteral("Head1")));
    }
}

// QTEST_MAIN starts a GUI application here, which QPdfWriter and QPainter need for fonts.
QTEST_MAIN(TestGridLogic)
#include "tst_GridLogic.moc"
