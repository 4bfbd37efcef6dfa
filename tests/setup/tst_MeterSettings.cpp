/*
 * Checks the settings file layer: the fixed list of registers a file holds, the text it is saved
 * as and parsed from, the wording of parse errors, how SettingsDiff compares a file with a meter's
 * ParameterMap and refuses values the dialogs would not write, and how RestorePlan groups ticked
 * registers into steps and builds each step's frame. Most comparisons start from jMeter(), a J
 * thermocouple map, and changed() derives a file from it by overriding single registers, so a
 * case's difference rows come only from the registers it changes.
 */
#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"
#include "setup/MeterSettings.h"
#include "setup/RestorePlan.h"
#include "setup/SettingsDiff.h"
#include "setup/SettingsRegisters.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Regs = QList<int>;
using Values = QList<int>;

// Inclusive at both ends: span(310, 318) gives the nine registers 310 through 318, and first >
// last gives an empty list.
QList<int> span(int first, int last)
{
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r << i;
    return r;
}

/// A J thermocouple in °C with one decimal: SV1 150.0, 1.P 5.0, AL-1 170.0, reference points in range.
ParameterMap jMeter()
{
    ParameterMap m;
    // Raw stored integers per register, set one by one; with one decimal the 1500 in 301 reads
    // 150.0, and 610 = 3 is the J type that the round-trip text shows as "input type: 3 (J)".
    const QList<QPair<int, int>> values{
        {102, 0},    {103, 0},    {104, 0},     {106, 0},    {108, 0},  {109, 0},  {110, 0},    {300, 1},
        {301, 1500}, {302, 2000}, {303, 2500},  {305, 0},    {306, 0},  {310, 50}, {311, 120},  {312, 30},
        {313, 0},    {318, 4000}, {320, 50},    {328, 9999}, {330, 50}, {410, 1},  {411, 2},    {413, 2},
        {414, 2},    {416, 1700}, {417, 500},   {600, 0},    {601, 0},  {602, 20}, {603, 20},   {604, 5},
        {605, 0},    {606, 0},    {607, 1000},  {608, 0},    {610, 3},  {611, 0},  {612, 9999}, {613, -1999},
        {614, 1},    {615, 9999}, {616, -1999}, {617, 0},    {618, 0},  {619, 1},
    };
    for (const auto& [reg, v] : values)
        m.set(reg, v);
    return m;
}

// Every file here gets meter 1, the description "Oven 1" and a fixed time, so the header lines in
// textRoundTrip can be compared word for word.
MeterSettings settingsOf(const ParameterMap& map)
{
    return MeterSettings::of(map, 1, QStringLiteral("Oven 1"), QDateTime(QDate(2026, 12, 14), QTime(23, 50)));
}

/// The J meter's file with some registers changed.
MeterSettings changed(const QList<QPair<int, qint64>>& changes)
{
    // Overrides go straight into values, not through ParameterMap, so a file can hold values a
    // meter never reports, such as 70000 in SV1.
    MeterSettings s = settingsOf(jMeter());
    for (const auto& [reg, v] : changes)
        s.values[reg] = v;
    return s;
}

QStringList fileLines(const QStringList& registerLines, const QStringList& header = {"format: 1"})
{
    return header + registerLines;
}

} // namespace

/// Settings files: which registers they hold, their text, how they compare with a meter, and the order
/// and frames of a restore.
class tst_MeterSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void holdsWhatTheGroupDialogsWrite()
    {
        // Written out here, apart from the dialogs' tables the file takes them from; auto tuning start
        // (306) starts a run and is no setting.
        const Regs expected = Regs{102, 103, 104, 106, 108, 109, 110, 300, 301, 302, 303, 305} + span(310, 318)
            + span(320, 328) + span(330, 337) + Regs{410, 411, 413, 414, 416, 417} + span(600, 608) + span(610, 619);
        // QCOMPARE on the lists checks the order too: all() must give the registers ascending and
        // grouped exactly as listed, not just the same set.
        Regs regs;
        for (const SettingsRegister& r : SettingsRegisters::all())
            regs << r.reg;
        QCOMPARE(regs, expected);
        QCOMPARE(SettingsRegisters::find(104)->name, QStringLiteral("ARW"));
        // find() gives a value that is dereferenced for a listed register and tests false for one
        // outside the list, such as 306.
        QCOMPARE(SettingsRegisters::find(612)->code, RequestCode::kWriteInputRange);
        QCOMPARE(SettingsRegisters::find(337)->name, QStringLiteral("3.DB"));
        QVERIFY(!SettingsRegisters::find(306));
    }

    void textRoundTrip()
    {
        const MeterSettings s = settingsOf(jMeter());
        // Each register line holds the zero-padded register, the name, the raw value and the shown
        // value: the raw value scaled by the decimals (1500 gives 150.0, -1999 gives -199.9), a
        // word (0 gives OFF) or, for registers such as 1.I, the raw value unchanged.
        const QStringList lines = MeterSettingsFile::lines(s);
        // The lines a person reads and edits.
        for (const char* line :
             {"format: 1", "meter: 1", "description: Oven 1", "input type: 3 (J)", "unit: ℃", "decimals: 1",
              "saved: 2026-12-14 23:50:00", "0104  ARW           0  0.0", "0301  SV1        1500  150.0",
              "0613  FR-L      -1999  -199.9", "0611  UNIT          0  ℃", "0102  ZONE          0  OFF",
              "0311  1.I         120  120"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("oven.VZP"));
        // save and load go through a real file in a temporary directory that is removed when dir
        // goes out of scope.
        QVERIFY(MeterSettingsFile::save(path, s));
        const MeterSettingsFile::ReadResult back = MeterSettingsFile::load(path);
        QVERIFY2(back.settings, qPrintable(back.error));
        QCOMPARE(back.settings->values, s.values);
        QCOMPARE(back.settings->meter, 1);
        QCOMPARE(back.settings->description, QStringLiteral("Oven 1"));
        QCOMPARE(back.settings->saved, s.saved);
        // The loaded file holds one value for each register of the list, none missing and none
        // extra.
        QCOMPARE(int(back.settings->values.size()), int(SettingsRegisters::all().size()));

        // A file cut down to a line, without the meter or the date, is written back as it came.
        const auto cut = MeterSettingsFile::parse({"format: 1", "0302 SV2 1"});
        QVERIFY(cut.settings);
        // Writing the one-register file back out and parsing it again must keep that single
        // register, not fill in the others.
        const auto again = MeterSettingsFile::parse(MeterSettingsFile::lines(*cut.settings));
        QVERIFY2(again.settings, qPrintable(again.error));
        QCOMPARE(again.settings->values, cut.settings->values);
    }

    void editedLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("error"); // empty: accepted
        // The three registers that fix the decimals: INP 3 (J), UNIT 0 (℃), DP-P 1; with them the
        // parser knows SV1 has one decimal and can check its shown value.
        const QStringList j{"0610 INP 3 3", "0611 UNIT 0 ℃", "0614 DP-P 1 1"};
        QTest::newRow("raw only") << fileLines(j + QStringList{"0301 SV1 1600"}) << "";
        // A register number without leading zeros is accepted, and so is 160 as the shown value of
        // raw 1600 where 160.0 is expected.
        QTest::newRow("shown without decimals") << fileLines(j + QStringList{"301 SV1 1600 160"}) << "";
        // Comment lines, blank lines and extra spaces are passed over; without the decimal
        // registers the shown 1600 for SV1 is not checked.
        QTest::newRow("comments, blanks, CR")
            << fileLines(QStringList{"# x", "", "  0301   SV1   1600   1600  "}) << "";
        // Without INP, UNIT and DP-P the decimals of SV1 are unknown, so its 160.0 passes
        // unchecked.
        QTest::newRow("decimals unknown") << fileLines(QStringList{"0301 SV1 1600 160.0", "0310 1.P 50 5.0"}) << "";
        // 1.P is in tenths whatever the setup, so its shown value is checked even without INP,
        // UNIT and DP-P: raw 50 must show 5.0.
        QTest::newRow("tenths known without the setup")
            << fileLines(QStringList{"0310 1.P 50 50"}) << "line 2: 1.P: the raw value 50 shows as 5.0, not 50";
        QTest::newRow("shown edited alone") << fileLines(j + QStringList{"0301 SV1 1500 160.0"})
                                            << "line 5: SV1: the raw value 1500 shows as 150.0, not 160.0";
        QTest::newRow("word edited alone")
            << fileLines(QStringList{"0102 ZONE 0 ON"}) << "line 2: ZONE: the raw value 0 shows as OFF, not ON";
        // Without a format line the file is refused as a whole, so the error has no line number.
        QTest::newRow("no format") << QStringList{"0301 SV1 1500"} << "not a meter settings file (no \"format:\" line)";
        QTest::newRow("format 2") << fileLines({"0301 SV1 1500"}, {"format: 2"}) << "line 1: format 2 is not known";
        QTest::newRow("not a setting") << fileLines({"0306 AT 1"})
                                       << "line 2: register 306 is not a setting this file can hold";
        QTest::newRow("wrong name") << fileLines({"0302 SV1 1500"}) << "line 2: register 302 is SV2, not SV1";
        QTest::newRow("twice") << fileLines({"0302 SV2 1", "0302 SV2 2"})
                               << "line 3: register 302 (SV2) is given twice";
        QTest::newRow("raw not whole") << fileLines({"0302 SV2 15.5"})
                                       << "line 2: SV2: the raw value \"15.5\" is not a whole number";
        QTest::newRow("short line") << fileLines({"0302 SV2"})
                                    << "line 2: a register line is: register, name, raw value [, shown value]";
        // A header alone is refused: a file must hold at least one register line.
        QTest::newRow("no registers") << fileLines({}) << "the file holds no register";
        QTest::newRow("stray text") << fileLines({"hello"}) << "line 2: neither \"key: value\" nor a register line";
        QTest::newRow("bad meter") << fileLines({"0302 SV2 1"}, {"format: 1", "meter: 100"})
                                   << "line 2: the meter address must be 1 to 99";
        // Header lines are checked against what the register lines give, so editing the input
        // type, decimals or unit in the header alone is caught.
        QTest::newRow("header type edited") << fileLines(j, {"format: 1", "input type: 7 (B)"})
                                            << "line 2: input type \"7 (B)\" does not match the register lines (3 (J))";
        QTest::newRow("header decimals") << fileLines(j, {"format: 1", "decimals: 0"})
                                         << "line 2: decimals \"0\" does not match the register lines (1)";
        QTest::newRow("header unit") << fileLines(j, {"format: 1", "unit: ℉"})
                                     << "line 2: unit \"℉\" does not match the register lines (℃)";
    }
    void editedLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, error);
        const MeterSettingsFile::ReadResult r = MeterSettingsFile::parse(lines);
        QCOMPARE(r.error, error);
        // In every row here a result holds either settings or an error: the error is empty exactly
        // when settings are present.
        QCOMPARE(r.settings.has_value(), error.isEmpty());
    }

    void fileValuesCheckedAsTheDialogsDo_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("refusal"); // empty: writable
        QTest::newRow("SV1 in range") << 301 << qint64(1600) << "";
        // Raw 70000 with one decimal shows 7000.0, beyond the allowed span, so the refusal states
        // the limits.
        QTest::newRow("SV1 cannot read back")
            << 301 << qint64(70000) << "SV1: 7000.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        // INP takes only the listed codes; 14 falls in a gap between them.
        QTest::newRow("INP not offered") << 610 << qint64(14)
                                         << "INP: 14 cannot be written.\nAllowed: 1 ~ 13, 20 ~ 21, 30, 32 ~ 33";
        QTest::newRow("INP offered") << 610 << qint64(21) << "";
        // ZONE takes only what its dialog writes; 2 is not one of those values, and the refusal
        // names the value the dialog uses.
        QTest::newRow("ZONE 2 is no choice")
            << 102 << qint64(2) << "ZONE: 2 cannot be written.\nIts dialog writes 1 for it";
        QTest::newRow("1.P above 999.9") << 310 << qint64(10000)
                                         << "1.P: 1000.0 cannot be written.\nAllowed: 0.0 ~ 999.9";
        // ARW allows 0.0 or 50.0 up to 200.0, so 30.0 falls in the gap between.
        QTest::newRow("ARW between 0 and 50")
            << 104 << qint64(300) << "ARW: 30.0 cannot be written.\nAllowed: 0.0, 50.0 ~ 200.0";
        QTest::newRow("ARW 50.0") << 104 << qint64(500) << "";
        // The reference points are checked against each other: 1.RP may rise to 999.9, level with
        // 2.RP's 9999 in jMeter.
        QTest::newRow("1.RP above 2.RP") << 318 << qint64(9999) << "";
        // 2.RP may not go below 1.RP, which is 4000 (400.0) in jMeter, so 399.9 is refused.
        QTest::newRow("2.RP below 1.RP") << 328 << qint64(3999)
                                         << "2.RP: 399.9 cannot be written.\nAllowed: 400.0 ~ 999.9";
        // 1.RP below the meter's low range limit, 613 = -1999 (-199.9), is refused.
        QTest::newRow("1.RP below range")
            << 318 << qint64(-2000) << "1.RP: -200.0 cannot be written.\nAllowed: -199.9 ~ 999.9";
        // The alarm type has no limit checked here, so 21 is writable.
        QTest::newRow("alarm type any number") << 411 << qint64(21) << "";
    }
    void fileValuesCheckedAsTheDialogsDo()
    {
        QFETCH(int, reg);
        QFETCH(qint64, value);
        QFETCH(QString, refusal);
        // The file differs from jMeter in one register only, so exactly one row is expected and
        // any refusal belongs to that register.
        const QList<SettingsDifference> rows = SettingsDiff::differences(jMeter(), changed({{reg, value}}));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].reg, reg);
        // No refusal compares as empty text, which is the writable case.
        QCOMPARE(rows[0].refusal.value_or(QString()), refusal);
    }

    void fileOnItsOwnRefusesOnlyWhatNoRegisterHolds()
    {
        // A reference point alone: its limits come from the meter's range, which this file leaves out.
        MeterSettings partial;
        // Only 318 and 410 are set: 318's limits come from range registers the file does not hold,
        // and 410 has no limit, so nothing is refused.
        partial.values = {{318, 4000}, {410, 99}};
        QVERIFY(SettingsDiff::unholdable(partial).isEmpty());
        // With INP 3 and DP-P 1 also in the file, SV2 can be read as 7000.0 and is refused on the
        // file's own terms.
        partial.values[302] = 70000;
        partial.values[610] = 3;
        partial.values[614] = 1;
        QCOMPARE(SettingsDiff::unholdable(partial),
                 (QMap<int, QString>{{302, "SV2: 7000.0 cannot be written.\nAllowed: -409.6 ~ 6143.9"}}));
    }

    void anotherInputTypeShowsBothSidesInTheirOwnDecimals()
    {
        // The file of a B thermocouple meter (whole degrees) against the J meter (tenths).
        MeterSettings b = changed(
            {{610, 7}, {612, 1800}, {613, 0}, {614, 0}, {615, 1800}, {616, 0}, {301, 600}, {604, 2}});
        // The reference points are moved inside the B range, 0 to 1800, so they stay writable.
        b.values[318] = 900;
        b.values[328] = 1800;
        const QList<SettingsDifference> rows = SettingsDiff::differences(jMeter(), b);
        Regs regs;
        for (const SettingsDifference& d : rows)
            regs << d.reg;
        // Only the ten registers that differ give rows, in register order; 617 to 619 are the same
        // on both sides.
        QCOMPARE(regs, (Regs{301, 318, 328, 604, 610, 612, 613, 614, 615, 616}));
        const SettingsDifference& sv1 = rows[0];
        // Each side is shown in its own decimals: the meter's 1500 with J's one decimal, the
        // file's 600 with B's none.
        QCOMPARE(sv1.meterText, QStringLiteral("150.0"));
        QCOMPARE(sv1.fileText, QStringLiteral("600"));
        QVERIFY(!sv1.followsInputType);
        for (const SettingsDifference& d : rows) {
            QVERIFY2(d.writable(), qPrintable(d.refusal.value_or(QString())));
            // Only range registers follow the input type; SV1 differs too but is not tied to it.
            QCOMPARE(d.followsInputType, SettingsRegisters::isRange(d.reg));
        }
        // The third argument is the meter address named in the message.
        QCOMPARE(SettingsDiff::setupChange(jMeter(), b, 2).value_or(QString()),
                 QStringLiteral(
                     "Meter 2 has input type 3 (J), ℃, 1 decimal; the file sets input type 7 (B), ℃, 0 decimals.\n"
                     "The input type is written first; after a pause the meter takes the file's range, "
                     "and every value with decimals is written as the file has it."));
        // A change that leaves INP, UNIT and DP-P alone gives no setup message.
        QVERIFY(!SettingsDiff::setupChange(jMeter(), changed({{301, 1}}), 2));

        // The range follows a ticked input type; unticking it alone does not hold.
        const Regs all = SettingsDiff::defaultTicks(rows);
        // Ticking INP pulls in the differing range registers 612 to 616, and the result is sorted.
        QCOMPARE(SettingsDiff::settleTicks(rows, Regs{610, 301}), (Regs{301, 610, 612, 613, 614, 615, 616}));
        // Range registers may be ticked without the type; nothing is added.
        QCOMPARE(SettingsDiff::settleTicks(rows, Regs{301, 612}), (Regs{301, 612}));
        // The default ticks are already settled, so settling them changes nothing.
        QCOMPARE(SettingsDiff::settleTicks(rows, all), all);
    }

    void untickableRowsStayUnticked()
    {
        // SV1 at 70000 is refused while SV2 at 1 is writable.
        const QList<SettingsDifference> rows = SettingsDiff::differences(jMeter(), changed({{301, 70000}, {302, 1}}));
        QCOMPARE(SettingsDiff::defaultTicks(rows), Regs{302});
        // A refused row is dropped even when ticked by hand.
        QCOMPARE(SettingsDiff::settleTicks(rows, Regs{301, 302}), Regs{302});
    }

    void restoreOrderAndGrouping_data()
    {
        QTest::addColumn<Regs>("ticked");
        QTest::addColumn<QList<RestoreStep>>("steps");
        // The code every single-register step carries in these rows.
        const int single = RequestCode::kWritePrinterKey;
        QTest::newRow("one register alone") << Regs{313} << QList<RestoreStep>{{single, {313}}};
        // Two registers of one group go in one step with the group's code, sorted.
        QTest::newRow("two of a group in its frame")
            << Regs{313, 104} << QList<RestoreStep>{{RequestCode::kWritePid, {104, 313}}};
        // 617 alone is a single step, while 612 and 613 go with the input type write even without
        // 610.
        QTest::newRow("one range register") << Regs{617} << QList<RestoreStep>{{single, {617}}};
        QTest::newRow("range registers with the type write")
            << Regs{613, 612} << QList<RestoreStep>{{RequestCode::kWriteInputType, {612, 613}}};
        QTest::newRow("a type alone still writes its range")
            << Regs{610} << QList<RestoreStep>{{RequestCode::kWriteInputType, {610}}};
        // Across groups the input type step comes first, then the single registers (604, then
        // 410), then the set values; 611 joins 612 in the type step.
        QTest::newRow("input group first") << Regs{301, 302, 410, 612, 611, 604}
                                           << QList<RestoreStep>{{RequestCode::kWriteInputType, {611, 612}},
                                                                 {single, {604}},
                                                                 {single, {410}},
                                                                 {RequestCode::kWriteSetValues, {301, 302}}};
        QTest::newRow("nothing") << Regs{} << QList<RestoreStep>{};
    }
    void restoreOrderAndGrouping()
    {
        QFETCH(Regs, ticked);
        QFETCH(QList<RestoreStep>, steps);
        QCOMPARE(RestorePlan::steps(ticked), steps);
    }

    void stepFramesTakeTheFileOnlyForTheirRegisters()
    {
        const MeterSettings file = changed({{301, 1600}, {303, 2600}, {302, 1}, {610, 7}, {612, 1800}, {613, 0}});
        // The set value frame: SV2 unticked keeps the meter's value.
        PlacedWrite sv = RestorePlan::write({RequestCode::kWriteSetValues, {301, 303}}, jMeter(), file);
        QCOMPARE(sv.code, RequestCode::kWriteSetValues);
        QCOMPARE(sv.values, (Values{1, 1600, 2000, 2600}));
        // A single step writes exactly its register at its own address.
        PlacedWrite one = RestorePlan::write({RequestCode::kWritePrinterKey, {302}}, jMeter(), file);
        QCOMPARE(one.addresses, Values{302});
        QCOMPARE(one.values, Values{1});
        // The type step sends 610 and 611 (7, 0) and puts 612 onward in a follow-up frame, where
        // the ticked 612 and 613 take the file's 1800 and 0 and 614 to 619 keep the meter's 1,
        // 9999, -1999, 0, 0, 1.
        PlacedWrite type = RestorePlan::write({RequestCode::kWriteInputType, {610, 612, 613}}, jMeter(), file);
        QCOMPARE(type.values, (Values{7, 0}));
        QCOMPARE(type.followUpValues, (Values{1800, 0, 1, 9999, -1999, 0, 0, 1}));
    }
};

// Runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(tst_MeterSettings)
#include "tst_MeterSettings.moc"
