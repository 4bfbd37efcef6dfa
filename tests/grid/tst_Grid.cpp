/*
 * Tests for the Grid widget and its GridPreview pane, driven offscreen through QTest. Grid cells
 * are addressed as (column, row), 1-based, with row 0 and column 0 holding header texts, so grid
 * cell (1, 1) shows model row 0, column 0. Most tests show a grid over a large model through
 * shownOver and then send real mouse, key and wheel events to its view, checking which row each
 * signal or the active row names once the view has scrolled. The printing test reads its PDF back
 * through the external pdfinfo and pdftotext programs, and the painting test compares pixels of
 * two grabs of the same viewport.
 */
#include "grid/Grid.h"
#include "grid/GridPreview.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QWheelEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QStringListModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
/// A 0-based table model like the link's logs: rows × 3 columns computed on request.
class CountingModel : public QAbstractTableModel {
public:
    // The row count is fixed when the model is built; cell texts are made on request, so a million
    // rows hold no storage.
    explicit CountingModel(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        // Each cell reads "row/column" in 0-based model terms, e.g. "999999/2" for the last row's
        // third column, so a test can tell which model cell a grid cell maps to.
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("%1/%2").arg(i.row()).arg(i.column())) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Horizontal sections read "H" plus their number; every vertical section reads "Send";
        // other roles get an empty variant.
        return o == Qt::Horizontal ? QStringLiteral("H%1").arg(s) : QStringLiteral("Send");
    }
    int m_rows;
};

/// Shows g at 300 × 200 over model and waits until it is on screen.
bool shownOver(Grid& g, QAbstractItemModel& model)
{
    // The fixed 300 × 200 size decides how many rows are in sight, which the scrolling tests
    // depend on.
    g.resize(300, 200);
    g.setModel(&model);
    g.show();
    // Gives false if the window never got exposed; callers wrap the call in QVERIFY.
    return QTest::qWaitForWindowExposed(&g);
}

} // namespace

/// The grid widget and preview pane through their public operations, offscreen.
class TestGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void externalModelIsOneBased();
    void hiddenColumnsKeepCells();
    void notificationsInOrder();
    void activeRowScrollsIntoView();
    void keysMoveThroughTheWholeTable();
    void wheelScrollsAndTheActiveRowStaysItsRow();
    void scrolledRowsReportTheirOwnNumbers();
    void editorTextLandsInItsRowWhenScrolled();
    void rowHeaderFitsTheLastRowLabel();
    // Each _data function adds rows that its test of the same name reads with QFETCH.
    void printedPageRange_data();
    void printedPageRange();
    void previewCountsAndPages_data();
    void previewCountsAndPages();
    void rowHeaderWidthFollowsItsTexts();
    void plainCellsPaintAsTheStyleDoes();
};

void TestGrid::externalModelIsOneBased()
{
    Grid g;
    CountingModel m(1000000);
    g.setModel(&m);
    QCOMPARE(g.rowCount(), 1000000);
    QCOMPARE(g.text(1, 1), QStringLiteral("0/0"));
    // Column 3, row 1000000 is model column 2, row 999999: the grid adds one to both.
    QCOMPARE(g.text(3, 1000000), QStringLiteral("999999/2"));
    // Row 0 reads the horizontal header, and column 2 maps to section 1.
    QCOMPARE(g.text(2, 0), QStringLiteral("H1"));
    QCOMPARE(g.text(0, 5), QStringLiteral("Send"));
    // With no model the grid has no rows.
    g.setModel(nullptr);
    QCOMPARE(g.rowCount(), 0);
}

void TestGrid::hiddenColumnsKeepCells()
{
    Grid g;
    g.setColumnCount(3);
    g.setRowCount(2);
    g.setText(2, 2, QStringLiteral("Model X"));
    g.setColumnHidden(2, true);
    QVERIFY(g.isColumnHidden(2));
    // Hiding a column keeps its text; only its printed width falls to zero.
    QCOMPARE(g.text(2, 2), QStringLiteral("Model X"));
    QCOMPARE(g.sheetColumnWidth(2), 0.0); // not printed
    g.setColumnHidden(2, false);
    // Showing it again gives it back a positive sheet width.
    QVERIFY(g.sheetColumnWidth(2) > 0);
}

void TestGrid::notificationsInOrder()
{
    Grid g;
    g.resize(500, 300);
    g.setColumnCount(3);
    g.setRowCount(3);
    g.setButton(1, 2, QStringLiteral("PRINT"), Qt::red);
    // Column 2 becomes a check box column; the text "0" in row 3 is its unchecked state.
    g.setColumnKind(2, GridCellKind::CheckBox);
    g.setText(2, 3, QStringLiteral("0"));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QStringList events;
    connect(&g, &Grid::cellClicked, this, [&](int c, int r) { events << QStringLiteral("click %1,%2").arg(c).arg(r); });
    connect(&g, &Grid::buttonClicked, this,
            [&](int c, int r) { events << QStringLiteral("button %1,%2").arg(c).arg(r); });
    connect(&g, &Grid::checkChanged, this,
            [&](int c, int r) { events << QStringLiteral("check %1,%2").arg(c).arg(r); });
    QTableView* v = g.view();
    auto centre = [&](int c, int r) { return g.cellRect(c, r).center(); };
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centre(3, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centre(1, 2));
    const QRect check = g.cellRect(2, 3);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(check.left() + 10, check.center().y()));
    // A button cell emits buttonClicked before cellClicked, and a check box cell emits
    // checkChanged before cellClicked; a plain cell emits only cellClicked.
    QCOMPARE(events,
             (QStringList{QStringLiteral("click 3,1"), QStringLiteral("button 1,2"), QStringLiteral("click 1,2"),
                          QStringLiteral("check 2,3"), QStringLiteral("click 2,3")}));
    // The click flipped the stored text from "0" to "1".
    QCOMPARE(g.text(2, 3), QStringLiteral("1"));
    QCOMPARE(g.text(1, 2), QStringLiteral("PRINT"));
}

void TestGrid::activeRowScrollsIntoView()
{
    Grid g;
    CountingModel m(100000);
    QVERIFY(shownOver(g, m));
    g.setActiveRow(99999);
    QCOMPARE(g.activeRow(), 99999);
    // Setting the active row also scrolled the view so that row's cell lies inside the viewport.
    QVERIFY(g.view()->viewport()->rect().contains(g.cellRect(1, 99999)));
}

void TestGrid::keysMoveThroughTheWholeTable()
{
    Grid g;
    CountingModel m(100000);
    QVERIFY(shownOver(g, m));
    QTableView* v = g.view();
    auto inSight = [&](int row) { return v->viewport()->rect().contains(g.cellRect(2, row)); };
    g.setActiveRow(1);
    v->setFocus();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(v, Qt::Key_Down);
    // Thirty Down presses from row 1 end on row 31.
    QCOMPARE(g.activeRow(), 31);
    QVERIFY(inSight(31));
    QVERIFY(!inSight(1));
    QTest::keyClick(v, Qt::Key_PageDown);
    QVERIFY(g.activeRow() > 31);
    QVERIFY(inSight(g.activeRow()));
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(g.activeRow(), 100000);
    QVERIFY(inSight(100000));
    QTest::keyClick(v, Qt::Key_Down);
    // Down on the last row keeps the active row at 100000.
    QCOMPARE(g.activeRow(), 100000);
    QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(g.activeRow(), 99999);
    QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(g.activeRow(), 1);
    QVERIFY(inSight(1));
    // The cell the view shows as current is the active row's, wherever the window stands.
    QCOMPARE(v->currentIndex().data().toString(), QStringLiteral("0/0"));
}

void TestGrid::wheelScrollsAndTheActiveRowStaysItsRow()
{
    Grid g;
    CountingModel m(1000);
    QVERIFY(shownOver(g, m));
    QTableView* v = g.view();
    g.setActiveRow(2);
    const QPoint centre = v->viewport()->rect().center();
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(centre, v->viewport()->mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->viewport(), &wheel);
    }
    QVERIFY(g.cellRect(1, 2).isEmpty()); // scrolled away
    QCOMPARE(g.activeRow(), 2);
    // No other row looks current in its place.
    QVERIFY(!v->currentIndex().isValid() || v->currentIndex().data().toString().startsWith(QStringLiteral("1/")));
    // Bringing row 2 back makes the view's current index model row 1, column 0, which reads "1/0".
    g.scrollToRow(1);
    QVERIFY(!g.cellRect(1, 2).isEmpty());
    QCOMPARE(v->currentIndex().data().toString(), QStringLiteral("1/0"));
}

void TestGrid::scrolledRowsReportTheirOwnNumbers()
{
    Grid g;
    g.resize(400, 250);
    g.setColumnCount(2);
    g.setRowCount(500);
    g.setButton(1, 450, QStringLiteral("PRINT"));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QStringList events;
    connect(&g, &Grid::cellClicked, this, [&](int c, int r) { events << QStringLiteral("click %1,%2").arg(c).arg(r); });
    connect(&g, &Grid::buttonClicked, this,
            [&](int c, int r) { events << QStringLiteral("button %1,%2").arg(c).arg(r); });
    // Row 450 must be in sight before the clicks, since the rect of a row scrolled away is empty.
    g.scrollToRow(450);
    QTableView* v = g.view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, g.cellRect(1, 450).center());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, g.cellRect(2, 449).center());
    QCOMPARE(
        events,
        (QStringList{QStringLiteral("button 1,450"), QStringLiteral("click 1,450"), QStringLiteral("click 2,449")}));
    // The last click on row 449 also made it the active row.
    QCOMPARE(g.activeRow(), 449);
}

void TestGrid::editorTextLandsInItsRowWhenScrolled()
{
    Grid g;
    g.resize(400, 250);
    g.setColumnCount(2);
    g.setRowCount(300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QTableView* v = g.view();
    // Opens an editor on row 3, column 1 before any scrolling.
    v->edit(v->indexAt(g.cellRect(1, 3).center()));
    auto* editor = v->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("typed on row 3"));
    g.scrollToRow(200); // the window moves under the open editor
    QCOMPARE(g.text(1, 3), QStringLiteral("typed on row 3"));
    // The typed text must not also land in any other row; the failure message names the row.
    for (int row = 4; row <= 300; ++row)
        QVERIFY2(g.text(1, row).isEmpty(), qPrintable(QString::number(row)));
}

void TestGrid::rowHeaderFitsTheLastRowLabel()
{
    Grid g;
    QStringListModel numbered;
    // A million empty strings, so the vertical header's longest label has seven digits.
    numbered.setStringList(QStringList(1000000, QString()));
    QVERIFY(shownOver(g, numbered));
    const int width = g.columnWidth(0);
    // The first column is wider than the widest label, "1000000", from the start.
    QVERIFY(width > g.fontMetrics().horizontalAdvance(QStringLiteral("1000000")));
    g.setActiveRow(1000000);
    QCOMPARE(g.columnWidth(0), width); // no jump while the rows scroll by
}

void TestGrid::printedPageRange_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pages");
    QTest::newRow("all pages") << true << 0 << 0 << 4;
    QTest::newRow("2 to 3") << false << 2 << 3 << 2;
    // Pages 3 to 9 of four give the two pages 3 and 4.
    QTest::newRow("last beyond count") << false << 3 << 9 << 2;
}

void TestGrid::printedPageRange()
{
    QFETCH(bool, all);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pages);
    QTemporaryDir dir;
    Grid g;
    g.setColumnCount(2);
    g.setRowCount(1);
    g.setText(1, 0, QStringLiteral("Value"));
    // The printed header gives "List" followed by the page number, which the text checks below
    // look for.
    g.printSettings().header = QStringLiteral("/cList /p");
    // Rows to fill exactly four pages.
    const int perPage = layoutPages(g, g.printSettings()).rowsPerPage;
    g.setRowCount(perPage * 4);
    for (int r = 1; r <= g.rowCount(); ++r)
        g.setText(1, r, QStringLiteral("v%1").arg(r));
    QCOMPARE(g.pageCount(), 4);
    g.printSettings().allPages = all;
    g.printSettings().firstPage = first;
    g.printSettings().lastPage = last;
    g.printSettings().outputFile = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(g.print());
    QProcess p;
    // pdfinfo and pdftotext must be installed; waitForFinished fails when the program cannot
    // start.
    p.start(QStringLiteral("pdfinfo"), {g.printSettings().outputFile});
    QVERIFY(p.waitForFinished());
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
    p.start(QStringLiteral("pdftotext"), {g.printSettings().outputFile, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const int firstPrinted = all ? 1 : first;
    QVERIFY(text.contains(QStringLiteral("List %1").arg(firstPrinted)));
    // The first printed page starts with row (firstPrinted - 1) * perPage + 1; with 40 rows a
    // page, printing from page 2 shows v41 first.
    QVERIFY(text.contains(QStringLiteral("v%1\n").arg((firstPrinted - 1) * perPage + 1)));
    // The page before the first printed one must not appear; for all pages that is "List 0".
    QVERIFY(!text.contains(QStringLiteral("List %1").arg(firstPrinted - 1)));
}

void TestGrid::previewCountsAndPages_data()
{
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("across");
    QTest::newRow("whole page") << int(GridPreview::WholePage) << 1;
    QTest::newRow("page width") << int(GridPreview::PageWidth) << 1;
    QTest::newRow("multiple 2 across") << int(GridPreview::MultiplePage) << 2;
}

void TestGrid::previewCountsAndPages()
{
    QFETCH(int, viewType);
    QFETCH(int, across);
    Grid g;
    CountingModel m(100000);
    g.setModel(&m);
    GridPreview preview;
    preview.resize(700, 500);
    preview.setPagesAcross(across);
    preview.setPagesDown(1);
    preview.setViewType(viewType);
    preview.bind(&g, g.printSettings());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const GridPageLayout l = layoutPages(g, g.printSettings());
    // Pages are rows divided by rows per page, rounded up; at 50 rows a page, 100000 rows give
    // 2000 pages.
    QCOMPARE(preview.pageCount(), (100000 + l.rowsPerPage - 1) / l.rowsPerPage);
    QCOMPARE(preview.currentPage(), 1);
    QSignalSpy changed(&preview, &GridPreview::pageChanged);
    preview.setCurrentPage(40);
    QCOMPARE(preview.currentPage(), 40);
    // One page change emits pageChanged exactly once.
    QCOMPARE(changed.size(), 1);
    preview.setViewType(99); // unknown code: nothing changes
    QCOMPARE(preview.viewType(), viewType);
    preview.setCurrentPage(preview.pageCount() + 10);
    // A page past the end is held at the last page.
    QCOMPARE(preview.currentPage(), preview.pageCount());
}

void TestGrid::rowHeaderWidthFollowsItsTexts()
{
    Grid g;
    g.resize(400, 300);
    g.setColumnCount(2);
    g.setRowCount(5);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const int narrow = g.columnWidth(0);
    g.setText(0, 3, QStringLiteral("A much longer row header"));
    const int wide = g.columnWidth(0);
    QVERIFY(wide > narrow);
    g.setText(0, 3, QString());
    // Clearing the long label shrinks the column back, so the width follows the texts both ways.
    QCOMPARE(g.columnWidth(0), narrow);
    // The corner cell above the labels is given room too.
    g.setText(0, 0, QStringLiteral("Channel number"));
    QVERIFY(g.columnWidth(0) > g.fontMetrics().horizontalAdvance(QStringLiteral("Channel number")));
    g.setText(0, 0, QString());
    QCOMPARE(g.columnWidth(0), narrow);
    // Another model brings its own header texts.
    CountingModel m(10);
    g.setModel(&m);
    // With another model the first column takes the vertical header's own size hint.
    QCOMPARE(g.columnWidth(0), g.view()->verticalHeader()->sizeHint().width());
    g.view()->verticalHeader()->setFont([&] {
        QFont f = g.font();
        f.setPointSizeF(f.pointSizeF() * 2);
        return f;
    }());
    // Doubling the header font widens the column again, so the width follows the header's font.
    QVERIFY(g.columnWidth(0) > narrow);
}

namespace {
/// Bounding box of the dark (text) pixels in r.
QRect ink(const QImage& image, const QRect& r)
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

void TestGrid::plainCellsPaintAsTheStyleDoes()
{
    // The grid's quick way for one-line text cells against the style's own: same text, same place,
    // eliding alike, colours and selection alike.
    Grid g;
    g.resize(500, 200);
    g.setColumnCount(3);
    g.setRowCount(3);
    g.setText(1, 1, QStringLiteral("12345.6"));
    g.setText(2, 1, QStringLiteral("A text far too long to fit in its column"));
    g.setText(3, 2, QStringLiteral("right"));
    g.setCellForeground(3, 2, Qt::red);
    g.setCellBackground(1, 2, Qt::yellow);
    g.setText(1, 2, QStringLiteral("on yellow"));
    g.setActiveRow(3);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QTableView* view = g.view();
    // First grab, with the grid's own delegate painting.
    const QImage quick = view->viewport()->grab().toImage();
    // The plain delegate is parented to the view, which frees it.
    auto* plain = new QStyledItemDelegate(view);
    QAbstractItemDelegate* own = view->itemDelegate();
    view->setItemDelegate(plain);
    const QImage styled = view->viewport()->grab().toImage();
    // The grid's own delegate is put back once the styled grab is taken.
    view->setItemDelegate(own);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // The box stops one pixel short of the cell's right and bottom edges so that it stays
            // within the cell.
            const QRect cell = g.cellRect(column + 1, row + 1).adjusted(0, 0, -1, -1);
            const QRect a = ink(quick, cell), b = ink(styled, cell);
            // Text boxes may differ by at most one pixel on each side.
            QVERIFY2(std::abs(a.left() - b.left()) <= 1 && std::abs(a.right() - b.right()) <= 1
                         && std::abs(a.top() - b.top()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1,
                     qPrintable(QStringLiteral("cell %1,%2").arg(column + 1).arg(row + 1)));
            // A point two pixels inside each cell compares background colours, including the
            // yellow cell and the cells of the active row.
            const QPoint corner = cell.topLeft() + QPoint(2, 2);
            QCOMPARE(QColor(quick.pixel(corner)), QColor(styled.pixel(corner)));
        }
}

// Creates the application and runs every private slot of TestGrid as a test.
QTEST_MAIN(TestGrid)
#include "tst_Grid.moc"
