/*
 * Widget tests for the link panels. MeterSelectPanel shows a MeterStatusTable and reports clicked
 * rows. LinkLampsPanel paints its lamp states. CommMonitorPanel shows a CounterTable and a CommLog
 * through two Grids and has buttons that clear them or ask to close. The log grid follows the
 * newest row, keeps the operator's horizontal position and lets go of the log while hidden. Grid
 * cells are addressed as (column, row), with 0 as the header in each direction.
 */
#include "link/CommLog.h"
#include "link/ui/CounterTable.h"
#include "link/ui/MeterStatusTable.h"
#include "link/ui/CommMonitorPanel.h"
#include "link/ui/LinkLamp.h"
#include "link/ui/LinkLampsPanel.h"
#include "link/ui/MeterSelectPanel.h"
#include "grid/Grid.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

/// The colour painted at the middle of a widget.
QColor paintedCentre(QWidget& widget)
{
    // grab renders the widget without it being on screen, so the colour tests need no window.
    const QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// row is a 0-based log row: +1 skips the header row. The column is the leftmost one in view
// (columnAt gives -1 when none, clamped to 0) plus one for the header. An empty rect means the
// cell is not laid out, and the cell must lie wholly inside the viewport.
bool rowFullyVisible(Grid* grid, int row)
{
    const QRect cell = grid->cellRect(std::max(0, grid->view()->columnAt(0)) + 1, row + 1);
    return !cell.isEmpty() && grid->view()->viewport()->rect().contains(cell);
}

QByteArray frame(int i)
{
    // STX, a two-digit address from 1 to 99, then a fixed body and CR LF. Example: i = 120 gives
    // 120 % 99 + 1 = 22, so "22".
    return "\x02" + QByteArray::number(i % 99 + 1).rightJustified(2, '0') + "DRR,01,0001\r\n";
}

} // namespace

class tst_LinkPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusClickReportsTheDataRow_data()
    {
        // row is the 1-based data row clicked; column is a MeterStatusTable column.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("first row, address") << 1 << int(MeterStatusTable::ColAddress);
        QTest::newRow("third row, state") << 3 << int(MeterStatusTable::ColComState);
        QTest::newRow("last row, state") << 4 << int(MeterStatusTable::ColComState);
    }
    void statusClickReportsTheDataRow()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        MeterStatusTable status;
        for (int address : {1, 2, 5, 7})
            status.addRow(address);
        MeterSelectPanel panel(status);
        panel.resize(220, 300);
        panel.show();
        // Clicks and cellRect need the view laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy clicked(&panel, &MeterSelectPanel::meterRowClicked);
        QTableView* view = panel.statusGrid()->view();
        // The cell's rect in viewport coordinates; empty if the cell is not shown.
        const QRect cell = panel.statusGrid()->cellRect(column, row);
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(clicked.count(), 1);
        // The signal carries the same 1-based row that was clicked.
        QCOMPARE(clicked.first().first().toInt(), row);
        // Below the last row there is no data row to report.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(cell.center().x(), view->viewport()->height() - 2));
        // Four rows leave space under them in a 300-pixel panel, and a click there emits nothing.
        QCOMPARE(clicked.count(), 1);
    }

    void statusGridShowsAddressAndState()
    {
        MeterStatusTable status;
        status.addRow(3);
        status.addRow(8);
        // Row 1 (address 3) is OK and shows green; row 2 (address 8) is NG and shows white on
        // black.
        status.setLinkState(1, QStringLiteral("OK"));
        status.setLinkState(2, QStringLiteral("NG"));
        MeterSelectPanel panel(status);
        Grid* sprdStatus = panel.findChild<Grid*>("sprdStatus");
        QVERIFY(sprdStatus);
        // The model column is kept out of view while the state column shows.
        QVERIFY(sprdStatus->isColumnHidden(MeterStatusTable::ColModel));
        QVERIFY(!sprdStatus->isColumnHidden(MeterStatusTable::ColComState));
        QCOMPARE(sprdStatus->text(MeterStatusTable::ColAddress, 2), QStringLiteral("8"));
        QCOMPARE(sprdStatus->cellBackground(MeterStatusTable::ColComState, 1), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(sprdStatus->cellBackground(MeterStatusTable::ColComState, 2), QColor(Qt::black));
        QCOMPARE(sprdStatus->cellForeground(MeterStatusTable::ColComState, 2), QColor(Qt::white));
    }

    void selectedMeterLabel_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("meter 7") << 7 << "7";
        QTest::newRow("meter 99") << 99 << "99";
        QTest::newRow("none") << 0 << "";
    }
    void selectedMeterLabel()
    {
        QFETCH(int, address);
        QFETCH(QString, text);
        MeterStatusTable status;
        MeterSelectPanel panel(status);
        auto* meterNo = panel.findChild<QLabel*>("lblMC_No");
        QVERIFY(meterNo);
        QCOMPARE(meterNo->toolTip(), QStringLiteral("Selected Meter"));
        // 42 first, so every case changes the label, including to 0, which shows empty text.
        panel.setSelectedMeter(42);
        panel.setSelectedMeter(address);
        QCOMPARE(meterNo->text(), text);
    }

    void lampsShowTheirState_data()
    {
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("recv");
        QTest::addColumn<QColor>("sendColour");
        QTest::addColumn<QColor>("recvColour");
        // Off is black, a lit send lamp red and a lit receive lamp green.
        const QColor black(0, 0, 0), red(0xFF, 0, 0), green(0, 0xFF, 0);
        QTest::newRow("idle") << false << false << black << black;
        QTest::newRow("sending") << true << false << red << black;
        QTest::newRow("receiving") << false << true << black << green;
        QTest::newRow("both") << true << true << red << green;
    }
    void lampsShowTheirState()
    {
        QFETCH(bool, send);
        QFETCH(bool, recv);
        QFETCH(QColor, sendColour);
        QFETCH(QColor, recvColour);
        LinkLampsPanel panel;
        panel.setSendLit(!send); // a change in each direction must show
        panel.setRecvLit(!recv);
        panel.setSendLit(send);
        panel.setRecvLit(recv);
        auto* shpSend = panel.findChild<LinkLamp*>("shpSend");
        auto* shpRecv = panel.findChild<LinkLamp*>("shpRecv");
        QVERIFY(shpSend && shpRecv);
        QCOMPARE(paintedCentre(*shpSend), sendColour);
        QCOMPARE(paintedCentre(*shpRecv), recvColour);
        // The middle of the panel lies between the two lamps, so it shows the panel's own grey.
        QCOMPARE(paintedCentre(panel), QColor(0x40, 0x40, 0x40)); // between the lamps
        // A lamp paints its whole square, the panel's colour around the disc: nothing is painted under it.
        for (LinkLamp* lamp : {shpSend, shpRecv})
            QCOMPARE(lamp->grab().toImage().pixelColor(0, 0), QColor(0x40, 0x40, 0x40));
    }

    void monitorButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("countsCleared");
        QTest::addColumn<bool>("logCleared");
        QTest::addColumn<int>("closeRequests");
        // Each button touches only its own target: counts, log or a close request.
        QTest::newRow("Count Clear") << "btnCountClear" << true << false << 0;
        QTest::newRow("Data Clear") << "btnDataClear" << false << true << 0;
        QTest::newRow("Close") << "btnExitCommView" << false << false << 1;
    }
    void monitorButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, countsCleared);
        QFETCH(bool, logCleared);
        QFETCH(int, closeRequests);
        CounterTable counters;
        counters.addRow(3);
        counters.addRow(12);
        counters.increment(1, CounterTable::Ok);
        counters.increment(2, CounterTable::SumError);
        CommLog log;
        log.LogFrame(QStringLiteral("Send"), frame(1));
        log.LogFrame(QStringLiteral("Recv"), frame(2));
        CommMonitorPanel panel(counters, log);
        QSignalSpy close(&panel, &CommMonitorPanel::closeRequested);
        auto* b = panel.findChild<QPushButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);

        // Cleared counters read as an empty string, not "0".
        QCOMPARE(counters.text(1, CounterTable::Ok), countsCleared ? QString() : QStringLiteral("1"));
        QCOMPARE(counters.text(2, CounterTable::SumError), countsCleared ? QString() : QStringLiteral("1"));
        // Row 2 of the counter grid's address column still shows address 12 after a clear.
        QCOMPARE(panel.counterGrid()->text(0, 2), QStringLiteral("12")); // addresses stay
        QCOMPARE(log.rows(), logCleared ? 0 : 2);
        // The log grid follows the log whether or not it was cleared.
        QCOMPARE(panel.logGrid()->rowCount(), log.rows());
        QCOMPARE(close.count(), closeRequests);
    }

    void monitorGridsShowTheLinkRecords()
    {
        CounterTable counters;
        counters.addRow(5);
        counters.increment(1, CounterTable::TimeOver);
        CommLog log;
        log.LogFrame(QStringLiteral("Send"),
                     QByteArray("\x02"
                                "05WHO\r\n"));
        CommMonitorPanel panel(counters, log);
        auto* sprdCommCNT = panel.findChild<Grid*>("sprdCommCNT");
        auto* sprdCommD = panel.findChild<Grid*>("sprdCommD");
        QVERIFY(sprdCommCNT && sprdCommD);
        // In the counter grid, column 0 holds addresses and row 0 the counter names. Each
        // counter's column number is its CounterTable value.
        QCOMPARE(sprdCommCNT->text(0, 1), QStringLiteral("5"));
        QCOMPARE(sprdCommCNT->text(CounterTable::TimeOver, 0), QStringLiteral("Time Over"));
        QCOMPARE(sprdCommCNT->text(CounterTable::TimeOver, 1), QStringLiteral("1"));
        QCOMPARE(sprdCommD->text(0, 1), QStringLiteral("Send"));
        // The log grid's column 0 holds the direction; bytes follow from column 1, control bytes
        // by name.
        const QStringList bytes{"STX", "0", "5", "W", "H", "O", "CR", "LF"};
        for (int column = 1; column <= bytes.size(); ++column)
            QCOMPARE(sprdCommD->text(column, 1), bytes[column - 1]);
    }

    void logViewFollowsTheActiveRow()
    {
        CounterTable counters;
        CommLog log;
        CommMonitorPanel panel(counters, log);
        panel.resize(700, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTableView* view = panel.logGrid()->view();
        // 120 rows are more than 400 pixels can show: the view follows the newest row and the
        // first scrolls out.
        for (int i = 0; i < 120; ++i)
            log.LogFrame(i % 2 ? QStringLiteral("Recv") : QStringLiteral("Send"), frame(i));
        QCoreApplication::processEvents();
        QVERIFY(rowFullyVisible(panel.logGrid(), 119));
        QVERIFY(!rowFullyVisible(panel.logGrid(), 0));

        // The operator's horizontal position is kept while new rows arrive.
        const QByteArray longFrame(200, 'A');
        log.LogFrame(QStringLiteral("Recv"), longFrame);
        QCoreApplication::processEvents();
        view->horizontalScrollBar()->setValue(60);
        const int left = view->columnAt(0);
        QVERIFY(left > 0);
        log.LogFrame(QStringLiteral("Send"), longFrame);
        QCoreApplication::processEvents();
        // Row 121 arrives, is brought into view vertically, and the leftmost column stays where
        // the operator put it.
        QCOMPARE(view->columnAt(0), left);
        QVERIFY(rowFullyVisible(panel.logGrid(), 121));

        // Rows written while hidden are in view when the panel shows again.
        panel.hide();
        // Rows 122 to 181 are written while the panel is hidden; the last must be in view once it
        // shows.
        for (int i = 0; i < 60; ++i)
            log.LogFrame(QStringLiteral("Send"), frame(i));
        panel.show();
        QCoreApplication::processEvents();
        QVERIFY(rowFullyVisible(panel.logGrid(), 181));

        // Hidden, the grid lets go of the log: a row per frame would cost its views their
        // bookkeeping for nothing. Shown again it has every row and the operator's column.
        view->horizontalScrollBar()->setValue(60);
        const int column = view->columnAt(0);
        panel.hide();
        // The spy watches the grid's model after hide: the log grows but no row is inserted until
        // the panel shows again.
        QSignalSpy inserted(panel.logGrid()->model(), &QAbstractItemModel::rowsInserted);
        log.LogFrame(QStringLiteral("Send"), longFrame);
        QCOMPARE(inserted.count(), 0);
        panel.show();
        QCoreApplication::processEvents();
        QCOMPARE(panel.logGrid()->rowCount(), log.rows());
        QVERIFY(rowFullyVisible(panel.logGrid(), log.rows() - 1));
        // On show the grid catches up with every row, scrolls to the last, and keeps the
        // operator's column.
        QCOMPARE(view->columnAt(0), column);

        // The row after the 500th starts the log afresh, at the top.
        while (log.rows() < CommLog::kMaxRows)
            log.LogFrame(QStringLiteral("Recv"), frame(log.rows()));
        // The log is full, so this frame starts it over: one row, shown at the top.
        log.LogFrame(QStringLiteral("Send"), frame(0));
        QCoreApplication::processEvents();
        QCOMPARE(panel.logGrid()->rowCount(), 1);
        QVERIFY(rowFullyVisible(panel.logGrid(), 0));
    }

    /// The main window's stack hides the monitor before it is ever on screen.
    void aMonitorHiddenFromTheStartLetsGoOfTheLog()
    {
        CounterTable counters;
        CommLog log;
        QStackedWidget stack;
        // A first page keeps the monitor off screen from the start.
        stack.addWidget(new QWidget);
        auto* panel = new CommMonitorPanel(counters, log);
        stack.addWidget(panel);
        stack.show();
        // A panel never shown takes no rows from the log.
        QSignalSpy inserted(panel->logGrid()->model(), &QAbstractItemModel::rowsInserted);
        log.LogFrame(QStringLiteral("Send"), frame(1));
        QCOMPARE(inserted.count(), 0);
        stack.setCurrentWidget(panel);
        // Showing the page makes the grid take the earlier row at once, with no event processing
        // needed.
        QCOMPARE(panel->logGrid()->rowCount(), 1);
        QCOMPARE(panel->logGrid()->text(0, 1), QStringLiteral("Send"));
        log.LogFrame(QStringLiteral("Recv"), frame(2));
        // Once shown, the grid inserts a row for each new frame.
        QCOMPARE(inserted.count(), 1);
    }
};

// QTEST_MAIN, not the GUI-less form, since these tests build widgets.
QTEST_MAIN(tst_LinkPanels)
#include "tst_LinkPanels.moc"
