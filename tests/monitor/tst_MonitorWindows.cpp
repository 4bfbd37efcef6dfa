/*
 * Tests for the multi-meter monitoring window and its dialogs: frmVZ3_Multi's grid, frmD_Edit,
 * frmVZ3_AlarmCode, frmVZ3_SetDT and MeterViewPanel's speed entry. The Line fixture fills a
 * LinkContext with four meters, their link states, models and monitoring rows. It also holds a
 * ManualClock that the tests advance by hand, so each refresh of the window happens exactly where
 * the test asks for it. Writes are checked by reading the link's poll and write fields after a key
 * press or dialog. User messages go through a MessageHook into a list instead of appearing as
 * boxes.
 */
#include "ManualClock.h"
#include "WidgetShot.h"
#include "link/LinkContext.h"
#include "link/ui/MeterStatusTable.h"
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/frmD_Edit.h"
#include "monitor/ui/frmVZ3_AlarmCode.h"
#include "monitor/ui/frmVZ3_Multi.h"
#include "monitor/ui/frmVZ3_SetDT.h"
#include "grid/Grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Values = QList<int>;
using T = MonitoringTable;

/// Four meters 1, 2, 3, 4; meter 3 never answered.
struct Line {
    // Tests move this clock by hand, and the checks after each advance show that advancing it is
    // what makes the window refresh.
    ManualClock clock;
    LinkContext link;
    // Texts passed to the hook returned by hook(), in the order they arrive.
    QStringList messages;
    Line()
    {
        // Meters use addresses 1 to 4. Responding is set per roster position after setRoster, so
        // the third entry, meter 3, counts as not answering.
        MeterRoster roster;
        for (int a : {1, 2, 3, 4})
            roster.add(a, {});
        link.tables.setRoster(roster);
        link.tables.roster.Responding = {true, true, false, true};
        MonitoringTable& m = link.tables.monitoring;
        // One list of (column, text) pairs per monitoring row 1..4; the empty third list leaves
        // meter 3's row blank.
        const QList<QList<std::pair<int, QString>>> rows{
            {{T::ColInp, "3"},
             {T::ColNpv, "1234"},
             {T::ColNsv, "1500"},
             {T::ColMvout, "455"},
             {T::ColPidno, "1"},
             {T::ColAlmsts, "1"},
             {T::ColComsts, "OK"},
             {T::ColText, "1"},
             {T::ColSpd, "50"}},
            {{T::ColInp, "30"},
             {T::ColDpp, "2"},
             {T::ColNpv, "4012"},
             {T::ColAlmsts, "3"},
             {T::ColErrsts, "256"},
             {T::ColModsts, "256"},
             {T::ColComsts, "OK"},
             {T::ColSpd, "120"}},
            {},
            {{T::ColInp, "7"}, {T::ColNpv, "612"}, {T::ColComsts, "NG"}, {T::ColErrsts, "1"}, {T::ColSpd, "24"}},
        };
        // Monitoring rows are numbered from 1, so row r reads rows[r - 1].
        for (int r = 1; r <= rows.size(); ++r)
            for (const auto& [c, v] : rows[r - 1])
                m.setCell(r, c, v);
        // Link state and model take zero-based meter indices, hence r - 1. Meter 4 is NG, and
        // meter 3 gets neither a state nor a model.
        for (int r : {1, 2, 4})
            link.tables.meters.setLinkState(r - 1, r == 4 ? LinkState::Ng : LinkState::Ok);
        for (int r : {1, 2, 4})
            link.tables.meters.setModel(r - 1, QStringLiteral("VZ3-105"));
    }
    MessageHook hook()
    {
        // The lambda captures this, so the hook must not outlive its Line; each test keeps both in
        // one scope.
        return [this](QWidget*, const QString& text) { messages << text; };
    }
};

} // namespace

class tst_MonitorWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void multiMonitoringColoursAndTexts()
    {
        Line line;
        frmVZ3_Multi w(line.link, line.clock, line.hook());
        Grid* g = w.grid();
        QCOMPARE(g->columnCount(), 28);
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(g->headerText(11, 0), QStringLiteral("ERROR"));
        QCOMPARE(g->headerText(28, 1), QStringLiteral("SPEED"));
        for (int c : {2, 10, 16, 21})
            QVERIFY(g->isColumnHidden(c));
        QVERIFY(!g->isColumnHidden(22));
        // Load: number, model and state, before any refresh.
        QCOMPARE(g->text(1, 2), QStringLiteral("2"));
        QCOMPARE(g->text(3, 4), QStringLiteral("NG"));
        QCOMPARE(g->cellBackground(3, 4), MeterStatusTable::kNgColour);
        QCOMPARE(g->text(4, 1), QString());

        QVERIFY(w.refreshRunning());
        // Advancing one second runs a refresh. For meter 1, 1234 shows as 123.4 and 1500 as 150.0;
        // for meter 2, whose DPP is 2, 4012 shows as 40.12; for meter 4, 612 stays 612.
        line.clock.advance(1000);
        QVERIFY(w.refreshRunning());
        QCOMPARE(g->text(4, 1), QStringLiteral("123.4"));
        QCOMPARE(g->text(5, 1), QStringLiteral("150.0"));
        QCOMPARE(g->text(6, 1), QStringLiteral("45.5"));
        QCOMPARE(g->text(4, 2), QStringLiteral("40.12"));
        QCOMPARE(g->text(4, 4), QStringLiteral("612"));
        // Bits: red when set, else the row's stripe (odd white, even light green).
        QCOMPARE(g->cellBackground(8, 1), frmVZ3_Multi::kBitSet);
        QCOMPARE(g->cellBackground(9, 1), frmVZ3_Multi::kOddRow);
        // ALMSTS 1 marks only column 8 and ALMSTS 3 marks columns 8 and 9, so column 8 follows bit
        // 0 and column 9 bit 1. Meter 4's ERRSTS 1 shows that column 11 follows ERRSTS bit 0.
        QCOMPARE(g->cellBackground(8, 2), frmVZ3_Multi::kBitSet);
        QCOMPARE(g->cellBackground(9, 2), frmVZ3_Multi::kBitSet);
        QCOMPARE(g->cellBackground(11, 2), frmVZ3_Multi::kEvenRow);
        QCOMPARE(g->cellBackground(15, 2), frmVZ3_Multi::kBitSet); // ERRSTS 256: AT ERR only
        QCOMPARE(g->cellBackground(11, 4), frmVZ3_Multi::kBitSet);
        QCOMPARE(g->text(4, 3), QString()); // absent meter: untouched
        // Button faces: PRINT from MODSTS bit 8, TEXT from its register.
        const QColor face = QApplication::palette().color(QPalette::Button);
        // Meter 2's MODSTS 256 colours its PRINT face. Meter 1 has no MODSTS and keeps the
        // palette's button colour, while its TEXT register of 1 colours column 24.
        QCOMPARE(g->buttonFace(23, 2), frmVZ3_Multi::kBitSet);
        QCOMPARE(g->buttonFace(23, 1), face);
        QCOMPARE(g->buttonFace(24, 1), frmVZ3_Multi::kBitSet);
        // The speed cell carries kSpeedNote only for a present meter; meter 3's row gets neither
        // text nor note.
        QCOMPARE(g->text(28, 2), QStringLiteral("120"));
        QCOMPARE(g->note(28, 2), frmVZ3_Multi::kSpeedNote);
        QCOMPARE(g->note(28, 3), QString());
        shot(w, QStringLiteral("frmVZ3_Multi"));

        // The state column's colour follows its text at every refresh, both ways.
        line.link.tables.monitoring.setCell(4, T::ColComsts, QStringLiteral("OK"));
        // The change to OK on meter 4 shows at the next refresh as kOkColour with black text.
        // Meter 1 going NG then gets kNgColour with white text.
        line.clock.advance(1000);
        QCOMPARE(g->text(3, 4), QStringLiteral("OK"));
        QCOMPARE(g->cellBackground(3, 4), MeterStatusTable::kOkColour);
        QCOMPARE(g->cellForeground(3, 4), QColor(Qt::black));
        line.link.tables.monitoring.setCell(1, T::ColComsts, QStringLiteral("NG"));
        line.clock.advance(1000);
        QCOMPARE(g->text(3, 1), QStringLiteral("NG"));
        QCOMPARE(g->cellBackground(3, 1), MeterStatusTable::kNgColour);
        QCOMPARE(g->cellForeground(3, 1), QColor(Qt::white));
        shot(w, QStringLiteral("frmVZ3_Multi_states"));
        // Rejecting the window must also stop the refresh timer.
        w.reject();
        QVERIFY(!w.refreshRunning());
    }

    void printerButtonsWriteToTheirRowsMeter()
    {
        Line line;
        frmVZ3_Multi w(line.link, line.clock, line.hook());
        // pressKey(column, row) places a write for that row's meter, with PendingCode
        // kWriteOtherMeter. For TEXT, the value is the current register inverted.
        w.pressKey(24, 1); // TEXT is 1 on meter 1: toggles to 0
        QCOMPARE(line.link.poll.PendingCode, RequestCode::kWriteOtherMeter);
        QCOMPARE(line.link.write.Addresses, Values{502});
        QCOMPARE(line.link.write.Values, Values{0});
        QCOMPARE(line.link.write.Meter, 1);
        // Once the register reads 0, the same key writes 1.
        line.link.tables.monitoring.setCell(1, T::ColText, QStringLiteral("0"));
        w.pressKey(24, 1);
        QCOMPARE(line.link.write.Values, Values{1});
        w.pressKey(26, 4); // FEED always 1
        QCOMPARE(line.link.write.Addresses, Values{504});
        QCOMPARE(line.link.write.Values, Values{1});
        QCOMPARE(line.link.write.Meter, 4);
        w.pressKey(27, 2);
        QCOMPARE(line.link.write.Addresses, Values{505});
        QCOMPARE(line.link.write.Values, Values{1});
        QCOMPARE(line.link.write.Meter, 2);
    }

    void speedCellOpensTheValueEditForPresentMetersOnly()
    {
        Line line;
        frmVZ3_Multi w(line.link, line.clock, line.hook());
        // One refresh first, so the speed cells hold each meter's value before any click.
        line.clock.advance(1000);
        int opened = 0;
        QString caption, old;
        // The runner replaces the dialog's modal run. It records the title and old value, enters
        // 5, clicks OK, and returns the dialog's result to the window.
        w.setDialogRunner([&](QDialog& d) {
            ++opened;
            auto& edit = static_cast<frmD_Edit&>(d);
            caption = edit.windowTitle();
            old = edit.oldValue();
            edit.entry()->setText(QStringLiteral("5"));
            edit.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            shot(edit, QStringLiteral("frmD_Edit"));
            return edit.result();
        });
        // Meter 3 never answered, so clicking its speed opens nothing and leaves PendingCode at 0.
        w.clickSpeed(3);
        QCOMPARE(opened, 0);
        QCOMPARE(line.link.poll.PendingCode, 0);
        // Pointing the poll target at meter 1 shows that the write still goes to the clicked row's
        // meter.
        line.link.poll.TargetMeter = 1;
        w.clickSpeed(2);
        QCOMPARE(opened, 1);
        QCOMPARE(caption, QStringLiteral("Edit Print Speed"));
        QCOMPARE(old, QStringLiteral("120"));
        QCOMPARE(line.link.poll.PendingCode, RequestCode::kWriteOtherMeter);
        QCOMPARE(line.link.write.Addresses, Values{506});
        QCOMPARE(line.link.write.Values, Values{24});
        QCOMPARE(line.link.write.Meter, 2); // the row's meter, not the selected one
    }

    // frmD_Edit gets a title, old value 50 and meter 9; the hook collects messages instead of
    // showing them.
    void valueEditRefusesAnEmptyEntryAndLimitsTheSpeed()
    {
        QStringList messages;
        frmD_Edit d(QStringLiteral("Edit Print Speed"), QStringLiteral("50"), 9,
                    [&messages](QWidget*, const QString& t) { messages << t; });
        QPushButton* ok = d.findChild<QPushButton*>(QStringLiteral("btnOK"));
        // OK with an empty entry gives the message "Input Change Value." and leaves the dialog
        // rejected.
        ok->click();
        QCOMPARE(messages, QStringList{"Input Change Value."});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.entry()->setText(QStringLiteral("1000"));
        // confirmEntry caps 1000 at 900 but leaves 101.5 as typed. The value is rounded to 102
        // only when OK builds the write.
        d.confirmEntry();
        QCOMPARE(d.entry()->text(), QStringLiteral("900"));
        d.entry()->setText(QStringLiteral("101.5"));
        d.confirmEntry();
        QCOMPARE(d.entry()->text(), QStringLiteral("101.5"));
        ok->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.write().values, Values{102});
        QCOMPARE(d.write().meter, 9);
        // Only the empty-entry attempt produced a message; the capped and fractional entries did
        // not.
        QCOMPARE(messages.size(), 1);
    }

    void alarmPickerCodes()
    {
        frmVZ3_AlarmCode picker;
        shot(picker, QStringLiteral("frmVZ3_AlarmCode"));
        // clickCell(2, 3) picks code 8 and accepts the dialog.
        picker.clickCell(2, 3);
        QCOMPARE(picker.chosen(), std::optional<int>(8));
        QCOMPARE(picker.result(), int(QDialog::Accepted));

        frmVZ3_AlarmCode byMouse;
        // The picker is shown first so the picture grid has its laid-out size. The click at 90% of
        // its width and 87.5% of its height then picks code 20.
        byMouse.show();
        QWidget* grid = byMouse.pictureGrid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->width() * 9 / 10, grid->height() * 7 / 8));
        QCOMPARE(byMouse.chosen(), std::optional<int>(20));

        // Each button is tried on a fresh picker: Alarm Off gives code 0 and btnCode21 gives code
        // 21.
        for (const auto& [name, code] : QList<std::pair<const char*, int>>{{"btnAlarmOff", 0}, {"btnCode21", 21}}) {
            frmVZ3_AlarmCode p;
            p.findChild<QPushButton*>(QLatin1String(name))->click();
            QCOMPARE(p.chosen(), std::optional<int>(code));
        }
        frmVZ3_AlarmCode closed;
        // Closing without a pick leaves chosen() empty.
        closed.reject();
        QVERIFY(!closed.chosen());
    }

    void clockDialogSetWithSyncOnAndOff()
    {
        // The clock starts at a fixed time, so pcClock's text is known exactly.
        ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(13, 5, 8)));
        QList<PlacedWrite> placed;
        frmVZ3_SetDT d(clock, [&placed](const PlacedWrite& w) { placed << w; });
        QCOMPARE(d.pcClock(), QStringLiteral("2024-05-01 13:05:08"));
        QVERIFY(!d.syncOn());
        // With sync off and the cells never filled, set() fails and places nothing.
        QVERIFY(!d.set()); // empty cells
        QVERIFY(placed.isEmpty());

        // With sync on, each clock second copies the PC time into the date and time cells.
        d.toggleSync();
        clock.advance(1000);
        QCOMPARE(d.pcClock(), QStringLiteral("2024-05-01 13:05:09"));
        QCOMPARE(d.dateCell(), QStringLiteral("2024-05-01"));
        QCOMPARE(d.timeCell(), QStringLiteral("13:05:09"));
        // btnSet places one kWriteClock write, where addresses 520 to 525 take year, month, day,
        // hour, minute and second in that order.
        d.findChild<QPushButton*>(QStringLiteral("btnSet"))->click();
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed[0].code, RequestCode::kWriteClock);
        QCOMPARE(placed[0].addresses, (Values{520, 521, 522, 523, 524, 525}));
        QCOMPARE(placed[0].values, (Values{2024, 5, 1, 13, 5, 9}));
        shot(d, QStringLiteral("frmVZ3_SetDT"));

        // Off: the cells stay for editing and no longer follow the clock.
        d.toggleSync();
        d.setCells(QStringLiteral("2023-12-31"), QStringLiteral("23:59:58"));
        clock.advance(3000);
        QCOMPARE(d.dateCell(), QStringLiteral("2023-12-31"));
        // Three seconds later the cells still hold the typed values, and set() sends exactly
        // those.
        QVERIFY(d.set());
        QCOMPARE(placed.last().values, (Values{2023, 12, 31, 23, 59, 58}));
        // Month 13 fails to parse, so set() refuses and no third write is placed.
        d.setCells(QStringLiteral("2023-13-01"), QStringLiteral("10:00:00"));
        QVERIFY(!d.set());
        QCOMPARE(placed.size(), 2);
        d.reject();
        // Rejecting the dialog leaves no timer pending on the clock.
        QCOMPARE(clock.msToNextTimer(), -1);
    }

    // Clicking lblSPD swaps the speed label for an entry holding the current speed. Return hides
    // the entry and emits speedEntered with the text as typed, 1000 here, with no cap applied.
    void speedEntryTakesTheLabelsPlace()
    {
        MeterViewPanel view;
        MainViewReading r;
        r.speedText = QStringLiteral("50");
        view.apply(r);
        QSignalSpy entered(&view, &MeterViewPanel::speedEntered);
        QVERIFY(!view.speedEntryShown());
        // The view must be shown for the mouse click to reach the label.
        view.show();
        QTest::mouseClick(view.findChild<QWidget*>(QStringLiteral("lblSPD")), Qt::LeftButton);
        QVERIFY(view.speedEntryShown());
        QCOMPARE(view.speedEntry()->text(), QStringLiteral("50"));
        view.speedEntry()->setText(QStringLiteral("1000"));
        QTest::keyClick(view.speedEntry(), Qt::Key_Return);
        QVERIFY(!view.speedEntryShown());
        QCOMPARE(entered.size(), 1);
        QCOMPARE(entered[0][0].toString(), QStringLiteral("1000"));
        QCOMPARE(view.speedCaption(), QStringLiteral("50")); // the meter's speed until it is read again
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The .moc include compiles the Q_OBJECT
// class declared in this file.
QTEST_MAIN(tst_MonitorWindows)
#include "tst_MonitorWindows.moc"
