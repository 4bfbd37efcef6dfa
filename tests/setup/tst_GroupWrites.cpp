/*
 * Tests how the setup forms turn the operator's texts into the write requests sent to the meter,
 * and how the PID group checks, scales and orders its own fields. Each form case builds a
 * ParameterMap holding only the input type, unit and decimal registers. formDecimals works out the
 * display decimals from that map and the form's texts, and buildGroupWrite then yields a request
 * code, its values and, for the input form, a second list of follow-up values. Other cases feed
 * edited texts together with the starting texts the meter gave into groupWriteRefusal and
 * pidWriteRefusal and compare the refusal message, or its absence. The round-trip case reads
 * starting texts from a refreshed grid and checks that writing them back unchanged reproduces
 * every raw register value.
 */
#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"
#include "setup/GroupForm.h"
#include "setup/InputTypes.h"
#include "setup/ParameterSheet.h"
#include "setup/PidGroup.h"

#include <QTest>

namespace {

using Values = QList<int>;

// Sets only registers 610, 611 and 614 from inp, unit and dpp, which is all the form decimals read
// in these cases. The data rows show inp 3 with dpp 0 giving one decimal, inp 7 giving none, and
// inp 30 with dpp 2 giving two.
ParameterMap meter(int inp, int unit, int dpp)
{
    ParameterMap m;
    m.set(610, inp);
    m.set(611, unit);
    m.set(614, dpp);
    return m;
}

/// The write of a form from its texts, with the decimals the form itself works out.
PlacedWrite write(const GroupForm& form, const QStringList& texts, const ParameterMap& map = meter(3, 0, 0))
{
    // The form's own texts take part because the input form carries its own INP, UNIT and DP-P
    // fields, so an edited type can change the decimals used for its range fields.
    return buildGroupWrite(form, texts, formDecimals(form, texts, map));
}

} // namespace

// Data-driven QTest cases: each name_data slot fills a table, and the slot of the same name runs
// once for each row.
class tst_GroupWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a form key, one text per field of that form, the meter setup, and the
    // expected request code with its values.
    void formsTurnTextsIntoTheirRequest_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("inp"); // meter setup for the display decimals
        QTest::addColumn<int>("dpp");
        QTest::addColumn<int>("code");
        QTest::addColumn<Values>("values");
        // Only the input form fills followUp, with the values of the input range request that goes
        // after the type write.
        QTest::addColumn<Values>("followUp");
        // Control: words to codes, exact case only.
        QTest::newRow("control") << "control" << QStringList{"ON", "OFF", "ON", "30", "25", "Min"} << 3 << 0 << 103
                                 << Values{1, 0, 1, 30, 25, 1} << Values{};
        // Words match only in exact case, so "on", "Off", "min" and the empty text give 0; "2.5"
        // gives 2 and "3.5" gives 4, since whole numbers round halves to even.
        QTest::newRow("control lower case") << "control" << QStringList{"on", "Off", "", "2.5", "3.5", "min"} << 3 << 0
                                            << 103 << Values{0, 0, 0, 2, 4, 0} << Values{};
        // Auto tuning: a word, else the number.
        QTest::newRow("AT LOW AUTO") << "at" << QStringList{"LOW", "AUTO"} << 3 << 0 << 102 << Values{1, 4} << Values{};
        // "STD" maps to 0 and the plain number "2" passes through as 2.
        QTest::newRow("AT STD 2") << "at" << QStringList{"STD", "2"} << 3 << 0 << 102 << Values{0, 2} << Values{};
        // The lower-case "low" matches no word and gives 0, while "7" is taken as a number even
        // though it is no listed word.
        QTest::newRow("AT typed 7") << "at" << QStringList{"low", "7"} << 3 << 0 << 102 << Values{0, 7} << Values{};
        // Set values: scaled by the meter's display decimals.
        QTest::newRow("SV m=1") << "sv" << QStringList{"2", "100.0", "-5.5", "0.05"} << 3 << 0 << 109
                                << Values{2, 1000, -55, 0} << Values{};
        // With no decimals, "12.5" becomes 12 and "13.5" becomes 14, halves going to the even
        // neighbour.
        QTest::newRow("SV m=0") << "sv" << QStringList{"7", "100", "12.5", "13.5"} << 7 << 0 << 109
                                << Values{7, 100, 12, 14} << Values{};
        // Two decimals turn "40.00" into 4000 and "1.15" into 115; the empty text writes 0.
        QTest::newRow("SV m=2") << "sv" << QStringList{"1", "40.00", "1.15", ""} << 30 << 2 << 109
                                << Values{1, 4000, 115, 0} << Values{};
        // Output: REV/DIR, tenths, display decimals, whole numbers halves to even.
        QTest::newRow("output m=1") << "out"
                                    << QStringList{"5", "DIR", "2.5", "3.5", "0.5", "100.0", "12.25", "100", "-5.0"}
                                    << 3 << 0 << 106 << Values{5, 1, 2, 4, 5, 1000, 122, 1000, -50} << Values{};
        // With inp 7 (no decimals), "2" stays 2 where the one-decimal row turned "0.5" into 5, but
        // "100.0" still gives 1000, so that field is kept in tenths whatever the display decimals.
        QTest::newRow("output m=0") << "out" << QStringList{"0", "REV", "20", "20", "2", "0", "0", "100.0", "0.0"} << 7
                                    << 0 << 106 << Values{0, 0, 20, 20, 2, 0, 0, 1000, 0} << Values{};
        // Neither "x" nor the lower-case "dir" matches a word, so both give 0, as do the empty
        // numbers.
        QTest::newRow("output odd words") << "out" << QStringList{"x", "dir", "", "", "", "", "", "", ""} << 3 << 0
                                          << 106 << Values{0, 0, 0, 0, 0, 0, 0, 0, 0} << Values{};
        // Alarm: types and dead bands as they stand, points by the display decimals.
        QTest::newRow("alarm m=1") << "alm" << QStringList{"1", "21", "2", "3", "150.5", "-10.0"} << 3 << 0 << 101
                                   << Values{1, 21, 2, 3, 1505, -100} << Values{};
        // Without decimals the third field "2.5" rounds to the even 2, while the alarm points
        // "650" and "200" pass unscaled.
        QTest::newRow("alarm m=0") << "alm" << QStringList{"8", "0", "2.5", "5", "650", "200"} << 7 << 0 << 101
                                   << Values{8, 0, 2, 5, 650, 200} << Values{};
        // Input: two lists, the decimals from the dialog's own INP, UNIT and DP-P.
        QTest::newRow("input K2 C") << "in" << QStringList{"2",     "℃",      "999.9", "-199.9", "1",
                                                           "999.9", "-199.9", "12.5",  "-1.5",   "UP"}
                                    << 7 << 0 << 105 << Values{2, 0} << Values{9999, -1999, 1, 9999, -1999, 12, -15, 1};
        // The form's own DP-P of "0" leaves "2300" unscaled even though meter inp 3 has a decimal;
        // "℉" gives unit 1, "13.5" rounds to 14 and "DOWN" gives 2.
        QTest::newRow("input K2 F") << "in" << QStringList{"2", "℉", "2300", "0", "0", "2300", "0", "13.5", "3", "DOWN"}
                                    << 3 << 0 << 105 << Values{2, 1} << Values{2300, 0, 0, 2300, 0, 14, 3, 2};
        // DP-P "2" scales "5.000" to 500 and "100.0" to 10000; "OFF" gives 0.
        QTest::newRow("input analog dp 2")
            << "in" << QStringList{"30", "℃", "5.000", "1.000", "2", "100.0", "0.0", "0", "0", "OFF"} << 3 << 0 << 105
            << Values{30, 0} << Values{500, 100, 2, 10000, 0, 0, 0, 0};
        // "C" is not the "℃" sign and "up" is lower case, so the last follow-up value comes out 0
        // rather than the 1 that "UP" gives.
        QTest::newRow("input odd words") << "in" << QStringList{"21",    "C",      "640.0", "-199.9", "1",
                                                                "640.0", "-199.9", "0",     "0.0",    "up"}
                                         << 3 << 0 << 105 << Values{21, 0}
                                         << Values{6400, -1999, 1, 6400, -1999, 0, 0, 0};
    }
    void formsTurnTextsIntoTheirRequest()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, texts);
        QFETCH(int, inp);
        QFETCH(int, dpp);
        QFETCH(int, code);
        QFETCH(Values, values);
        QFETCH(Values, followUp);
        // Maps each row's form key to the shared GroupForms instances; only keys used in the data
        // rows are looked up.
        const QHash<QString, const GroupForm*> forms{
            {"control", &GroupForms::control()}, {"at", &GroupForms::autoTuning()}, {"sv", &GroupForms::setValue()},
            {"out", &GroupForms::output()},      {"alm", &GroupForms::alarm()},     {"in", &GroupForms::input()}};
        const GroupForm& f = *forms.value(form);
        // Guards the data row itself, since texts are matched to fields by position.
        QCOMPARE(f.fields.size(), texts.size());
        const PlacedWrite w = write(f, texts, meter(inp, 0, dpp));
        QCOMPARE(w.code, code);
        QCOMPARE(w.values, values);
        QCOMPARE(w.followUpValues, followUp);
        // What the scheduler sends: as many values as the code has registers.
        const int registers = int(RequestCode::registers(code).size());
        // The input form's first request carries just INP and UNIT, two values, while every other
        // form sends one value per register of its code.
        QCOMPARE(int(w.values.size()), code == RequestCode::kWriteInputType ? 2 : registers);
        // The input form's follow-up must fill each register of the input range request.
        if (code == RequestCode::kWriteInputType)
            QCOMPARE(int(w.followUpValues.size()), int(RequestCode::registers(RequestCode::kWriteInputRange).size()));
    }

    // Runs the round trip once for each of the six forms.
    void unchangedTextsWriteBackWhatWasRead_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("in") << "in";
        QTest::newRow("out") << "out";
        QTest::newRow("alm") << "alm";
        QTest::newRow("sv") << "sv";
        QTest::newRow("control") << "control";
        QTest::newRow("at") << "at";
    }
    void unchangedTextsWriteBackWhatWasRead()
    {
        QFETCH(QString, form);
        const QHash<QString, const GroupForm*> forms{
            {"control", &GroupForms::control()}, {"at", &GroupForms::autoTuning()}, {"sv", &GroupForms::setValue()},
            {"out", &GroupForms::output()},      {"alm", &GroupForms::alarm()},     {"in", &GroupForms::input()}};
        const GroupForm& f = *forms.value(form);
        // A Pt100 meter in °C (one decimal) with a value in every register of the form.
        ParameterMap map = meter(21, 0, 1);
        // For a form with follow-up fields, its register list continues with the input range
        // registers, in the order the write concatenates them.
        const QList<int> regs = RequestCode::registers(f.requestCode)
            + (f.firstFollowUp >= 0 ? RequestCode::registers(RequestCode::kWriteInputRange) : QList<int>{});
        int k = 0;
        // Registers 610, 611 and 614 are skipped so the meter setup stays Pt100 in °C with one
        // decimal. The others get a coded value of reg % 2, or otherwise a running counter k:
        // multiples of 3 get -k, the rest 7k, so both signs are covered.
        for (int reg : regs)
            if (reg != 610 && reg != 611 && reg != 614)
                // Coded registers hold one of their codes; the others any value, some negative.
                map.set(reg, !ParameterSheet::words(reg).isEmpty() ? reg % 2 : reg % 3 == 0 ? -(++k) : ++k * 7);
        // The texts are produced exactly as the dialog would show them, so any rounding or word
        // lookup that does not read back loses a value and fails the comparison.
        const QStringList texts = startingTexts(f, ParameterSheet::RefreshParameterGrid(map));
        const PlacedWrite w = write(f, texts, map);
        QList<int> expected;
        for (int reg : regs)
            expected << int(map.raw(reg));
        // Values and follow-up values together must equal the raw registers in the order of regs.
        QCOMPARE(w.values + w.followUpValues, expected);
    }

    // rangeOf gives five texts for an input type and unit; the last is "0" for the whole-number
    // thermocouple ranges and "1" for those shown in tenths.
    void inputTypeTable()
    {
        using R = InputTypes::RangeTexts;
        QCOMPARE(InputTypes::rangeOf(1, "℉"), (std::optional<R>{R{"2500", "-300", "2500", "-300", "0"}}));
        QCOMPARE(InputTypes::rangeOf(1, "℃"), (std::optional<R>{R{"1370", "-200", "1370", "-200", "0"}}));
        // Unit "x" still yields a range for type 2, the same texts the °F row of the form cases
        // uses.
        QCOMPARE(InputTypes::rangeOf(2, "x"), (std::optional<R>{R{"2300", "0", "2300", "0", "0"}}));
        QCOMPARE(InputTypes::rangeOf(20, "℉"), (std::optional<R>{R{"999.9", "-199.9", "999.9", "-199.9", "1"}}));
        QCOMPARE(InputTypes::rangeOf(30, "℉"), (std::optional<R>{R{"5.000", "1.000", "100.0", "0.0", "1"}}));
        QCOMPARE(InputTypes::rangeOf(32, "℃"), (std::optional<R>{R{"20.00", "-10.00", "100.0", "0.0", "1"}}));
        // Types 14 and 31 have no entry, so rangeOf returns an empty optional for them.
        QVERIFY(!InputTypes::rangeOf(14, "℃"));
        QVERIFY(!InputTypes::rangeOf(31, "℃"));
        // The sheet has 18 types, in the same order as the choices of the INP field.
        QCOMPARE(InputTypes::sheet().size(), 18);
        QCOMPARE(GroupForms::input().fields[0].choices.size(), 18);
        for (int i = 0; i < 18; ++i)
            QCOMPARE(InputTypes::sheet()[i].no, GroupForms::input().fields[0].choices[i]);
    }

    // Each row names a PID row, a text and whether it lies within that row's limits.
    void pidFieldRanges_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        using P = PidGroup::Row;
        // P takes 0 to 999.9: "1000" and "-0.1" fall outside.
        QTest::newRow("P 999.9") << int(P::P) << "999.9" << true;
        QTest::newRow("P 1000") << int(P::P) << "1000" << false;
        QTest::newRow("P -0.1") << int(P::P) << "-0.1" << false;
        QTest::newRow("I 6000") << int(P::I) << "6000" << true;
        QTest::newRow("I 6001") << int(P::I) << "6001" << false;
        QTest::newRow("D text") << int(P::D) << "abc" << true; // no number counts as 0
        // MR takes -5 to 105, so "-5.1" is just outside.
        QTest::newRow("MR -5") << int(P::MR) << "-5" << true;
        QTest::newRow("MR -5.1") << int(P::MR) << "-5.1" << false;
        QTest::newRow("MR 105") << int(P::MR) << "105" << true;
        QTest::newRow("Ic 6000.5") << int(P::Ic) << "6000.5" << false;
        // DB takes -100 to 50; "50.1" is outside.
        QTest::newRow("DB -100") << int(P::DB) << "-100" << true;
        QTest::newRow("DB 50.1") << int(P::DB) << "50.1" << false;
    }
    void pidFieldRanges()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Empty setup and texts are passed, so these limits hold without meter data, and equally
        // for each of the three sets.
        for (int set = 1; set <= 3; ++set)
            QCOMPARE(PidGroup::accepts({}, {}, set, PidGroup::Row(row), text), accepted);
    }

    // ARW: acceptsArw takes 50 to 200, and both "49.9" and "0" fail it.
    void arwRangeAndEnablingRules()
    {
        QVERIFY(PidGroup::acceptsArw("50"));
        QVERIFY(PidGroup::acceptsArw("200.0"));
        QVERIFY(!PidGroup::acceptsArw("49.9"));
        QVERIFY(!PidGroup::acceptsArw("0"));
        // MR: output types from 4 on always, below only while I is 0.
        QVERIFY(PidGroup::mrEnabled(5, 240));
        QVERIFY(PidGroup::mrEnabled(2, 0));
        QVERIFY(!PidGroup::mrEnabled(2, 5));
        QVERIFY(!PidGroup::mrEnabled(-1, 5));
        QVERIFY(!PidGroup::mrEnabledAfterIEdit(5, 0));
        QVERIFY(PidGroup::mrEnabledAfterIEdit(3, 0));
        QVERIFY(!PidGroup::mrEnabledAfterIEdit(3, 5));
        // Cooling is enabled for types 4 and -1, not for 0 and 3.
        QVERIFY(PidGroup::coolingEnabled(4));
        QVERIFY(PidGroup::coolingEnabled(-1));
        QVERIFY(!PidGroup::coolingEnabled(0));
        QVERIFY(!PidGroup::coolingEnabled(3));
        QVERIFY(!PidGroup::rpEnabled(0));
        QVERIFY(PidGroup::rpEnabled(1));
    }

    // The first reference point runs from the input's low end up to the second point, and the
    // second from the first point up to the high end.
    void referencePointLimits()
    {
        // K1 in °C: range -200..1370, no decimals.
        ParameterMap map = meter(1, 0, 0);
        // For this thermocouple the limits come from 612 and 613 (1370 and -200); 615 and 616 hold
        // 50 and 0, yet "1370" is accepted below.
        map.set(612, 1370);
        map.set(613, -200);
        map.set(615, 50);
        map.set(616, 0);
        const PidGroup::Setup setup = PidGroup::readSetup(map);
        PidGroup::Texts t;
        t.sets[0][PidGroup::RP] = "100";
        t.sets[1][PidGroup::RP] = "500";
        // With set 2's point at 500, set 1 takes -200 to 500.
        QVERIFY(PidGroup::accepts(setup, t, 1, PidGroup::RP, "-200"));
        QVERIFY(PidGroup::accepts(setup, t, 1, PidGroup::RP, "500"));
        QVERIFY(!PidGroup::accepts(setup, t, 1, PidGroup::RP, "501"));
        QVERIFY(!PidGroup::accepts(setup, t, 1, PidGroup::RP, "-201"));
        // Set 1's point at 500 makes 500 the lower limit for set 2, so "499" fails and "500"
        // passes.
        t.sets[0][PidGroup::RP] = "500";
        QVERIFY(PidGroup::accepts(setup, t, 2, PidGroup::RP, "500"));
        QVERIFY(PidGroup::accepts(setup, t, 2, PidGroup::RP, "1370"));
        QVERIFY(!PidGroup::accepts(setup, t, 2, PidGroup::RP, "499"));
        QVERIFY(!PidGroup::accepts(setup, t, 2, PidGroup::RP, "1371"));
        // A second point above the range does not widen it.
        t.sets[1][PidGroup::RP] = "2000";
        QVERIFY(!PidGroup::accepts(setup, t, 1, PidGroup::RP, "1371"));

        // Analog input with two decimals: the scale in its unit, not the signal range.
        ParameterMap analog = meter(30, 0, 2);
        // Here 612/613 hold the signal range 5.00..1.00, while 615/616 hold the scale
        // 100.00..-5.00 in two decimals; the point limits follow the scale.
        analog.set(612, 500);
        analog.set(613, 100);
        analog.set(615, 10000);
        analog.set(616, -500);
        const PidGroup::Setup a = PidGroup::readSetup(analog);
        PidGroup::Texts low;
        low.sets[1][PidGroup::RP] = "100.00";
        // Set 2's point of 100.00 caps set 1 at 99.99, and the scale's low end makes -5.00 the
        // floor, so "-5.01" fails.
        QVERIFY(PidGroup::accepts(a, low, 1, PidGroup::RP, "-5.00"));
        QVERIFY(PidGroup::accepts(a, low, 1, PidGroup::RP, "99.99"));
        QVERIFY(!PidGroup::accepts(a, low, 1, PidGroup::RP, "-5.01"));
    }

    // buildPidWrite gets the display decimals as its second argument; only RP is scaled by them.
    void pidWriteOrderAndScaling()
    {
        PidGroup::Texts t;
        t.arw = "0.0";
        const QStringList set1{"3.5", "240", "60", "-5", "12.25", "120", "30", "-100.0", "12.5"};
        const QStringList set2{"0", "0", "0", "105", "0", "6000", "0", "50", "250.05"};
        const QStringList set3{"999.9", "1.5", "2.5", "0", "0", "0", "0", "0"};
        // Set 3 has eight rows, as it has no RP, so its texts stop at index 7.
        for (int j = 0; j < 9; ++j) {
            t.sets[0][j] = set1[j];
            t.sets[1][j] = set2[j];
            if (j < 8)
                t.sets[2][j] = set3[j];
        }
        // With m = 1, P "3.5" gives 35 in tenths, I "240" stays whole, "12.25" gives 122 (122.5
        // halved to even), "1.5" and "2.5" both give 2, and RP "250.05" gives 2500.
        const PlacedWrite w = PidGroup::buildPidWrite(t, 1);
        QCOMPARE(w.code, RequestCode::kWritePid);
        QCOMPARE(w.values, (Values{0,                                               // ARW
                                   35,   240, 60, -50,  122, 120,  30, -1000, 125,  // set 1, RP × 10
                                   0,    0,   0,  1050, 0,   6000, 0,  500,   2500, // set 2, 2500.5 -> 2500
                                   9999, 2,   2,  0,    0,   0,    0,  0}));        // set 3, no RP
        // 1 ARW value + 9 + 9 + 8 = 27 values, one per register of the PID request.
        QCOMPARE(w.values.size(), RequestCode::registers(RequestCode::kWritePid).size());
        t.arw = "50.0";
        // ARW is written in tenths whatever the decimals: "50.0" gives 500 with m = 0.
        QCOMPARE(PidGroup::buildPidWrite(t, 0).values.value(0), 500);
        QCOMPARE(PidGroup::buildPidWrite(t, 0).values.value(9), 12); // 1.RP 12.5 with m = 0
    }

    // Each row gives the texts the meter produced, the texts found on OK, the meter setup, and the
    // expected refusal text.
    void refusedGroupWrites_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("starting"); // what the meter gave
        QTest::addColumn<QStringList>("texts");    // what OK finds
        QTest::addColumn<int>("inp");              // meter setup for the display decimals
        QTest::addColumn<int>("dpp");
        QTest::addColumn<QString>("refusal"); // empty: the write may go
        const QStringList sv{"1", "150.0", "200.0", "250.0"};
        // Returns a copy of t with field i replaced, so each row edits one field of the shared
        // base list.
        const auto with = [](QStringList t, int i, const QString& text) {
            t[i] = text;
            return t;
        };
        // The register gives back -4096..61439: with one decimal -409.6..6143.9.
        QTest::newRow("SV2 7000.0") << "sv" << sv << with(sv, 2, "7000.0") << 3 << 0
                                    << "SV2: 7000.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        QTest::newRow("SV2 6143.9") << "sv" << sv << with(sv, 2, "6143.9") << 3 << 0 << "";
        // The text is rounded to the display decimals before the range check, so the message
        // quotes 6144.0, which lies outside -409.6..6143.9.
        QTest::newRow("SV2 6143.95 rounds to 6144.0") << "sv" << sv << with(sv, 2, "6143.95") << 3 << 0
                                                      << "SV2: 6144.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        QTest::newRow("SV3 -409.6") << "sv" << sv << with(sv, 3, "-409.6") << 3 << 0 << "";
        QTest::newRow("SV1 -409.7") << "sv" << sv << with(sv, 1, "-409.7") << 3 << 0
                                    << "SV1: -409.7 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        // With no decimals the raw limits -4096..61439 apply directly.
        QTest::newRow("SV1 no decimals 61440")
            << "sv" << sv << with(sv, 1, "61440") << 7 << 0 << "SV1: 61440 cannot be written.\nAllowed: -4096 ~ 61439";
        // A number too large for an int is reported as 2147483647.
        QTest::newRow("SV1 huge") << "sv" << sv << with(sv, 1, "99999999999999") << 7 << 0
                                  << "SV1: 2147483647 cannot be written.\nAllowed: -4096 ~ 61439";
        // A list of numbers may take only its choices, once the operator changed it.
        QTest::newRow("SV.NO 4 typed") << "sv" << sv << with(sv, 0, "4") << 3 << 0
                                       << "SV.NO: 4 cannot be written.\nAllowed: 1 ~ 3";
        // The same "4" passes when the meter itself gave it, since only changed fields are checked
        // against their choices.
        QTest::newRow("SV.NO 4 as the meter gave it") << "sv" << with(sv, 0, "4") << with(sv, 0, "4") << 3 << 0 << "";
        const QStringList out{"2", "DIR", "20", "20", "0.5", "0.0", "0.0", "100.0", "0.0"};
        QTest::newRow("OUT 13") << "out" << out << with(out, 0, "13") << 3 << 0
                                << "OUT: 13 cannot be written.\nAllowed: 0 ~ 12";
        // PO is checked in tenths even on a meter without decimals, so "6200" is reported as
        // 6200.0 against -409.6..6143.9.
        QTest::newRow("PO 6200.0 tenths") << "out" << out << with(out, 5, "6200") << 7 << 0
                                          << "PO: 6200.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        QTest::newRow("CT 70000") << "out" << out << with(out, 2, "70000") << 3 << 0
                                  << "CT: 70000 cannot be written.\nAllowed: -4096 ~ 61439";
        const QStringList alm{"1", "2", "2", "3", "170.0", "50.0"};
        // Two decimals divide the raw limits by 100, giving -40.96..614.39.
        QTest::newRow("AL-2 two decimals") << "alm" << alm << with(alm, 5, "614.40") << 30 << 2
                                           << "AL-2: 614.40 cannot be written.\nAllowed: -40.96 ~ 614.39";
        QTest::newRow("AL-2 614.39") << "alm" << alm << with(alm, 5, "614.39") << 30 << 2 << "";
        // Input group: its own fields give the decimals.
        const QStringList in{"3", "℃", "999.9", "-199.9", "1", "999.9", "-199.9", "0", "-1.5", "UP"};
        // The message lists the allowed INP codes as runs: 1 to 13, 20 to 21, 30, 32 to 33.
        QTest::newRow("INP 99") << "in" << in << with(in, 0, "99") << 3 << 0
                                << "INP: 99 cannot be written.\nAllowed: 1 ~ 13, 20 ~ 21, 30, 32 ~ 33";
        QTest::newRow("FR-H 9999.9") << "in" << in << with(in, 2, "9999.9") << 3 << 0
                                     << "FR-H: 9999.9 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        // Changing INP to 7 drops the decimals from the form's own texts, so "9999" fits the
        // whole-number limit of 61439.
        QTest::newRow("FR-H 9999 once the type has no decimals")
            << "in" << in << with(with(in, 0, "7"), 2, "9999") << 3 << 0 << "";
        const QStringList analog{"30", "℃", "5.000", "1.000", "3", "100.0", "0.0", "0", "0.0", "OFF"};
        QTest::newRow("DP-P 4") << "in" << analog << with(analog, 4, "4") << 3 << 0
                                << "DP-P: 4 cannot be written.\nAllowed: 0 ~ 3";
        // Starting DP-P was "1" and OK finds "3": SL-H "100.0" is redisplayed with three decimals
        // as 100.000, raw 100000, above 61439.
        QTest::newRow("DP-P 3 makes SL-H 100.0 too long")
            << "in" << with(analog, 4, "1") << analog << 3 << 0
            << "SL-H: 100.000 cannot be written.\nAllowed: -4.096 ~ 61.439";
        QTest::newRow("unchanged") << "in" << in << in << 3 << 0 << "";
    }
    void refusedGroupWrites()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, starting);
        QFETCH(QStringList, texts);
        QFETCH(int, inp);
        QFETCH(int, dpp);
        QFETCH(QString, refusal);
        const QHash<QString, const GroupForm*> forms{{"sv", &GroupForms::setValue()},
                                                     {"out", &GroupForms::output()},
                                                     {"alm", &GroupForms::alarm()},
                                                     {"in", &GroupForms::input()}};
        const GroupForm& f = *forms.value(form);
        // Decimals come from the texts found on OK, not the starting ones, so an edited type or
        // DP-P takes effect in the check.
        const int m = formDecimals(f, texts, meter(inp, 0, dpp));
        // An empty optional means no refusal; it is compared as the empty string.
        QCOMPARE(groupWriteRefusal(f, texts, starting, m).value_or(QString()), refusal);
    }

    // A field is "arw" or "set.row", with the set counted from 1 and the row index from 0, so
    // "1.0" is set 1 P and "3.7" is set 3 DB.
    void refusedPidWrites_data()
    {
        QTest::addColumn<QString>("field"); // "arw" or "set.row"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        // P is shown in tenths, so "1000" is reported as 1000.0.
        QTest::newRow("1.P 1000") << "1.0"
                                  << "1000"
                                  << "1.P: 1000.0 cannot be written.\nAllowed: 0.0 ~ 999.9";
        QTest::newRow("3.DB -100.1") << "3.7"
                                     << "-100.1"
                                     << "3.DB: -100.1 cannot be written.\nAllowed: -100.0 ~ 50.0";
        QTest::newRow("2.I 6000") << "2.1"
                                  << "6000"
                                  << "";
        // The allowed text lists 0.0 on its own and then 50.0 ~ 200.0, and the "0" row below
        // passes.
        QTest::newRow("ARW 20") << "arw"
                                << "20"
                                << "ARW: 20.0 cannot be written.\nAllowed: 0.0, 50.0 ~ 200.0";
        QTest::newRow("ARW 0") << "arw"
                               << "0"
                               << "";
        // The points within the range (K1: -200..1370), the first not above the second (500).
        QTest::newRow("1.RP 501") << "1.8"
                                  << "501"
                                  << "1.RP: 501 cannot be written.\nAllowed: -200 ~ 500";
        QTest::newRow("2.RP 99") << "2.8"
                                 << "99"
                                 << "2.RP: 99 cannot be written.\nAllowed: 100 ~ 1370";
        QTest::newRow("2.RP 1370") << "2.8"
                                   << "1370"
                                   << "";
    }
    void refusedPidWrites()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        // A K1 meter in °C, range -200..1370 and no decimals.
        ParameterMap map = meter(1, 0, 0);
        map.set(612, 1370);
        map.set(613, -200);
        const PidGroup::Setup setup = PidGroup::readSetup(map);
        PidGroup::Texts starting;
        starting.arw = "0.0";
        // Every row starts at "0", with the reference points at 100 and 500, which sets the RP
        // limits quoted in the data rows.
        for (int s = 0; s < 3; ++s)
            for (int j = 0; j < 9; ++j)
                starting.sets[s][j] = "0";
        starting.sets[0][PidGroup::RP] = "100";
        starting.sets[1][PidGroup::RP] = "500";
        PidGroup::Texts t = starting;
        if (field == u"arw")
            t.arw = text;
        else
            t.sets[field.section(u'.', 0, 0).toInt() - 1][field.section(u'.', 1).toInt()] = text;
        QCOMPARE(PidGroup::pidWriteRefusal(t, starting, setup).value_or(QString()), refusal);
        // What the meter gave and nobody touched goes back as it came.
        QVERIFY(!PidGroup::pidWriteRefusal(t, t, setup));
    }

    // A one-decimal meter: register 104 feeds ARW, sets start at 310, 320 and 330 with one
    // register per row, and RP is the ninth register of a set.
    void pidStartingTextsComeFromTheirCells()
    {
        ParameterMap map = meter(3, 0, 1);
        map.set(104, 0);
        map.set(310, 35);
        map.set(318, 2505);
        map.set(320, 12);
        map.set(337, -7);
        const PidGroup::Texts t = PidGroup::startingTexts(ParameterSheet::RefreshParameterGrid(map));
        QCOMPARE(t.arw, QStringLiteral("0.0"));
        QCOMPARE(t.sets[0][PidGroup::P], QStringLiteral("3.5"));
        // RP follows the display decimals: raw 2505 shows as "250.5".
        QCOMPARE(t.sets[0][PidGroup::RP], QStringLiteral("250.5"));
        QCOMPARE(t.sets[1][PidGroup::P], QStringLiteral("1.2"));
        QCOMPARE(t.sets[2][PidGroup::DB], QStringLiteral("-0.7"));
        // Set 3 has no RP, so its text stays empty.
        QCOMPARE(t.sets[2][PidGroup::RP], QString());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_GroupWrites)
#include "tst_GroupWrites.moc"
