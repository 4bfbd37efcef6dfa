/*
 * Checks readMainView, which builds the main view's texts and lamps for one selected meter
 * address. It reads the monitoring table's MeterData and the printer registers held in a
 * ParameterMap. It also checks MainViewReader, which reads again only when one of those inputs
 * changed. tableWith puts a row for address 99 first, so the reader must pick its row by address.
 * Printer keys and speed come from the ParameterMap whether or not the meter has a row.
 */
#include "link/MonitoringTable.h"
#include "meters/ParameterMap.h"
#include "monitor/MainViewReader.h"
#include "monitor/MainViewReading.h"

#include <QTest>
#include <functional>

using T = MonitoringTable;

namespace {

struct RowValues {
    // All fields start at 0, and tableWith writes every one of them, so zeros become real cell
    // values rather than empty cells.
    int inp = 0, unit = 0, dpp = 0, npv = 0, nsv = 0, mvout = 0, almsts = 0, errsts = 0, modsts = 0, svno = 0;
};

MonitoringTable tableWith(int address, const RowValues& v)
{
    MonitoringTable t;
    // Row 1 belongs to another meter and stays empty, while only row 2, holding the requested
    // address, gets the values.
    t.addRow(99);
    t.addRow(address);
    const QList<QPair<int, int>> cells{{T::ColInp, v.inp},       {T::ColUnit, v.unit},     {T::ColDpp, v.dpp},
                                       {T::ColNpv, v.npv},       {T::ColNsv, v.nsv},       {T::ColMvout, v.mvout},
                                       {T::ColAlmsts, v.almsts}, {T::ColErrsts, v.errsts}, {T::ColModsts, v.modsts},
                                       {T::ColSvno, v.svno}};
    for (const auto& [column, value] : cells)
        t.setCell(2, column, QString::number(value));
    return t;
}

} // namespace

/// The data behind the main view: a second meter (row 1), the selected meter 7 (row 2) and its
/// printer registers.
struct ViewData {
    MonitoringTable table;
    ParameterMap parameters;
    int target = 7;
};
using Change = std::function<void(ViewData&)>;

// Both types need metatype registration before they can serve as QTest data columns.
Q_DECLARE_METATYPE(RowValues)
Q_DECLARE_METATYPE(Change)

class tst_MainViewReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<RowValues>("row");
        QTest::addColumn<QString>("pv");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<QString>("mv");
        RowValues v;
        v = {};
        v.inp = 3;
        v.npv = 1234;
        // Input type 3 with unit 0 shows one decimal and ℃. Unit 1 with the same input drops the
        // decimal, while input type 20 with unit 1 keeps it.
        QTest::newRow("celsius one decimal") << v << "123.4"
                                             << "℃"
                                             << "0.0";
        v = {};
        v.inp = 3;
        v.unit = 1;
        v.npv = 1234;
        QTest::newRow("fahrenheit whole") << v << "1234"
                                          << "℉"
                                          << "0.0";
        v = {};
        v.inp = 20;
        v.unit = 1;
        v.npv = 1234;
        QTest::newRow("fahrenheit inp 20") << v << "123.4"
                                           << "℉"
                                           << "0.0";
        v = {};
        v.inp = 30;
        v.dpp = 2;
        v.npv = -150;
        // Input 30 reads in volts and 31 in millivolts, with DP-P setting their decimals: -150
        // with two decimals is -1.50, and 5 with three is 0.005.
        QTest::newRow("volt") << v << "-1.50"
                              << "V"
                              << "0.0";
        v = {};
        v.inp = 31;
        v.dpp = 3;
        v.npv = 5;
        QTest::newRow("millivolt") << v << "0.005"
                                   << "㎷"
                                   << "0.0";
        v = {};
        v.inp = 7;
        v.npv = 250;
        QTest::newRow("whole degrees") << v << "250"
                                       << "℃"
                                       << "0.0";
        v = {};
        v.inp = 5;
        v.unit = 2;
        v.npv = 250;
        // Unit 2 leaves the unit text empty, and input type 0 reads as whole millivolts.
        QTest::newRow("odd unit keeps the unit") << v << "250"
                                                 << ""
                                                 << "0.0";
        v = {};
        v.inp = 0;
        v.npv = 250;
        QTest::newRow("inp 0 is millivolt") << v << "250"
                                            << "㎷"
                                            << "0.0";
        v = {};
        v.inp = 7;
        v.mvout = 1000;
        // MVOUT 1000 reads 100.0, with one decimal like every MV here.
        QTest::newRow("mv 100.0") << v << "0"
                                  << "℃"
                                  << "100.0";
        v = {};
        v.inp = 30;
        v.dpp = 3;
        v.mvout = 355;
        // DP-P 3 makes the PV 0.000, but the MV stays at one decimal, 35.5.
        QTest::newRow("mv one decimal whatever d") << v << "0.000"
                                                   << "V"
                                                   << "35.5";
    }
    void values()
    {
        QFETCH(RowValues, row);
        QFETCH(QString, pv);
        QFETCH(QString, unitText);
        QFETCH(QString, mv);
        // tableWith puts the values at address 7, and readMainView is asked for 7 with no printer
        // registers.
        const MainViewReading r = readMainView(tableWith(7, row).meters(), ParameterMap{}, 7);
        QVERIFY(r.meterFound);
        QCOMPARE(r.pvText, pv);
        QCOMPARE(r.unitText, unitText);
        QCOMPARE(r.mvText, mv);
    }

    void lamps_data()
    {
        QTest::addColumn<RowValues>("row");
        QTest::addColumn<QString>("lit"); // names of the lit lamps and red keys
        RowValues v;
        v = {};
        v.mvout = 1000;
        // OUT needs a positive MV: 1000 lights it, while -5 leaves it dark.
        QTest::newRow("OUT on positive MV") << v << "OUT";
        v = {};
        v.mvout = -5;
        QTest::newRow("negative MV leaves OUT dark") << v << "";
        v = {};
        v.svno = 2;
        QTest::newRow("SV2") << v << "SV2";
        v = {};
        v.svno = 3;
        QTest::newRow("SV3") << v << "SV3";
        v = {};
        v.svno = 4;
        // Only SVNO 2 and 3 have lamps, so 4 lights neither.
        QTest::newRow("SVNO 4 lights none") << v << "";
        v = {};
        v.errsts = 256;
        QTest::newRow("AT ERR only") << v << "ATERR";
        v = {};
        v.errsts = 16;
        // ERRSTS bit 4 has no lamp, whereas bit 8 (256) lights ATERR and bits 0-3 (15) light the
        // four input errors.
        QTest::newRow("bit 4 lights nothing") << v << "";
        v = {};
        v.errsts = 15;
        QTest::newRow("four input errors") << v << "BOUT RJC POVR MOVR";
        v = {};
        v.modsts = 257;
        // MODSTS 257 is bits 0 and 8, which light AT and the Print key.
        QTest::newRow("AT and Print") << v << "AT PRINT";
        v = {};
        v.almsts = 3;
        QTest::newRow("both alarms") << v << "AL1 AL2";
        v = {};
        v.almsts = 4;
        // The main view has only AL1 and AL2, so ALMSTS 4 lights nothing.
        QTest::newRow("alarm 3 not shown") << v << "";
    }
    void lamps()
    {
        QFETCH(RowValues, row);
        QFETCH(QString, lit);
        const MainViewReading r = readMainView(tableWith(7, row).meters(), ParameterMap{}, 7);
        QStringList names;
        const QList<QPair<bool, QString>> all{{r.al1, "AL1"},        {r.al2, "AL2"},         {r.at, "AT"},
                                              {r.sv2, "SV2"},        {r.sv3, "SV3"},         {r.out, "OUT"},
                                              {r.errors[0], "BOUT"}, {r.errors[1], "RJC"},   {r.errors[2], "POVR"},
                                              {r.errors[3], "MOVR"}, {r.errors[4], "ATERR"}, {r.printKey, "PRINT"}};
        for (const auto& [on, name] : all)
            if (on)
                names << name;
        QStringList expected = lit.split(u' ', Qt::SkipEmptyParts);
        // Both lists are sorted, so the order of names in lit does not matter.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(names, expected);
    }

    void printerKeysComeFromTheParameterMapEvenWithoutARow()
    {
        ParameterMap map;
        map.set(502, 1);
        map.set(503, 0);
        map.set(505, 2);
        map.set(506, 50);
        // An empty MeterData with target 3 means there is no meter row, yet the keys and speed
        // still come from registers 502, 503, 505 and 506. Register 505 holding 2 counts as on,
        // and 503 holding 0 as off.
        const MainViewReading r = readMainView(MeterData{}, map, 3);
        QVERIFY(!r.meterFound);
        QVERIFY(r.textKey);
        QVERIFY(!r.listKey);
        QVERIFY(r.zoomKey);
        QCOMPARE(r.speedText, QStringLiteral("50")); // the meter's number, without decimals
    }

    void emptyCellsReadAsZeroAndTheLastMatchingRowDecides()
    {
        MonitoringTable t;
        t.addRow(4);
        t.addRow(4);
        // Row 1 has address 4 and real values, but row 2, also address 4, comes last and decides,
        // even though only its UNIT cell is set.
        t.setCell(1, T::ColInp, QStringLiteral("3"));
        t.setCell(1, T::ColNpv, QStringLiteral("999"));
        t.setCell(2, T::ColUnit, QStringLiteral("5")); // INP empty = 0: millivolt
        const MainViewReading r = readMainView(t.meters(), ParameterMap{}, 4);
        QCOMPARE(r.pvText, QStringLiteral("0"));
        QCOMPARE(r.unitText, QStringLiteral("㎷"));
        QVERIFY(!r.out);
    }
    /// The refresh tick reads again only when an input moved; a missed input would leave the view stale.
    void readerReadsAgainWhenAnInputMoved_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("readAgain");
        // cell edits the selected meter's row 2 and parameter sets a printer register, and each
        // becomes a Change applied after the first read.
        const auto cell = [](int column, const char* text) {
            return Change([=](ViewData& d) { d.table.setCell(2, column, QString::fromLatin1(text)); });
        };
        const auto parameter = [](int reg, int value) {
            return Change([=](ViewData& d) { d.parameters.set(reg, value); });
        };
        QTest::newRow("nothing") << Change([](ViewData&) {}) << false;
        // Row 1 belongs to meter 99, so changing its PV must not trigger a read.
        QTest::newRow("another meter's PV") << Change([](ViewData& d) { d.table.setCell(1, T::ColNpv, "5"); }) << false;
        QTest::newRow("PV") << cell(T::ColNpv, "1235") << true;
        QTest::newRow("SV") << cell(T::ColNsv, "1") << true;
        QTest::newRow("MV") << cell(T::ColMvout, "7") << true;
        QTest::newRow("input type moves the decimals") << cell(T::ColInp, "7") << true;
        QTest::newRow("unit") << cell(T::ColUnit, "1") << true;
        QTest::newRow("alarm") << cell(T::ColAlmsts, "2") << true;
        QTest::newRow("error") << cell(T::ColErrsts, "256") << true;
        QTest::newRow("mode") << cell(T::ColModsts, "256") << true;
        QTest::newRow("set value number") << cell(T::ColSvno, "3") << true;
        QTest::newRow("Text key") << parameter(502, 1) << true;
        QTest::newRow("List key") << parameter(503, 1) << true;
        QTest::newRow("Zoom key") << parameter(505, 1) << true;
        QTest::newRow("print speed") << parameter(506, 120) << true;
        // Changing the target, clearing it to 0 or adding a second row with address 7 each change
        // which row is read, so each must read again.
        QTest::newRow("another meter selected") << Change([](ViewData& d) { d.target = 99; }) << true;
        QTest::newRow("no meter selected") << Change([](ViewData& d) { d.target = 0; }) << true;
        QTest::newRow("second row with the address") << Change([](ViewData& d) { d.table.addRow(7); }) << true;
    }
    void readerReadsAgainWhenAnInputMoved()
    {
        QFETCH(Change, change);
        QFETCH(bool, readAgain);
        RowValues v;
        v.inp = 3;
        v.npv = 1234;
        v.nsv = 2000;
        v.mvout = 355;
        // Meter 7 starts with a nonzero PV, SV and MV, and row 1 with PV 4, so each edit below
        // really changes a value.
        ViewData d{tableWith(7, v), {}, 7};
        d.table.setCell(1, T::ColNpv, QStringLiteral("4"));
        // Print speed starts at 50, so setting it to 120 is a real change.
        d.parameters.set(506, 50);
        MainViewReader reader;
        const auto first = reader.readIfChanged(d.table.meters(), d.parameters, d.target);
        // The first call reads, and its result equals a direct readMainView of the same inputs.
        QVERIFY(first);
        QVERIFY(*first == readMainView(d.table.meters(), d.parameters, d.target));
        // Asking again with nothing changed returns nothing, which shows the reader kept the
        // inputs of its last read.
        QVERIFY(!reader.readIfChanged(d.table.meters(), d.parameters, d.target));

        change(d);
        const auto next = reader.readIfChanged(d.table.meters(), d.parameters, d.target);
        QCOMPARE(bool(next), readAgain);
        // A direct read gives the view that the change really produced, and the reader's answer is
        // checked against it.
        const MainViewReading now = readMainView(d.table.meters(), d.parameters, d.target);
        QCOMPARE(now == *first, !readAgain); // each change shows, or the case proves nothing
        if (next)
            QVERIFY(*next == now);
        // After reading again, the reader has taken in the new inputs, so a further call returns
        // nothing.
        QVERIFY(!reader.readIfChanged(d.table.meters(), d.parameters, d.target));
    }
};

QTEST_GUILESS_MAIN(tst_MainViewReading)
#include "tst_MainViewReading.moc"
