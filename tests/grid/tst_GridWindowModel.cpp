#include "grid/GridWindowModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {
/// A table whose cells name their row and column: "r<row>c<column>", rows from 0.
void fill(QStandardItemModel& m, int rows, int columns)
{
    m.clear();
    m.setRowCount(rows);
    m.setColumnCount(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
}

QString cell(const GridWindowModel& w, int row, int column = 0)
{
    return w.index(row, column).data().toString();
}
} // namespace

/// The moving window of rows a grid's view is given, against a source table that changes under it.
class TestGridWindowModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheRowsInSightPlusOne();
    void revealMovesTheLeast_data();
    void revealMovesTheLeast();
    void sourceChangesKeepTheWindowConsistent();
    void onlyChangesInSightAreForwarded();
};

void TestGridWindowModel::showsTheRowsInSightPlusOne()
{
    QStandardItemModel source;
    fill(source, 100, 2);
    GridWindowModel w;
    QAbstractItemModelTester tester(&w, QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.setRowsInSight(10);
    w.setSourceModel(&source);
    QCOMPARE(w.rowCount(), 11); // the row cut by the bottom edge too
    QCOMPARE(w.columnCount(), 2);
    w.setTop(40);
    QCOMPARE(cell(w, 0, 1), QStringLiteral("r40c1"));
    QCOMPARE(w.headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 41);
    QCOMPARE(w.mapToSource(w.index(3, 1)), source.index(43, 1));
    QCOMPARE(w.mapFromSource(source.index(50, 0)), w.index(10, 0));
    QVERIFY(!w.mapFromSource(source.index(51, 0)).isValid());
    QVERIFY(!w.mapFromSource(source.index(39, 0)).isValid());
    // Past the end: the last row shows wholly at the bottom and nothing is shown after it.
    w.setTop(1000);
    QCOMPARE(w.top(), 90);
    QCOMPARE(w.rowCount(), 10);
    QCOMPARE(cell(w, 9), QStringLiteral("r99c0"));
    QVERIFY(w.setData(w.index(9, 0), QStringLiteral("edited"), Qt::EditRole));
    QCOMPARE(source.index(99, 0).data().toString(), QStringLiteral("edited"));
    // A taller view: fewer rows scroll, the window stays at the end.
    w.setRowsInSight(30);
    QCOMPARE(w.top(), 70);
    QCOMPARE(w.rowCount(), 30);
    w.setTop(-5);
    QCOMPARE(w.top(), 0);
    QCOMPARE(w.rowCount(), 31);
}

void TestGridWindowModel::revealMovesTheLeast_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("newTop");
    QTest::newRow("in sight") << 20 << 25 << 20;
    QTest::newRow("last wholly visible") << 20 << 29 << 20;
    QTest::newRow("cut by the edge") << 20 << 30 << 21;
    QTest::newRow("far below") << 20 << 500 << 491;
    QTest::newRow("above") << 20 << 5 << 5;
    QTest::newRow("last row") << 0 << 999 << 990;
}

void TestGridWindowModel::revealMovesTheLeast()
{
    QFETCH(int, top);
    QFETCH(int, row);
    QFETCH(int, newTop);
    QStandardItemModel source;
    fill(source, 1000, 1);
    GridWindowModel w;
    w.setRowsInSight(10);
    w.setSourceModel(&source);
    w.setTop(top);
    w.reveal(row);
    QCOMPARE(w.top(), newTop);
}

void TestGridWindowModel::sourceChangesKeepTheWindowConsistent()
{
    QStandardItemModel source;
    fill(source, 8, 2);
    GridWindowModel w;
    QAbstractItemModelTester tester(&w, QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.setRowsInSight(5);
    w.setSourceModel(&source);
    w.setTop(3); // rows 3..7, the end
    QCOMPARE(w.rowCount(), 5);

    // Rows added at the end: the window keeps its top and shows the row below the edge.
    source.appendRow({new QStandardItem(QStringLiteral("r8c0")), new QStandardItem(QStringLiteral("r8c1"))});
    QCOMPARE(w.top(), 3);
    QCOMPARE(w.rowCount(), 6);
    QCOMPARE(cell(w, 5), QStringLiteral("r8c0"));

    // A row inserted above the window shifts what it shows.
    source.insertRow(0, new QStandardItem(QStringLiteral("new")));
    QCOMPARE(cell(w, 0), QStringLiteral("r2c0"));

    // Rows taken away under the window: it slides up to keep the last row at the bottom.
    source.removeRows(0, 6);
    QCOMPARE(source.rowCount(), 4);
    QCOMPARE(w.top(), 0);
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(cell(w, 3), QStringLiteral("r8c0"));

    // Columns pass through as columns.
    source.insertColumn(1);
    QCOMPARE(w.columnCount(), 3);
    QCOMPARE(cell(w, 0, 2), QStringLiteral("r5c1"));
    source.removeColumns(0, 2);
    QCOMPARE(w.columnCount(), 1);
    QCOMPARE(cell(w, 0), QStringLiteral("r5c1"));

    // A reset, then no source at all.
    fill(source, 3, 1);
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(cell(w, 2), QStringLiteral("r2c0"));
    w.setSourceModel(nullptr);
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(w.columnCount(), 0);
}

void TestGridWindowModel::onlyChangesInSightAreForwarded()
{
    QStandardItemModel source;
    fill(source, 100, 1);
    GridWindowModel w;
    w.setRowsInSight(10);
    w.setSourceModel(&source);
    w.setTop(50);
    QSignalSpy changed(&w, &QAbstractItemModel::dataChanged);
    QSignalSpy aboutToMove(&w, &GridWindowModel::aboutToMove);
    source.item(10)->setText(QStringLiteral("out of sight"));
    source.item(99)->setText(QStringLiteral("out of sight"));
    QCOMPARE(changed.size(), 0);
    source.item(55)->setText(QStringLiteral("in sight"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 5);
    QCOMPARE(aboutToMove.size(), 0);
    w.setTop(51);
    QCOMPARE(aboutToMove.size(), 1);
    QCOMPARE(cell(w, 4), QStringLiteral("in sight"));
}

QTEST_GUILESS_MAIN(TestGridWindowModel)
#include "tst_GridWindowModel.moc"
