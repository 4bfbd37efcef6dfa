/*
 * Checks the time helpers behind the X-scale window. TimeStamp turns "YYYY-MM-DD HH:MM:SS" text
 * into a count of seconds and back. XScaleCheck validates a typed start and end against the file's
 * first and last time. CalendarMonth lays out one month as week rows and weekday columns, with
 * colours and a today mark.
 */
#include "viewer/CalendarMonth.h"
#include "viewer/TimeStamp.h"
#include "viewer/XScaleCheck.h"

#include <QTest>

namespace {
// The parse result is dereferenced without a check, so at is only called with well-formed stamps.
qint64 at(const char* text)
{
    return *TimeStamp::parse(std::string_view(text));
}
} // namespace

class tst_TimeWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the exact form is accepted: a year 0001 to 9999, two-digit fields and one space, with
    // no other characters. Gregorian leap rules apply, so 1900-02-29 fails and 2000-02-29 passes.
    void timeStamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "2024-05-01 13:05:09" << true;
        QTest::newRow("first day") << "0001-01-01 00:00:00" << true;
        QTest::newRow("last second") << "9999-12-31 23:59:59" << true;
        QTest::newRow("leap day") << "2024-02-29 00:00:00" << true;
        QTest::newRow("1900 no leap day") << "1900-02-29 00:00:00" << false;
        QTest::newRow("2000 leap day") << "2000-02-29 12:00:00" << true;
        QTest::newRow("hour 24") << "2024-05-01 24:00:00" << false;
        QTest::newRow("year 0") << "0000-05-01 10:00:00" << false;
        QTest::newRow("short time") << "2024-05-01 7:00:00" << false;
        QTest::newRow("blank before") << " 2024-05-01 10:00:00" << false;
        QTest::newRow("T between") << "2024-05-01T10:00:00" << false;
    }
    void timeStamps()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto seconds = TimeStamp::parse(QStringView(text));
        QCOMPARE(seconds.has_value(), valid);
        if (valid)
            QCOMPARE(TimeStamp::toText(*seconds), text);
    }

    // Differences of seconds equal the real time between stamps: 10 across midnight, two days
    // across 29 February 2024, and 366 days through the leap year 2000.
    void secondsAreTimeOrder()
    {
        QCOMPARE(at("2024-05-02 00:00:00") - at("2024-05-01 23:59:50"), 10);
        QCOMPARE(at("2024-03-01 00:00:00") - at("2024-02-28 00:00:00"), 2 * 86400);
        QCOMPARE(at("2001-01-01 00:00:00") - at("2000-01-01 00:00:00"), 366 * 86400);
    }

    // The allowed window is 2024-05-01 10:00:00 to 2024-05-03 18:30:00. Empty dates report without
    // a focus. A time that is not eight characters or not valid, or a start date that does not
    // parse, reports with focus on that time field. Ends one second outside report Range Over, and
    // an end before the start is not checked and passes.
    void checks_data()
    {
        QTest::addColumn<QStringList>("entry"); // start date, start time, end date, end time
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        using F = XScaleCheck::Focus;
        QTest::newRow("whole file") << QStringList{"2024-05-01", "10:00:00", "2024-05-03", "18:30:00"} << ""
                                    << int(F::None);
        QTest::newRow("no start date") << QStringList{"", "10:00:00", "2024-05-03", "18:30:00"} << "Select Start Date."
                                       << int(F::None);
        QTest::newRow("7-character start time") << QStringList{"2024-05-01", "9:00:00", "2024-05-03", "18:30:00"}
                                                << "Input Start Time." << int(F::StartTime);
        QTest::newRow("start time not a time") << QStringList{"2024-05-01", "25:61:00", "2024-05-03", "18:30:00"}
                                               << "Input Start Time." << int(F::StartTime);
        QTest::newRow("start date not a date") << QStringList{"12345-05-01", "10:00:00", "2024-05-03", "18:30:00"}
                                               << "Input Start Time." << int(F::StartTime);
        QTest::newRow("no end date") << QStringList{"2024-05-01", "10:00:00", "", ""} << "Select End Date."
                                     << int(F::None);
        QTest::newRow("short end time") << QStringList{"2024-05-01", "10:00:00", "2024-05-03", "18:30"}
                                        << "Input End Time." << int(F::EndTime);
        QTest::newRow("start a second early") << QStringList{"2024-05-01", "09:59:59", "2024-05-03", "18:30:00"}
                                              << "Range Over(Start Date/Time)" << int(F::None);
        QTest::newRow("end a second late") << QStringList{"2024-05-01", "10:00:00", "2024-05-03", "18:30:01"}
                                           << "Range Over(End Date/Time)" << int(F::None);
        QTest::newRow("start after end passes")
            << QStringList{"2024-05-03", "10:00:00", "2024-05-01", "11:00:00"} << "" << int(F::None);
    }
    void checks()
    {
        QFETCH(QStringList, entry);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const XScaleCheck::Verdict v = XScaleCheck::check({entry[0], entry[1], entry[2], entry[3]},
                                                          at("2024-05-01 10:00:00"), at("2024-05-03 18:30:00"));
        QCOMPARE(v.message, message);
        QCOMPARE(int(v.focus), focus);
        if (v.passed()) {
            // On a pass each range text is its date and time joined by one space.
            QCOMPARE(v.rangeStart, entry[0] + ' ' + entry[1]);
            QCOMPARE(v.rangeEnd, entry[2] + ' ' + entry[3]);
        }
    }

    // Two times on the same date are one day; 23:59:59 and the next midnight are not, and two
    // empty texts are never a single day.
    void singleDay()
    {
        QVERIFY(XScaleCheck::isSingleDay("2024-05-01 00:00:00", "2024-05-01 23:59:59"));
        QVERIFY(!XScaleCheck::isSingleDay("2024-05-01 23:59:59", "2024-05-02 00:00:00"));
        QVERIFY(!XScaleCheck::isSingleDay("", ""));
    }

    // firstWeekday counts from Sunday as 0, so June 2024, starting on a Saturday, gives 6. rows is
    // the ceiling of (firstWeekday + days) / 7: (6 + 30) needs 6 rows and (0 + 28) needs 4. Month
    // 13 or year 0 gives all zeros.
    void months_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("rows");
        QTest::newRow("February 1900") << 1900 << 2 << 28 << 4 << 5;
        QTest::newRow("February 2000") << 2000 << 2 << 29 << 2 << 5;
        QTest::newRow("February 2024") << 2024 << 2 << 29 << 4 << 5;
        QTest::newRow("starts on Saturday: six rows") << 2024 << 6 << 30 << 6 << 6;
        QTest::newRow("February 2015 fills four rows") << 2015 << 2 << 28 << 0 << 4;
        QTest::newRow("November 2023") << 2023 << 11 << 30 << 3 << 5;
        QTest::newRow("month 13") << 2024 << 13 << 0 << 0 << 0;
        QTest::newRow("year 0") << 0 << 1 << 0 << 0 << 0;
    }
    void months()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QFETCH(int, firstWeekday);
        QFETCH(int, rows);
        // The third argument is today's date, and cells has 31 entries whatever the month's
        // length.
        const auto l = CalendarMonth::monthLayout(year, month, QDate(2024, 6, 15));
        QCOMPARE(l.days, days);
        QCOMPARE(l.firstWeekday, firstWeekday);
        QCOMPARE(l.rows, rows);
        // Day d (0-based) sits at column (firstWeekday + d) % 7 and row (firstWeekday + d) / 7,
        // and columns 0 and 6 take the Sunday and Saturday colours. Only 15 June 2024 (d = 14) is
        // marked today, and when days is 0 no cell is visible and the placement checks are
        // skipped.
        for (int d = 0; d < 31; ++d) {
            const auto& c = l.cells[std::size_t(d)];
            QCOMPARE(c.visible, d < days);
            if (days == 0)
                continue;
            QCOMPARE(c.column, (firstWeekday + d) % 7);
            QCOMPARE(c.row, (firstWeekday + d) / 7);
            QCOMPARE(c.color,
                     c.column == 0       ? CalendarMonth::DayColor::Sunday
                         : c.column == 6 ? CalendarMonth::DayColor::Saturday
                                         : CalendarMonth::DayColor::Normal);
            QCOMPARE(c.today, year == 2024 && month == 6 && d == 14);
        }
    }

    // A value of 4999 steps the year forward by one and 5001 steps it back by one. dateText pads
    // month and day to two digits and keeps the year text as given.
    void yearScrollAndResult()
    {
        QCOMPARE(CalendarMonth::scrolledYear(2024, 4999), 2025);
        QCOMPARE(CalendarMonth::scrolledYear(2024, 5001), 2023);
        QCOMPARE(CalendarMonth::dateText("2023", 11, 5), QString("2023-11-05"));
        QCOMPARE(CalendarMonth::dateText("99", 1, 31), QString("99-01-31"));
    }
};

QTEST_GUILESS_MAIN(tst_TimeWindow)
#include "tst_TimeWindow.moc"
