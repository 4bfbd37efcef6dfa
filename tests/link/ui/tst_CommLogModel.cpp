/*
 * Checks that CommLogModel keeps a table in step with a CommLog. Frames add rows, and bytes past
 * the widest row add columns, each announced by insert signals. A frame past the row limit or a
 * clear resets the table. Each model is wrapped in QAbstractItemModelTester, so any signal that
 * does not match the data fails the test.
 */
#include "link/CommLog.h"
#include "link/ui/CommLogModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

/// The log's table follows the log: rows and byte columns announced before they are read, the
/// restart after 500 rows and a clear as resets.
class tst_CommLogModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsRowsAsTheyArrive()
    {
        CommLog log;
        CommLogModel model(log);
        // In QtTest mode the tester reports each breach of the model rules as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy columns(&model, &QAbstractItemModel::columnsInserted);
        log.LogFrame(QStringLiteral("Send"),
                     QByteArray("\x02"
                                "01WHO\r\n"));
        QCOMPARE(model.rowCount(), 1);
        // STX, '0', '1', 'W', 'H', 'O', CR, LF: 8 bytes, so 8 columns. Headers count from 1, so
        // column 7 is headed 8, and control bytes show by name.
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("Send"));
        QCOMPARE(model.headerData(7, Qt::Horizontal).toInt(), 8);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("STX"));
        QCOMPARE(model.data(model.index(0, 7)).toString(), QStringLiteral("LF"));
        // A shorter row adds no column; a longer one adds only the columns past the widest.
        log.LogFrame(QStringLiteral("Recv"), QByteArray("ab"));
        log.LogFrame(QStringLiteral("Recv"), QByteArray(10, 'c'));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 10);
        // Row 1 holds only "ab", so its third column is empty.
        QCOMPARE(model.data(model.index(1, 2)).toString(), QString());
        QCOMPARE(rows.count(), 3);
        // The first insert brought columns 0 to 7; the second brings only 8 and 9 for the 10-byte
        // row, as its first and last arguments show.
        QCOMPARE(columns.count(), 2);
        QCOMPARE(columns.at(1).at(1).toInt(), 8);
        QCOMPARE(columns.at(1).at(2).toInt(), 9);
    }

    void the501stFrameStartsAgain()
    {
        CommLog log;
        CommLogModel model(log);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < CommLog::kMaxRows; ++i)
            log.LogFrame(QStringLiteral("Send"), QByteArray("a"));
        // The spy is made after the log is full, so it counts only the reset caused by the next
        // frame.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        log.LogFrame(QStringLiteral("Recv"), QByteArray("last"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        // The restarted table is as wide as "last" alone: 4 columns, not the 1 of the old rows.
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("Recv"));
    }

    void longChunksShowAtMost512ColumnsAndClearEmptiesTheTable()
    {
        CommLog log;
        log.LogFrame(QStringLiteral("Recv"), QByteArray(700, 'x'));
        // The model picks up rows already in the log when it is built. The 700-byte row is cut to
        // 512 columns, and the last of them still holds a byte.
        CommLogModel model(log); // made over a log that already holds rows
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 512);
        QCOMPARE(model.data(model.index(0, 511)).toString(), QStringLiteral("x"));
        // Clearing the log leaves neither rows nor columns.
        log.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_CommLogModel)
#include "tst_CommLogModel.moc"
