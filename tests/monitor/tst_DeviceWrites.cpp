/*
 * Checks the helpers that turn user input into device writes. They cover printer keys, print
 * speed, the clock and the alarm picture grid, plus placeWrite, which copies a PlacedWrite into
 * the poll state and the pending WriteRequest. Each write helper returns a PlacedWrite carrying
 * the request code, the register addresses, the values and, when given, the meter.
 * readMultiMonitorRow is also checked: it reads one meter's row of the monitoring table into texts
 * and flags, using that meter's own decimals and status bits.
 */
#include "link/MonitoringTable.h"
#include "protocol/RequestCode.h"
#include "link/WriteHandOff.h"
#include "monitor/AlarmTypes.h"
#include "monitor/ClockSetting.h"
#include "monitor/MultiMonitorRow.h"
#include "monitor/PrinterKeys.h"

#include <QTest>

using Values = QList<int>;

class tst_DeviceWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printerKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("value");
        // The value sent depends on the key and its current state: Print and Feed send 1 in every
        // row, Text on 3 sends 0, and a current 0 or -1 sends 1.
        QTest::newRow("Print") << int(PrinterKeys::Print) << 1 << 1;
        QTest::newRow("Feed on 0") << int(PrinterKeys::Feed) << 0 << 1;
        QTest::newRow("Feed on 1") << int(PrinterKeys::Feed) << 1 << 1;
        QTest::newRow("Text on 3") << int(PrinterKeys::Text) << 3 << 0;
        QTest::newRow("Text on 0") << int(PrinterKeys::Text) << 0 << 1;
        QTest::newRow("List never read") << int(PrinterKeys::List) << 0 << 1;
        QTest::newRow("Zoom on -1") << int(PrinterKeys::Zoom) << -1 << 1;
    }
    void printerKeys()
    {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(int, value);
        // Without a meter, the write uses kWritePrinterKey at register 501 plus the key number.
        const PlacedWrite selected = PrinterKeys::keyWrite(key, current);
        QCOMPARE(selected.code, RequestCode::kWritePrinterKey);
        QCOMPARE(selected.addresses, Values{501 + key});
        QCOMPARE(selected.values, Values{value});
        // Passing a meter switches to kWriteOtherMeter for that meter and keeps the same value.
        const PlacedWrite row = PrinterKeys::keyWrite(key, current, 7);
        QCOMPARE(row.code, RequestCode::kWriteOtherMeter);
        QCOMPARE(row.meter, 7);
        QCOMPARE(row.values, Values{value});
    }

    void printSpeedLimits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("confirmed");
        // Speeds are held within 24 to 900 before sending: 10 and 23.9 send 24, while 900.4 and
        // 1000 send 900.
        QTest::newRow("10") << "10" << 24 << "24";
        QTest::newRow("23.9") << "23.9" << 24 << "24";
        QTest::newRow("24") << "24" << 24 << "24";
        QTest::newRow("900") << "900" << 900 << "900";
        QTest::newRow("900.4") << "900.4" << 900 << "900";
        QTest::newRow("1000") << "1000" << 900 << "900";
        // Halves round to even, so 100.5 sends 100 and 101.5 sends 102, yet the confirmed text
        // stays as typed because it was within the limits.
        QTest::newRow("100.5 to even") << "100.5" << 100 << "100.5";
        QTest::newRow("101.5 to even") << "101.5" << 102 << "101.5";
        // Text with no number sends the lower limit, while leading blanks and trailing text around
        // a number are accepted.
        QTest::newRow("no number") << "abc" << 24 << "24";
        QTest::newRow("blank then number") << "  60 mm" << 60 << "  60 mm";
    }
    void printSpeedLimits()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        QFETCH(QString, confirmed);
        const PlacedWrite w = PrinterKeys::speedWrite(typed);
        QCOMPARE(w.addresses, Values{506});
        QCOMPARE(w.values, Values{sent});
        // limitedSpeedText returns the typed text unless it had to be limited, and in that case it
        // returns the limit itself.
        QCOMPARE(PrinterKeys::limitedSpeedText(typed), confirmed);
    }

    void placingAWriteFillsTheHandOffForItsCode()
    {
        PollState poll;
        WriteRequest request;
        request.Addresses = {1, 2, 3};
        request.FollowUpValues = {9, 9};
        // The speed write for meter 12 sets the other-meter code and replaces Addresses, Values
        // and Meter, while FollowUpValues keeps its earlier {9, 9}.
        placeWrite(poll, request, PrinterKeys::speedWrite("50", 12));
        QCOMPARE(poll.PendingCode, RequestCode::kWriteOtherMeter);
        QCOMPARE(request.Addresses, Values{506});
        QCOMPARE(request.Values, Values{50});
        QCOMPARE(request.Meter, 12);
        QCOMPARE(request.FollowUpValues, (Values{9, 9}));
        // A fixed-list write leaves the addresses to the scheduler and the meter as it was.
        placeWrite(poll, request, PlacedWrite{RequestCode::kWriteAutoTuning, {1, 4}, {}, {}, 0});
        QCOMPARE(poll.PendingCode, RequestCode::kWriteAutoTuning);
        // The value list given in the PlacedWrite ends up in Values, and Meter is still 12
        // afterwards.
        QCOMPARE(request.Values, (Values{1, 4}));
        QCOMPARE(request.Meter, 12);
    }

    void multiMonitorRowsWithTheirOwnDecimalsAndBits()
    {
        MonitoringTable t;
        t.addRow(1);
        t.addRow(2);
        using T = MonitoringTable;
        const auto fill = [&t](int row, const QList<std::pair<int, QString>>& cells) {
            for (const auto& [c, v] : cells)
                t.setCell(row, c, v);
        };
        // In row 1, input type 3 gives one decimal, ERRSTS 256 is bit 8 (the AT error), and the
        // Text cell of 1 and Zoom cell of 2 both count as on.
        fill(1,
             {{T::ColInp, "3"},
              {T::ColNpv, "1234"},
              {T::ColNsv, "1500"},
              {T::ColMvout, "455"},
              {T::ColPidno, "2"},
              {T::ColAlmsts, "3"},
              {T::ColErrsts, "256"},
              {T::ColModsts, "256"},
              {T::ColComsts, "OK"},
              {T::ColText, "1"},
              {T::ColZoom, "2"},
              {T::ColSpd, "50"}});
        // In row 2, input type 30 with DP-P 2 gives two decimals, ERRSTS 15 sets the four input
        // errors, and COMSTS is never set.
        fill(2,
             {{T::ColInp, "30"},
              {T::ColDpp, "2"},
              {T::ColNpv, "-150"},
              {T::ColModsts, QString::number(0x2305)},
              {T::ColErrsts, "15"},
              {T::ColList, "1"}});
        const MultiMonitorRow a = readMultiMonitorRow(t.meters(), 1);
        // 1234 with one decimal reads 123.4, NSV 1500 reads 150.0, and MVOUT 455 reads 45.5.
        QCOMPARE(a.pv, QStringLiteral("123.4"));
        QCOMPARE(a.sv, QStringLiteral("150.0"));
        QCOMPARE(a.mv, QStringLiteral("45.5"));
        QCOMPARE(a.pidNo, QStringLiteral("2"));
        QCOMPARE(a.comState, QStringLiteral("OK"));
        QCOMPARE(a.alarms, (std::array<bool, 3>{true, true, false}));
        QCOMPARE(a.errors, (std::array<bool, 5>{false, false, false, false, true}));
        QCOMPARE(a.keys, (std::array<bool, 5>{true, true, false, false, true}));
        QCOMPARE(a.speed, QStringLiteral("50"));

        const MultiMonitorRow b = readMultiMonitorRow(t.meters(), 2);
        QCOMPARE(b.pv, QStringLiteral("-1.50"));
        QCOMPARE(b.mv, QStringLiteral("0.0"));
        // A COMSTS cell that was never set reads as an empty text.
        QCOMPARE(b.comState, QString());
        QCOMPARE(b.errors, (std::array<bool, 5>{true, true, true, true, false}));
        // 0x2305: bits 0 (AT), 2 (JC), 8 (RUN), 9 (PROG), 13 (WAIT); AUT/MAN has no bit.
        QCOMPARE(b.modes, (std::array<bool, 7>{false, true, false, true, true, true, true}));
        QCOMPARE(b.keys, (std::array<bool, 5>{true, false, true, false, false}));

        using namespace MultiMonitorColumns;
        // Column 23 is register 501 and column 27 is register 505.
        QCOMPARE(keyRegister(23), 501);
        QCOMPARE(keyRegister(27), 505);
        QList<int> hiddenColumns;
        for (int c = 1; c <= kCount; ++c)
            if (hidden(c))
                hiddenColumns << c;
        // Columns count from 1 up to kCount, and exactly these eight report hidden().
        QCOMPARE(hiddenColumns, (QList<int>{2, 10, 16, 17, 18, 19, 20, 21}));
    }

    void clockCells_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<Values>("values"); // empty: nothing sent
        // Clock writes go to registers 520 to 525, year through second, and carry the six numbers
        // parsed from the date and time cells.
        QTest::newRow("sync text") << "2024-05-01"
                                   << "13:05:09" << Values{2024, 5, 1, 13, 5, 9};
        QTest::newRow("edited") << "2023-12-31"
                                << "23:59:58" << Values{2023, 12, 31, 23, 59, 58};
        // Slashes, unpadded fields and a missing seconds field are accepted, with the seconds
        // taken as 0.
        QTest::newRow("slashes, no seconds") << "2024/2/29"
                                             << "7:30" << Values{2024, 2, 29, 7, 30, 0};
        QTest::newRow("empty") << ""
                               << "" << Values{};
        // A missing part, an impossible date such as 31 February, hour 24 or plain words all give
        // no write.
        QTest::newRow("no time") << "2024-05-01"
                                 << "" << Values{};
        QTest::newRow("31 February") << "2023-02-31"
                                     << "10:00:00" << Values{};
        QTest::newRow("hour 24") << "2023-02-01"
                                 << "24:00:00" << Values{};
        QTest::newRow("words") << "today"
                               << "now" << Values{};
    }
    void clockCells()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(Values, values);
        const std::optional<PlacedWrite> w = ClockSetting::clockWrite(date, time);
        // An empty expected list stands for no write, so has_value must match it.
        QCOMPARE(w.has_value(), !values.isEmpty());
        if (!w)
            return;
        QCOMPARE(w->code, RequestCode::kWriteClock);
        QCOMPARE(w->addresses, (Values{520, 521, 522, 523, 524, 525}));
        QCOMPARE(w->values, values);
    }

    void alarmCodesOfThePictureGrid()
    {
        // Cells are numbered row by row from 1: (2, 3) is 8, coming after five cells in row 1 and
        // three in row 2.
        QCOMPARE(AlarmTypes::codeOfCell(2, 3), 8);
        QCOMPARE(AlarmTypes::codeOfCell(1, 1), 1);
        QCOMPARE(AlarmTypes::codeOfCell(4, 5), 20);
        QCOMPARE(AlarmTypes::types().size(), AlarmTypes::kRows * AlarmTypes::kColumns);
        // types() holds one entry per grid cell, in code order starting at 1.
        for (int i = 0; i < AlarmTypes::types().size(); ++i)
            QCOMPARE(AlarmTypes::types()[i].code, i + 1);
    }
};

QTEST_GUILESS_MAIN(tst_DeviceWrites)
#include "tst_DeviceWrites.moc"
