/*
 * Exercises the parameter window and its group dialogs on a LinkContext whose map is filled as if
 * meter 1's four parameter blocks had been read, with a ManualClock driving the timers. The window
 * renders the map into a 14-by-38 grid, refreshes it after a read, and on a cell click opens that
 * group's dialog through a replaceable dialog runner. A dialog starts from the texts the grid
 * shows, checks edits against each register's range, and on acceptance places a write on the link:
 * a request code and values, for some groups also follow-up values. The tests check that placed
 * write, the refusal messages, and that no dialog opens on another meter's values.
 */
#include "ManualClock.h"
#include "WidgetShot.h"
#include "protocol/FrameCodec.h"
#include "link/LinkContext.h"
#include "setup/ui/GroupDialog.h"
#include "setup/ui/frmVZ3_P_PID.h"
#include "setup/ui/frmVZ3_Parameter.h"
#include "grid/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Values = QList<int>;

/// The meter's values as its four parameter blocks bring them in; registers not listed read 0.
void readBlocks(ParameterMap& map, int meter, const QHash<int, int>& values)
{
    map.beginMeter(meter);
    for (int block = 1; block <= 4; ++block) {
        // Each frame imitates the meter's answer: STX, two-digit meter number, "DRR,OK", then one
        // encoded value per register of the block, in the block's order.
        QByteArray reply = '\x02' + QByteArray::number(meter).rightJustified(2, '0') + "DRR,OK";
        for (int reg : RequestCode::parameterBlock(block))
            reply += ',' + mdlVZ3::EncodeValue(mdlVZ3::RegisterValue::of(values.value(reg)).value()).toLatin1();
        // The block goes through the same store as a real reply; a refused block ends the run,
        // since every later check would see a partial map.
        if (!map.StoreParameterBlock(block, reply + "\r\n", 0))
            qFatal("block %d not stored", block);
    }
}

/// A J thermocouple meter in °C (one decimal) with values in the registers the dialogs read.
QHash<int, int> meterValues()
{
    // Register 1 at 1234 shows on the sheet as "123.4" and 302 at 2000 as "200.0"; 612 at 9999 is
    // FR-H 999.9.
    return {
        {1, 1234},  {2, 1500},  {102, 1},    {103, 0},    {104, 0},     {106, 1},   {108, 30},   {109, 25},
        {110, 1},   {300, 1},   {301, 1500}, {302, 2000}, {303, 2500},  {305, 0},   {306, 0},    {310, 35},
        {311, 240}, {312, 60},  {313, 0},    {314, 50},   {315, 120},   {316, 30},  {317, 0},    {318, 1000},
        {320, 50},  {321, 0},   {322, 30},   {328, 5000}, {330, 50},    {331, 120}, {410, 1},    {411, 2},
        {413, 2},   {414, 3},   {416, 1700}, {417, 500},  {501, 0},     {506, 50},  {520, 2026}, {521, 1},
        {600, 2},   {601, 1},   {602, 20},   {603, 20},   {604, 5},     {605, 0},   {606, 0},    {607, 1000},
        {608, 0},   {610, 3},   {611, 0},    {612, 9999}, {613, -1999}, {614, 1},   {615, 9999}, {616, -1999},
        {617, 0},   {618, -15}, {619, 1},
    };
}

/// A picture of the warning the program shows with parent (as its message hook does), for a person.
void shotMessage(QWidget* parent, const QString& text, const QString& name)
{
    // The box is built but never executed, so nothing waits for a click; it is only pictured.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VZ3"), text, QMessageBox::Ok, parent);
    shot(box, name);
}

/// Meter 1 selected, its blocks read.
struct Fixture {
    ManualClock clock;
    LinkContext link;
    Fixture()
    {
        // The selected meter matches the meter whose blocks go into the map.
        link.poll.TargetMeter = 1;
        readBlocks(link.parameters, 1, meterValues());
    }
};

} // namespace

class tst_SetupWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingAsksForAReadAndClosingStopsTheRefresh()
    {
        Fixture f;
        // Made on the heap so it can be deleted after reject() and the open flag checked once
        // more.
        auto* w = new frmVZ3_Parameter(f.link, f.clock, QStringLiteral("5"), QStringLiteral("VZ3-105"));
        QVERIFY(f.link.ParameterWindowOpen);
        // Opening alone places the first parameter-block read.
        QCOMPARE(f.link.poll.PendingCode, RequestCode::kParamBlock1);
        Grid* sheet = w->sheet();
        QCOMPARE(sheet->columnCount(), 14);
        QCOMPARE(sheet->rowCount(), 38);
        QCOMPARE(sheet->headerText(7, 0), QStringLiteral("SV / AT/ PID"));
        QCOMPARE(sheet->headerText(13, 1), QStringLiteral("600"));
        QCOMPARE(sheet->text(1, 2), QStringLiteral("NPV"));
        QCOMPARE(sheet->text(2, 2), QStringLiteral("123.4"));
        QCOMPARE(sheet->text(4, 3), QStringLiteral("ON"));
        QCOMPARE(sheet->text(6, 10), QStringLiteral("Not Used"));
        // Read-only and unused cells differ by background colour.
        QCOMPARE(sheet->cellBackground(2, 2), ParameterSheet::kReadOnly);
        QCOMPARE(sheet->cellBackground(5, 3), ParameterSheet::kNotUsed);

        // A complete read refreshes once, 50 ms later.
        f.link.parameters.set(1, 999);
        // The refresh is timed: the old value stays until the clock passes 50 ms.
        w->startRefresh();
        QCOMPARE(sheet->text(2, 2), QStringLiteral("123.4"));
        f.clock.advance(50);
        QCOMPARE(sheet->text(2, 2), QStringLiteral("99.9"));

        // The hint blinks blue/green every second.
        QCOMPARE(w->hintColour(), frmVZ3_Parameter::kHintBlue);
        f.clock.advance(1000);
        QCOMPARE(w->hintColour(), frmVZ3_Parameter::kHintGreen);
        f.clock.advance(1000);
        QCOMPARE(w->hintColour(), frmVZ3_Parameter::kHintBlue);

        // Closed while a read runs: no refresh afterwards.
        f.link.parameters.set(1, 5);
        w->startRefresh();
        // reject() while a refresh is pending clears the open flag, and the pending timer repaints
        // nothing.
        w->reject();
        QVERIFY(!f.link.ParameterWindowOpen);
        f.clock.advance(100);
        QCOMPARE(sheet->text(2, 2), QStringLiteral("99.9"));
        // Once closed, startRefresh arms no timer, so the clock reports none.
        w->startRefresh();
        QCOMPARE(f.clock.msToNextTimer(), -1);
        delete w;
        QVERIFY(!f.link.ParameterWindowOpen);
    }

    void clicksShowHintsOrOpenTheGroupsDialog()
    {
        Fixture f;
        frmVZ3_Parameter w(f.link, f.clock, QStringLiteral("1"), QString());
        QStringList opened;
        // Records which dialog each click opens, then cancels it.
        w.setDialogRunner([&](QDialog& d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        // clickCell takes the column first, then the row.
        w.clickCell(2, 5);
        QCOMPARE(w.hint(), kHintReadOnly);
        w.clickCell(12, 3);
        QCOMPARE(w.hint(), kHintMainWindow);
        shot(w, QStringLiteral("frmVZ3_Parameter"));
        w.clickCell(4, 6);
        QCOMPARE(w.hint(), QString());
        // One click per group; (4,5) and (8,25) both open the PID dialog.
        for (const auto& [column, row] :
             QList<std::pair<int, int>>{{3, 3}, {4, 5}, {8, 2}, {8, 7}, {8, 25}, {10, 17}, {12, 22}, {14, 4}, {14, 15}})
            w.clickCell(column, row);
        QCOMPARE(opened,
                 (QStringList{"frmVZ3_P_Control", "frmVZ3_P_PID", "frmVZ3_P_SV", "frmVZ3_P_AT", "frmVZ3_P_PID",
                              "frmVZ3_P_ALM", "frmVZ3_SetDT", "frmVZ3_P_OUT", "frmVZ3_P_IN"}));
        // Cancel places nothing beyond the opening's read.
        QCOMPARE(f.link.poll.PendingCode, RequestCode::kParamBlock1);
    }

    void eachDialogStartsFromTheWindowsTextsAndItsOkPlacesTheWrite_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("edits"); // control=text pairs
        QTest::addColumn<int>("code");
        QTest::addColumn<Values>("values");
        QTest::addColumn<Values>("followUp");
        // FUZY ON and UP.RT 31 beside the grid's other values make code 103 with six values.
        QTest::newRow("control") << 4 << 3 << QStringList{"cmbFUZY=ON", "txtUPRT=31"} << 103
                                 << Values{1, 1, 1, 31, 25, 1} << Values{};
        QTest::newRow("auto tuning") << 8 << 6 << QStringList{"cmbATM=LOW", "cmbAT=AUTO"} << 102 << Values{1, 4}
                                     << Values{};
        // SV2 210.5 is sent as 2105, beside SV1 1500 and SV3 2500 from registers 301 and 303.
        QTest::newRow("set values") << 8 << 1 << QStringList{"cmbSV_No=2", "txtSV2=210.5"} << 109
                                    << Values{2, 1500, 2105, 2500} << Values{};
        // HYS 0.5 is sent as 5 and OL-L -5.0 as -50.
        QTest::newRow("output") << 14 << 1 << QStringList{"cmbOACT=REV", "txtHYS=0.5", "txtOLL=-5.0"} << 106
                                << Values{2, 0, 20, 20, 5, 0, 0, 1000, -50} << Values{};
        // AL-1 150.5 goes out as 1505; 21 is the type typed into the alarm-2 field.
        QTest::newRow("alarm") << 10 << 11 << QStringList{"lblA2TY=21", "txtAL1=150.5"} << 101
                               << Values{1, 21, 2, 3, 1505, 500} << Values{};
        // With no edits the input group still writes registers 610 and 611, then 612 to 619 as
        // follow-up values in register order.
        QTest::newRow("input unchanged") << 14 << 11 << QStringList{} << 105 << Values{3, 0}
                                         << Values{9999, -1999, 1, 9999, -1999, 0, -15, 1};
    }
    void eachDialogStartsFromTheWindowsTextsAndItsOkPlacesTheWrite()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QStringList, edits);
        QFETCH(int, code);
        QFETCH(Values, values);
        QFETCH(Values, followUp);
        Fixture f;
        frmVZ3_Parameter w(f.link, f.clock, QStringLiteral("1"), QString());
        w.setDialogRunner([&](QDialog& d) {
            auto* g = qobject_cast<GroupDialog*>(&d);
            if (!g)
                return int(QDialog::Rejected);
            for (const QString& e : edits)
                g->setText(e.section(u'=', 0, 0), e.section(u'=', 1));
            shot(d, d.objectName());
            // Accepted is returned without accept(), so the dialog's own OK check is skipped and
            // the write comes from the window acting on the result.
            return int(QDialog::Accepted);
        });
        w.clickCell(column, row);
        // The dialog's write request now waits on the link in place of the opening's read.
        QCOMPARE(f.link.poll.PendingCode, code);
        QCOMPARE(f.link.write.Values, values);
        if (!followUp.isEmpty())
            QCOMPARE(f.link.write.FollowUpValues, followUp);
    }

    void dialogsRefuseWhatTheirFieldsCannotHold_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("edits"); // control=text, or set.row=text for the PID dialog
        QTest::addColumn<bool>("byOk");         // confirmed by OK; else accepted some other way
        QTest::addColumn<QString>("refusal");
        QTest::newRow("SV2 7000.0") << 8 << 3 << QStringList{"txtSV2=7000.0"} << true
                                    << "SV2: 7000.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        QTest::newRow("SV2 7000.0, accepted otherwise") << 8 << 3 << QStringList{"txtSV2=7000.0"} << false
                                                        << "SV2: 7000.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        QTest::newRow("AL-1") << 10 << 17 << QStringList{"txtAL1=-500"} << true
                              << "AL-1: -500.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        QTest::newRow("PO") << 14 << 6 << QStringList{"txtPO=6200"} << true
                            << "PO: 6200.0 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        // UP.RT has no decimal, so its range reads -4096 ~ 61439 where one-decimal fields read
        // -409.6 ~ 6143.9.
        QTest::newRow("UP.RT") << 4 << 9 << QStringList{"txtUPRT=-5000"} << true
                               << "UP.RT: -5000 cannot be written.\nAllowed: -4096 ~ 61439";
        // INP allows a set of codes with gaps, given as separate ranges.
        QTest::newRow("INP typed") << 14 << 11 << QStringList{"cmbINP=99"} << true
                                   << "INP: 99 cannot be written.\nAllowed: 1 ~ 13, 20 ~ 21, 30, 32 ~ 33";
        QTest::newRow("FR-H") << 14 << 13 << QStringList{"txtFRH=9999.9"} << true
                              << "FR-H: 9999.9 cannot be written.\nAllowed: -409.6 ~ 6143.9";
        // "1.0" is set 1, row 0, named 1.P in the message.
        QTest::newRow("PID P typed, OK before the field's own check")
            << 8 << 11 << QStringList{"1.0=1000"} << true << "1.P: 1000.0 cannot be written.\nAllowed: 0.0 ~ 999.9";
        // "2.8" is set 2, row 8, named 2.RP; 99 is under its floor of 100.0.
        QTest::newRow("PID, accepted otherwise")
            << 8 << 11 << QStringList{"2.8=99"} << false << "2.RP: 99.0 cannot be written.\nAllowed: 100.0 ~ 999.9";
    }
    void dialogsRefuseWhatTheirFieldsCannotHold()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QStringList, edits);
        QFETCH(bool, byOk);
        QFETCH(QString, refusal);
        Fixture f;
        frmVZ3_Parameter w(f.link, f.clock, QStringLiteral("1"), QString());
        QStringList messages;
        w.setMessageHook([&messages](QWidget* parent, const QString& text) {
            messages << text;
            // Pictures take the data tag up to its first comma with spaces as underscores: "SV2
            // 7000.0, accepted otherwise" gives "write-refused-SV2_7000.0".
            shotMessage(parent, text,
                        QStringLiteral("write-refused-")
                            + QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0).replace(u' ', u'_'));
        });
        int result = -1;
        w.setDialogRunner([&](QDialog& d) {
            if (auto* g = qobject_cast<GroupDialog*>(&d)) {
                for (const QString& e : edits)
                    g->setText(e.section(u'=', 0, 0), e.section(u'=', 1));
            } else if (auto* p = qobject_cast<frmVZ3_P_PID*>(&d)) {
                for (const QString& e : edits) {
                    const QString where = e.section(u'=', 0, 0);
                    p->field(where.section(u'.', 0, 0).toInt(), where.section(u'.', 1).toInt())
                        ->setText(e.section(u'=', 1));
                }
            }
            // Without accept() the dialog's check never runs, so the refusal seen must come from
            // the window.
            if (!byOk)
                return int(QDialog::Accepted);
            // accept() runs the dialog's check; a refused value leaves the result Rejected.
            d.accept();
            result = d.result();
            return result;
        });
        w.clickCell(column, row);
        // Exactly one message either way: the value is refused once, not twice.
        QCOMPARE(messages, QStringList{refusal});
        if (byOk)
            QCOMPARE(result, int(QDialog::Rejected)); // the dialog stays open for the operator to mend
        // Nothing of the dialog is sent: only the opening's read is pending.
        QCOMPARE(f.link.poll.PendingCode, RequestCode::kParamBlock1);
        QVERIFY(f.link.write.Values.isEmpty());
    }

    void sheetAndDialogsWaitForTheSelectedMetersBlocks()
    {
        Fixture f;                   // meter 1's blocks are in the map
        f.link.poll.TargetMeter = 2; // meter 2 has just been selected
        frmVZ3_Parameter w(f.link, f.clock, QStringLiteral("2"), QStringLiteral("VZ3-105"));
        QStringList opened;
        w.setDialogRunner([&](QDialog& d) {
            opened << d.objectName();
            if (auto* g = qobject_cast<GroupDialog*>(&d))
                return g->refusal() ? int(QDialog::Rejected) : int(QDialog::Accepted);
            return int(QDialog::Rejected);
        });
        // The map's blocks belong to meter 1, so they do not count as read for meter 2.
        QVERIFY(!w.parametersRead());
        Grid* sheet = w.sheet();
        // No value of meter 1 under meter 2's number.
        for (int column = 2; column <= 14; column += 2)
            for (int row = 1; row <= 38; ++row)
                QCOMPARE(sheet->text(column, row),
                         ParameterSheet::name(column, row).isEmpty() ? QStringLiteral("Not Used") : QString());
        QCOMPARE(w.hint(), QStringLiteral("Reading Meter [2] ..."));
        shot(w, QStringLiteral("frmVZ3_Parameter-reading"));
        // Both clicks, set values and input, are ignored while the read runs.
        w.clickCell(8, 3);
        w.clickCell(14, 11);
        QVERIFY(opened.isEmpty());
        QCOMPARE(w.hint(), QStringLiteral("Reading Meter [2] ..."));
        QCOMPARE(f.link.poll.PendingCode, RequestCode::kParamBlock1);

        // Meter 2's blocks come in: its own values show, and its dialogs start from them.
        QHash<int, int> values = meterValues();
        // 3000 tells meter 2's SV2 apart from meter 1's 2000.
        values[302] = 3000;
        readBlocks(f.link.parameters, 2, values);
        // As on opening, the sheet takes the new values only after the 50 ms refresh.
        w.startRefresh();
        f.clock.advance(50);
        QVERIFY(w.parametersRead());
        QCOMPARE(sheet->text(8, 3), QStringLiteral("300.0"));
        QCOMPARE(w.hint(), QString());
        w.clickCell(8, 3);
        QCOMPARE(opened, QStringList{"frmVZ3_P_SV"});
        QCOMPARE(f.link.poll.PendingCode, RequestCode::kWriteSetValues);
        // SV2 comes from meter 2's 3000, not meter 1's 2000.
        QCOMPARE(f.link.write.Values, (Values{1, 1500, 3000, 2500}));
    }

    void sheetTextStandsOutFromEveryCell()
    {
        Fixture f;
        frmVZ3_Parameter w(f.link, f.clock, QStringLiteral("1"), QStringLiteral("VZ3-105"));
        shot(w, QStringLiteral("frmVZ3_Parameter-colours"));
        // Cells with no background of their own are drawn on the view's base colour, so their
        // contrast is measured against it.
        const QColor plain = w.sheet()->view()->palette().color(QPalette::Base);
        for (int column = 1; column <= 14; ++column) {
            for (int row = 1; row <= 38; ++row) {
                const QColor back = w.sheet()->cellBackground(column, row);
                const QColor ink = w.sheet()->cellForeground(column, row);
                const double contrast = ParameterSheet::contrastRatio(ink, back.isValid() ? back : plain);
                // 4.5 : 1 is the usual floor for ordinary text.
                QVERIFY2(contrast >= 4.5,
                         qPrintable(QStringLiteral("column %1 row %2: %3 on %4, %5 : 1")
                                        .arg(column)
                                        .arg(row)
                                        .arg(ink.name(), back.name())
                                        .arg(contrast, 0, 'f', 2)));
            }
        }
    }

    void inputDialogFillsTheRangeOfAPickedTypeAndUnit()
    {
        Fixture f;
        const ParameterTexts texts = ParameterSheet::RefreshParameterGrid(f.link.parameters);
        frmVZ3_P_IN d(startingTexts(GroupForms::input(), texts), f.link.parameters);
        // Starting texts come from the grid: INP 3 from register 610, FR-H 999.9 from 612 at 9999.
        QCOMPARE(d.text("cmbINP"), QStringLiteral("3"));
        QCOMPARE(d.text("txtFRH"), QStringLiteral("999.9"));
        QVERIFY(!d.field("cmbDPP")->isEnabled());
        // Setting the index alone is not a pick: the range fill follows activated(), which a
        // user's choice emits, so the helper emits it as well.
        const auto pick = [&d](const char* control, const QString& choice) {
            auto* c = qobject_cast<QComboBox*>(d.field(QLatin1String(control)));
            c->setCurrentIndex(c->findText(choice));
            Q_EMIT c->activated(c->currentIndex());
        };
        const auto range = [&d] {
            return QStringList{d.text("txtFRH"), d.text("txtFRL"), d.text("txtSLH"), d.text("txtSLL"),
                               d.text("cmbDPP")};
        };
        // The unit goes first so the first fill is in ℉.
        pick("cmbUNIT", QStringLiteral("℉"));
        pick("cmbINP", QStringLiteral("1"));
        // Type 1 in ℉ fills both range pairs with 2500 and -300, no decimals.
        QCOMPARE(range(), (QStringList{"2500", "-300", "2500", "-300", "0"}));
        // Changing only the unit refills the range of the current type.
        pick("cmbUNIT", QStringLiteral("℃"));
        QCOMPARE(range(), (QStringList{"1370", "-200", "1370", "-200", "0"}));
        pick("cmbINP", QStringLiteral("30"));
        // Type 30 fills FR-H/FR-L with 5.000/1.000 and the scale with 100.0/0.0, DPP 1, and opens
        // DPP and both scale fields.
        QCOMPARE(range(), (QStringList{"5.000", "1.000", "100.0", "0.0", "1"}));
        for (const char* c : {"cmbDPP", "txtSLH", "txtSLL"})
            QVERIFY(d.field(QLatin1String(c))->isEnabled());
        d.setText("cmbDPP", "2");
        // The write holds registers 610 and 611 as values and the range as follow-up values.
        const PlacedWrite w = d.write();
        QCOMPARE(w.values, (Values{30, 0}));
        QCOMPARE(w.followUpValues.value(0), 500); // FR-H 5.000 with m = 2
        // Type 6 closes DPP again and fills its own range, FR-H 1700.
        pick("cmbINP", QStringLiteral("6"));
        QVERIFY(!d.field("cmbDPP")->isEnabled());
        // Typing a type does not fill the range.
        auto* inp = qobject_cast<QComboBox*>(d.field("cmbINP"));
        // setEditText emits no activated(), so FR-H keeps type 6's 1700.
        inp->setEditText(QStringLiteral("2"));
        QCOMPARE(d.text("txtFRH"), QStringLiteral("1700"));
        shot(d, QStringLiteral("frmVZ3_P_IN-picked"));
    }

    void alarmTypeFieldsTakeThePickersCode()
    {
        Fixture f;
        const ParameterTexts texts = ParameterSheet::RefreshParameterGrid(f.link.parameters);
        GroupDialog d(GroupForms::alarm(), startingTexts(GroupForms::alarm(), texts), f.link.parameters);
        // The picker returns what next holds at click time; an empty optional means no code was
        // chosen.
        std::optional<int> next = 8;
        d.setAlarmCodePicker([&next](QWidget*) { return next; });
        // Alarm-type fields are buttons: a click asks the picker and puts its code in the button
        // text.
        qobject_cast<QPushButton*>(d.field("lblA1TY"))->click();
        QCOMPARE(d.text("lblA1TY"), QStringLiteral("8"));
        // A2TY keeps 2, from register 411.
        QCOMPARE(d.text("lblA2TY"), QStringLiteral("2"));
        next.reset(); // closed without a choice
        qobject_cast<QPushButton*>(d.field("lblA2TY"))->click();
        QCOMPARE(d.text("lblA2TY"), QStringLiteral("2"));
        // A1TY 8 and A2TY 2, then registers 413, 414, 416 and 417 as the grid gave them.
        QCOMPARE(d.write().values, (Values{8, 2, 2, 3, 1700, 500}));
    }

    void pidDialogRangesRestoresAndEnabling()
    {
        Fixture f; // OUT 2, ZONE 1, set 1 I = 240, set 2 I = 0
        const ParameterTexts texts = ParameterSheet::RefreshParameterGrid(f.link.parameters);
        frmVZ3_P_PID d(PidGroup::startingTexts(texts), PidGroup::readSetup(f.link.parameters));
        shot(d, QStringLiteral("frmVZ3_P_PID"));
        QVERIFY(d.autoBox()->isChecked());
        QVERIFY(!d.arw()->isEnabled());
        QVERIFY(!d.field(1, PidGroup::MR)->isEnabled()); // I = 240
        QVERIFY(d.field(2, PidGroup::MR)->isEnabled());  // I = 0
        QVERIFY(!d.field(1, PidGroup::Pc)->isEnabled()); // OUT 2: no cooling side
        QVERIFY(d.field(1, PidGroup::RP)->isEnabled());  // zone on
        // Only sets 1 and 2 have an RP field; field() gives null for set 3.
        QVERIFY(!d.field(3, PidGroup::RP));

        const auto type = [](QLineEdit* e, const QString& text) {
            e->setText(text);
            Q_EMIT e->editingFinished();
        };
        // 6001 is refused and the field returns to its last accepted text, 240.
        type(d.field(1, PidGroup::I), QStringLiteral("6001"));
        QCOMPARE(d.field(1, PidGroup::I)->text(), QStringLiteral("240"));
        type(d.field(1, PidGroup::I), QStringLiteral("0"));
        QVERIFY(d.field(1, PidGroup::MR)->isEnabled());
        type(d.field(1, PidGroup::I), QStringLiteral("5"));
        QVERIFY(!d.field(1, PidGroup::MR)->isEnabled());
        // P 1000 passes its 999.9 top and returns to 3.5, register 310 at 35.
        type(d.field(1, PidGroup::P), QStringLiteral("1000"));
        QCOMPARE(d.field(1, PidGroup::P)->text(), QStringLiteral("3.5"));
        // 1.RP may not pass 2.RP (500.0); 2.RP may not fall below 1.RP (100.0).
        type(d.field(1, PidGroup::RP), QStringLiteral("500.1"));
        QCOMPARE(d.field(1, PidGroup::RP)->text(), QStringLiteral("100.0"));
        // 500 equals 2.RP and is kept as typed.
        type(d.field(1, PidGroup::RP), QStringLiteral("500"));
        QCOMPARE(d.field(1, PidGroup::RP)->text(), QStringLiteral("500"));
        // 499.9 is under the new 1.RP of 500, so 500.0 returns.
        type(d.field(2, PidGroup::RP), QStringLiteral("499.9"));
        QCOMPARE(d.field(2, PidGroup::RP)->text(), QStringLiteral("500.0"));
        type(d.field(2, PidGroup::RP), QStringLiteral("999.9"));
        QCOMPARE(d.field(2, PidGroup::RP)->text(), QStringLiteral("999.9"));

        // Turning auto off opens ARW, showing 50.0.
        d.autoBox()->setChecked(false);
        QCOMPARE(d.arw()->text(), QStringLiteral("50.0"));
        QVERIFY(d.arw()->isEnabled());
        // 20 is refused and 50.0 returns.
        type(d.arw(), QStringLiteral("20"));
        QCOMPARE(d.arw()->text(), QStringLiteral("50.0"));
        const PlacedWrite w = d.write();
        QCOMPARE(w.code, RequestCode::kWritePid);
        QCOMPARE(w.values.mid(0, 10), (Values{500, 35, 5, 60, 0, 50, 120, 30, 0, 5000}));
        QCOMPARE(w.values.value(18), 9999); // 2.RP 999.9 × 10
        // Turning auto back on sets ARW to 0.0, which the write sends as 0.
        d.autoBox()->setChecked(true);
        QCOMPARE(d.arw()->text(), QStringLiteral("0.0"));
        QCOMPARE(d.write().values.value(0), 0);
    }

    void pidDialogWithACoolingOutputAndZoneOff()
    {
        Fixture f;
        f.link.parameters.set(600, 5);
        f.link.parameters.set(102, 0);
        f.link.parameters.set(104, 800);
        const ParameterTexts texts = ParameterSheet::RefreshParameterGrid(f.link.parameters);
        // After these changes auto is off, ARW shows register 104's 800 as 80.0, the cooling rows
        // open in all three sets and both RP fields close.
        frmVZ3_P_PID d(PidGroup::startingTexts(texts), PidGroup::readSetup(f.link.parameters));
        QVERIFY(!d.autoBox()->isChecked());
        QVERIFY(d.arw()->isEnabled());
        QCOMPARE(d.arw()->text(), QStringLiteral("80.0"));
        for (int s = 1; s <= 3; ++s)
            for (int row : {PidGroup::MR, PidGroup::Pc, PidGroup::Ic, PidGroup::Dc, PidGroup::DB})
                QVERIFY(d.field(s, row)->isEnabled());
        QVERIFY(!d.field(1, PidGroup::RP)->isEnabled());
        QVERIFY(!d.field(2, PidGroup::RP)->isEnabled());
        d.field(2, PidGroup::I)->setText(QStringLiteral("100"));
        Q_EMIT d.field(2, PidGroup::I)->editingFinished();
        QVERIFY(!d.field(2, PidGroup::MR)->isEnabled());
        QVERIFY(d.field(1, PidGroup::MR)->isEnabled());
    }
};

QTEST_MAIN(tst_SetupWindows)
#include "tst_SetupWindows.moc"
