/*
 * Checks ParameterSheet, which turns a ParameterMap into the texts, names and background colours
 * of the parameter grid, and routeParameterClick, which maps a clicked cell to a setup dialog or a
 * hint. ParameterMap::cellOf places each register's value cell, and how a value shows depends on
 * its kind: scaled by the decimals that INP, UNIT and DP-P give, always in tenths, a word from a
 * list, or the plain number. Name cells sit one column left of their value cells, so name(1, 2) is
 * NPV while text(2, 2) holds NPV's value.
 */
#include "meters/ParameterMap.h"
#include "setup/ParameterRouting.h"
#include "setup/ParameterSheet.h"

#include <QTest>
#include <cmath>

namespace {

/// A map with a meter's decimal setup and one register set.
ParameterMap mapWith(int inp, int unit, int dpp, int reg = 0, int value = 0)
{
    // Only 610, 611 and 614 are set besides the one register, so every other cell shows as in an
    // unread map; reg 0 skips the extra register.
    ParameterMap m;
    m.set(610, inp);
    m.set(611, unit);
    m.set(614, dpp);
    if (reg > 0)
        m.set(reg, value);
    return m;
}

} // namespace

class tst_ParameterSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesEachKindOfCell_data()
    {
        QTest::addColumn<int>("inp");
        QTest::addColumn<int>("dpp");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // Decimals from INP/UNIT/DP-P: J in °C has one, B none, an analog input its DP-P.
        QTest::newRow("NPV m=1") << 3 << 0 << 1 << 1234 << "123.4";
        QTest::newRow("NPV m=0") << 7 << 0 << 1 << 1234 << "1234";
        QTest::newRow("NPV m=2") << 30 << 2 << 1 << 1234 << "12.34";
        QTest::newRow("S.SV negative") << 3 << 0 << 4 << -5 << "-0.5";
        // Three decimals pad small values: 5 shows 0.005.
        QTest::newRow("SV3") << 30 << 3 << 303 << 5 << "0.005";
        QTest::newRow("1.RP") << 3 << 0 << 318 << 2505 << "250.5";
        QTest::newRow("2.RP") << 7 << 0 << 328 << 800 << "800";
        QTest::newRow("AL-2") << 3 << 0 << 417 << 500 << "50.0";
        QTest::newRow("HYS") << 3 << 0 << 604 << 5 << "0.5";
        QTest::newRow("BIAS") << 3 << 0 << 618 << -15 << "-1.5";
        QTest::newRow("FR-H") << 30 << 2 << 612 << 500 << "5.00";
        // Tenths whatever the decimals.
        QTest::newRow("1.P") << 7 << 0 << 310 << 35 << "3.5";
        QTest::newRow("3.DB") << 30 << 3 << 337 << -1000 << "-100.0";
        QTest::newRow("ARW") << 7 << 0 << 104 << 0 << "0.0";
        QTest::newRow("PO") << 3 << 0 << 605 << 1000 << "100.0";
        QTest::newRow("OL-L") << 3 << 0 << 608 << -50 << "-5.0";
        // Words: v = 0 the first, other values in range their word, anything else the last.
        QTest::newRow("ZONE 0") << 3 << 0 << 102 << 0 << "OFF";
        QTest::newRow("FUZY 5") << 3 << 0 << 103 << 5 << "ON";
        // -1 is not a word's index, so it takes the last word, ON.
        QTest::newRow("DIS -1") << 3 << 0 << 106 << -1 << "ON";
        QTest::newRow("RTMU") << 3 << 0 << 110 << 1 << "Min";
        QTest::newRow("AT.M") << 3 << 0 << 305 << 0 << "STD";
        // For AT the value 2 shows as the digit, while 4 and -1 take the last word, AUTO.
        QTest::newRow("AT 2") << 3 << 0 << 306 << 2 << "2";
        QTest::newRow("AT 4") << 3 << 0 << 306 << 4 << "AUTO";
        QTest::newRow("AT -1") << 3 << 0 << 306 << -1 << "AUTO";
        QTest::newRow("P-RS") << 3 << 0 << 510 << 1 << "SUM";
        // BPS 3 has its own word, 4800, while 7 falls past the list and takes the last, 9600.
        QTest::newRow("BPS 3") << 3 << 0 << 511 << 3 << "4800";
        QTest::newRow("BPS 7") << 3 << 0 << 511 << 7 << "9600";
        QTest::newRow("PRI 2") << 3 << 0 << 512 << 2 << "ODD";
        QTest::newRow("O.ACT") << 3 << 0 << 601 << 1 << "DIR";
        QTest::newRow("B.OUT 1") << 3 << 0 << 619 << 1 << "UP";
        QTest::newRow("B.OUT 9") << 3 << 0 << 619 << 9 << "DOWN";
        // Plain registers show the stored text.
        QTest::newRow("MVOUT") << 3 << 0 << 5 << 455 << "455";
        QTest::newRow("1.I") << 3 << 0 << 311 << 240 << "240";
        QTest::newRow("A1TY") << 3 << 0 << 410 << 8 << "8";
        QTest::newRow("SPD") << 3 << 0 << 506 << 50 << "50";
        QTest::newRow("SEC") << 3 << 0 << 525 << 59 << "59";
    }
    void decodesEachKindOfCell()
    {
        QFETCH(int, inp);
        QFETCH(int, dpp);
        QFETCH(int, reg);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        const ParameterMap m = mapWith(inp, 0, dpp, reg, stored);
        const ParameterMap::Cell c = ParameterMap::cellOf(reg);
        // The whole grid is rebuilt from the map, then the register's one cell is read.
        QCOMPARE(ParameterSheet::RefreshParameterGrid(m).text(c.column, c.row), shown);
    }

    void unitFollowsTheUnitRegisterAndFahrenheitChangesTheDecimals()
    {
        // UNIT 1 shows ℉ at (14, 12), and with INP 3 the value loses its decimal (1234 stays
        // 1234); INP 20 brings one decimal back.
        ParameterMap m = mapWith(3, 1, 0, 1, 1234);
        ParameterTexts t = ParameterSheet::RefreshParameterGrid(m);
        QCOMPARE(t.text(14, 12), QStringLiteral("℉"));
        QCOMPARE(t.text(2, 2), QStringLiteral("1234"));
        m.set(610, 20);
        t = ParameterSheet::RefreshParameterGrid(m);
        QCOMPARE(t.text(2, 2), QStringLiteral("123.4"));
    }

    void aMapNeverReadShowsTheWordsForZeroAndEmptyPlainCells()
    {
        // An empty map reads 0 everywhere: word cells show their first word, numeric cells 0 or
        // 0.0, and the plain cells MVOUT and INP stay empty.
        const ParameterTexts t = ParameterSheet::RefreshParameterGrid(ParameterMap());
        QCOMPARE(t.text(4, 3), QStringLiteral("OFF"));
        QCOMPARE(t.text(4, 11), QStringLiteral("Hour"));
        QCOMPARE(t.text(8, 6), QStringLiteral("STD"));
        QCOMPARE(t.text(12, 12), QStringLiteral("600"));
        QCOMPARE(t.text(12, 13), QStringLiteral("NONE"));
        QCOMPARE(t.text(14, 2), QStringLiteral("REV"));
        QCOMPARE(t.text(14, 12), QStringLiteral("℃"));
        QCOMPARE(t.text(2, 2), QStringLiteral("0"));
        QCOMPARE(t.text(8, 11), QStringLiteral("0.0"));
        QCOMPARE(t.text(2, 6), QString());   // MVOUT, plain
        QCOMPARE(t.text(14, 11), QString()); // INP, plain
    }

    void unnamedRowsAndTheProgramGroupStayNotUsed()
    {
        ParameterMap m;
        m.set(400, 7);  // HBA: read with the block, not shown
        m.set(418, 12); // unnamed row 19 of ALM / HBA
        const ParameterTexts t = ParameterSheet::RefreshParameterGrid(m);
        // Cells of HBA, unnamed rows, the program group and other gaps show the not-used text even
        // where the map holds a value, and the value cell and the name cell left of it both take
        // the not-used colour.
        for (const auto& [column, row] : QList<std::pair<int, int>>{
                 {10, 1}, {10, 19}, {6, 1}, {6, 38}, {2, 1}, {4, 6}, {8, 39 - 19}, {12, 1}, {14, 10}}) {
            QCOMPARE(t.text(column, row), ParameterSheet::kNotUsedText);
            QCOMPARE(ParameterSheet::background(column, row), ParameterSheet::kNotUsed);
            QCOMPARE(ParameterSheet::background(column - 1, row), ParameterSheet::kNotUsed);
        }
    }

    void namesAndColours()
    {
        QCOMPARE(ParameterSheet::name(1, 2), QStringLiteral("NPV"));
        QCOMPARE(ParameterSheet::name(2, 19), QStringLiteral("MODSTS"));
        QCOMPARE(ParameterSheet::name(3, 5), QStringLiteral("ARW"));
        QCOMPARE(ParameterSheet::name(7, 29), QStringLiteral("2.RP"));
        QCOMPARE(ParameterSheet::name(7, 38), QStringLiteral("3.DB"));
        QCOMPARE(ParameterSheet::name(11, 26), QStringLiteral("SEC"));
        QCOMPARE(ParameterSheet::name(13, 20), QStringLiteral("B.OUT"));
        // A cell outside any named register has an empty name.
        QVERIFY(ParameterSheet::name(9, 13).isEmpty());

        // Value cells get the read-only or read-write colour, some name cells a group tint, and
        // name cells such as (1, 2) and (13, 11) an invalid colour, meaning none.
        QCOMPARE(ParameterSheet::background(2, 2), ParameterSheet::kReadOnly);
        QCOMPARE(ParameterSheet::background(4, 3), ParameterSheet::kReadWrite);
        QCOMPARE(ParameterSheet::background(12, 22), ParameterSheet::kReadWrite);
        QCOMPARE(ParameterSheet::background(3, 5), QColor(0xD9, 0xFF, 0xD9));
        QCOMPARE(ParameterSheet::background(7, 7), QColor(0xCE, 0xFF, 0xCE));
        QCOMPARE(ParameterSheet::background(7, 1), QColor(0xC4, 0xFF, 0xC4));
        QCOMPARE(ParameterSheet::background(7, 19), QColor(0xD0, 0xFF, 0xD0));
        QCOMPARE(ParameterSheet::background(7, 31), QColor(0xCA, 0xFF, 0xCA));
        QCOMPARE(ParameterSheet::background(11, 21), QColor(0x00, 0x80, 0xFF));
        QVERIFY(!ParameterSheet::background(1, 2).isValid());
        QVERIFY(!ParameterSheet::background(13, 11).isValid());
    }

    void contrastOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio of relative luminances as in WCAG: 21 for black on white, 1 for two equal
        // colours.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(0x00, 0xFF, 0x80) << QColor(0x00, 0xFF, 0x80) << 1.0;
        QTest::newRow("white on yellow") << QColor(Qt::white) << QColor(0xFF, 0xFF, 0x00) << 1.07;
        QTest::newRow("grey 767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    }
    void contrastOfKnownPairs()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // Rounded to two places before comparing; the second check shows the order of the two
        // colours does not change the ratio.
        QCOMPARE(std::round(ParameterSheet::contrastRatio(a, b) * 100) / 100, ratio);
        QCOMPARE(ParameterSheet::contrastRatio(b, a), ParameterSheet::contrastRatio(a, b));
    }

    void clickRouting_data()
    {
        using D = ParameterDialog;
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("hint");
        // An open row expects its dialog and no hint; a hint row expects no dialog and the given
        // text, where an empty hint means the click clears it.
        const auto open = [](const char* name, int column, int row, D d) {
            QTest::newRow(name) << column << row << int(d) << QString();
        };
        const auto hint = [](const char* name, int column, int row, const QString& h) {
            QTest::newRow(name) << column << row << int(D::None) << h;
        };
        hint("PROCESS name", 1, 2, kHintReadOnly);
        hint("PROCESS unnamed", 2, 38, kHintReadOnly);
        hint("CONTROL 1", 4, 1, kHintNotUsed);
        // Unnamed cells inside a dialog's group clear the hint rather than showing not-used.
        hint("CONTROL 6 clears", 4, 6, QString());
        hint("CONTROL 8 clears", 3, 8, QString());
        open("ZONE", 3, 3, D::Control);
        open("RTMU", 4, 11, D::Control);
        open("ARW", 4, 5, D::Pid);
        hint("PROGRAM", 5, 17, kHintNotUsed);
        open("SVNO", 8, 1, D::SetValue);
        open("SV3", 7, 4, D::SetValue);
        hint("SV row 5 clears", 8, 5, QString());
        open("AT.M", 8, 6, D::AutoTuning);
        open("1.P", 8, 11, D::Pid);
        open("2.RP", 8, 29, D::Pid);
        open("3.DB", 8, 38, D::Pid);
        hint("SV row 20 clears", 8, 20, QString());
        hint("HBA", 10, 1, kHintNotUsed);
        hint("ALM 19", 10, 19, kHintNotUsed);
        open("A1TY", 10, 11, D::Alarm);
        open("AL-2", 9, 18, D::Alarm);
        hint("ALM 20 clears", 10, 20, QString());
        // PRINT and SPD send the user to the main window instead of a dialog.
        hint("PRINT", 12, 2, kHintMainWindow);
        hint("SPD", 11, 7, kHintMainWindow);
        hint("P-RS", 12, 11, kHintNotUsed);
        open("YEAR", 12, 21, D::Clock);
        open("SEC", 11, 26, D::Clock);
        open("OUT", 14, 1, D::Output);
        open("OL-L", 13, 9, D::Output);
        hint("OUT/IN 10 clears", 14, 10, QString());
        open("INP", 14, 11, D::Input);
        open("B.OUT", 13, 20, D::Input);
        // Row 0 is the header and column 15 lies outside the grid; both give neither a dialog nor
        // a hint.
        hint("header", 4, 0, QString());
        hint("outside", 15, 3, QString());
    }
    void clickRouting()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, dialog);
        QFETCH(QString, hint);
        const ParameterClick c = routeParameterClick(column, row);
        QCOMPARE(int(c.dialog), dialog);
        QCOMPARE(c.hint, hint);
    }
};

QTEST_GUILESS_MAIN(tst_ParameterSheet)
#include "tst_ParameterSheet.moc"
