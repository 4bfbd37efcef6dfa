/*
 * Builds each viewer dialog on its own and drives it through its test accessors and named child
 * widgets. The dialogs covered are the month calendar, the X-scale dialog, the angle and Y-scale
 * previews, the decimals choice, the line-colour grid and the display-enable table. Where a dialog
 * would open another window, the test passes a function in its place: a date picker for the X
 * scale and a colour picker for line colours. That function records or answers the request, so no
 * second window opens.
 */
#include "chart/Chart.h"
#include "grid/Grid.h"
#include "viewer/ui/frmGV_DispEnable.h"
#include "viewer/ui/frmGV_LineColor.h"
#include "viewer/ui/frmGV_SelectDate.h"
#include "viewer/ui/frmGV_XAngle.h"
#include "viewer/ui/frmGV_XScale.h"
#include "viewer/ui/frmGV_YResolve.h"
#include "viewer/ui/frmGV_YScale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

class tst_GViewDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void calendarOpensOnTheLabelsMonth()
    {
        // Constructed with label text "2023-11-05" and the given date as today.
        frmGV_SelectDate calendar("2023-11-05", QDate(2023, 11, 20));
        // The first timer ticks read the label's date and lay out the month.
        QTRY_COMPARE(calendar.yearBox()->text(), QString("2023"));
        QCOMPARE(calendar.monthBox()->currentText(), QString("11"));
        QTRY_VERIFY(calendar.dayCell(29)->isVisibleTo(&calendar));
        QVERIFY(!calendar.dayCell(30)->isVisibleTo(&calendar));
        // 1 November 2023 was a Wednesday: column 3 of the first row; the 20th is today.
        QCOMPARE(calendar.dayCell(0)->pos(), QPoint(3 * (frmGV_SelectDate::kCellWidth - 1), 0));
        // Today's cell, index 19 (the 20th), gets the light green background; its neighbour does
        // not.
        QCOMPARE(calendar.dayCell(19)->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
        QVERIFY(calendar.dayCell(18)->palette().color(QPalette::Window) != QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(calendar.findChild<QLabel*>("lblCurrDate")->text(), QString("2023-11-20"));
        // clickDay takes the day number itself, not the cell index, so 7 gives "2023-11-07".
        calendar.clickDay(7);
        QCOMPARE(calendar.result(), QString("2023-11-07"));
    }

    void calendarYearScrollAndSixRows()
    {
        // An empty label makes the calendar open on today's month. refreshNow does the timer's
        // work at once.
        frmGV_SelectDate calendar("", QDate(2024, 5, 14));
        calendar.refreshNow();
        QCOMPARE(calendar.yearBox()->text(), QString("2024"));
        QCOMPARE(calendar.monthBox()->currentText(), QString("05"));
        // Index 5 is "06". Since June 2024 starts in the last column, the 30th falls in the sixth
        // row.
        calendar.monthBox()->setCurrentIndex(5); // June 2024 starts on a Saturday
        calendar.refreshNow();
        // Cells overlap by one pixel, so rows are kCellHeight - 1 apart. Row 5 is at 5 *
        // (kCellHeight - 1).
        QCOMPARE(calendar.dayCell(29)->pos().y(), 5 * (frmGV_SelectDate::kCellHeight - 1));
        // The scroll bar rests at 5000. Moving it to 4999 steps the year up by one, and the bar
        // then returns to 5000.
        calendar.yearScroll()->setValue(4999); // the upper arrow
        QCOMPARE(calendar.yearBox()->text(), QString("2025"));
        QCOMPARE(calendar.yearScroll()->value(), 5000);
        calendar.refreshNow();
        calendar.clickDay(30);
        QCOMPARE(calendar.result(), QString("2025-06-30"));
    }

    void xScaleDateLabels()
    {
        QStringList asked;
        // The six range texts give the load start and end, then the selected start and end. The
        // picker answers "2024-05-02" on its first call and an empty string after.
        frmGV_XScale dialog(
            {"2024-05-01 10:00:00", "2024-05-03 18:00:00", "2024-05-01 10:00:00", "2024-05-03 18:00:00", {}, {}},
            [&](const QString& recv, QWidget*) {
                asked << recv;
                return asked.size() == 1 ? QString("2024-05-02") : QString();
            },
            [](QWidget*, const QString&) {});
        QVERIFY(!dialog.isSingleDay());
        dialog.clickDate(0);
        dialog.clickDate(1); // closed without a choice: the label keeps its date
        // The picker is given each label's date, and an empty answer leaves the label as it was.
        QCOMPARE(asked, (QStringList{"2024-05-01", "2024-05-03"}));
        QCOMPARE(dialog.findChild<QLabel*>("lblSelectSDate")->text(), QString("2024-05-02"));
        QCOMPARE(dialog.findChild<QLabel*>("lblSelectEDate")->text(), QString("2024-05-03"));
        dialog.ok();
        // The chosen start date is combined with the start time taken from the range, 10:00:00.
        QCOMPARE(dialog.rangeStart(), QString("2024-05-02 10:00:00"));
    }

    void xScaleSingleDayLocksTheDates()
    {
        int asked = 0;
        // Start and end on the same day lock the date labels: the picker is never called, and the
        // start label turns grey.
        frmGV_XScale dialog(
            {"2024-05-01 10:00:00", "2024-05-01 18:00:00", "", "", {}, {}},
            [&](const QString&, QWidget*) {
                ++asked;
                return QString("2024-06-01");
            },
            [](QWidget*, const QString&) {});
        QVERIFY(dialog.isSingleDay());
        dialog.clickDate(0);
        QCOMPARE(asked, 0);
        auto* start = dialog.findChild<QLabel*>("lblSelectSDate");
        QCOMPARE(start->text(), QString("2024-05-01"));
        QCOMPARE(start->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    }

    void angleAndScalePreviews()
    {
        frmGV_XAngle angle(30);
        QCOMPARE(angle.preview()->xLabelAngle(), 30);
        angle.findChild<QLineEdit*>("txtAngle")->setText("-45");
        QCOMPARE(angle.preview()->xLabelAngle(), -45);
        QCOMPARE(angle.angle(), -45);

        // texts() lists the primary minimum and maximum, then the secondary ones. txtMV_1 is the
        // secondary maximum, and the preview follows it at once.
        frmGV_YScale scale({0, 100}, {12.5, 80});
        QCOMPARE(scale.texts(), (QStringList{"0", "100", "12.5", "80"}));
        scale.findChild<QLineEdit*>("txtMV_1")->setText("60");
        QCOMPARE(scale.preview()->axisMaximum(ChartAxisId::Secondary), 60.0);
        QCOMPARE(scale.preview()->axisMinimum(ChartAxisId::Secondary), 12.5);
    }

    void yResolveButtons()
    {
        frmGV_YResolve two(2);
        QVERIFY(two.findChild<QRadioButton*>("optResolve_2")->isChecked());
        two.findChild<QRadioButton*>("optResolve_0")->setChecked(true);
        QCOMPARE(two.decimals(), 0);
        // Values with no radio button are kept as given.
        for (int odd : {4, 7, -1}) {
            frmGV_YResolve dialog(odd);
            QCOMPARE(dialog.decimals(), odd);
        }
    }

    void lineColorCells()
    {
        SeriesColorTable colors;
        colors.colors = {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::green)};
        QColor answer(0x12, 0x34, 0x56);
        frmGV_LineColor dialog(colors, [&](const QColor&, QWidget*) { return answer; });
        // The grid row is one more than the colour index: row 2 sets colors[1]. Row 0 is the
        // header and changes nothing.
        emit dialog.grid()->cellClicked(2, 1);
        // An invalid colour stands for a cancelled picker and leaves colors[2] unchanged.
        answer = QColor(); // the picker cancelled
        emit dialog.grid()->cellClicked(3, 1);
        emit dialog.grid()->cellClicked(0, 1); // the row header is not a colour
        QCOMPARE(dialog.colors().colors[1], QColor(0x12, 0x34, 0x56));
        QCOMPARE(dialog.colors().colors[2], QColor(Qt::green));
        QCOMPARE(dialog.colors().colors[0], QColor(Qt::blue));
    }

    void displayEnableKeepsTheRowSwitch()
    {
        // Column 1 of the grid is hidden. The edit at grid row 3 lands in the third entry of the
        // table row, and the first entry keeps its "0".
        DisplayEnableTable t;
        t.rows = {{"0", "1", "0", "1"}};
        frmGV_DispEnable dialog(t);
        QVERIFY(dialog.grid()->isColumnHidden(1));
        dialog.grid()->setText(3, 1, "1");
        QCOMPARE(dialog.table().rows[0], (std::array<QString, 4>{"0", "1", "1", "1"}));
    }
};

QTEST_MAIN(tst_GViewDialogs)
#include "tst_GViewDialogs.moc"
