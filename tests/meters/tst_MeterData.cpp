/*
 * Checks that MeterData decodes a monitoring reply once into scaled numbers, lamp flags and a link
 * state. It also checks that MonitoringTable, MeterStatusTable and CounterTable show those numbers
 * and repaint on each change. Each test builds a reply with monitoringReply from registers and
 * stores it with storeReading. It then inspects the stored reading, or a table's cells and
 * signals. Meter indices passed to MeterData count from 0, while rows passed to the tables' cell
 * and text accessors count from 1.
 */
#include "link/ui/CounterTable.h"
#include "link/ui/MeterStatusTable.h"
#include "link/MonitoringTable.h"
#include "meters/MeterData.h"
#include "protocol/FrameCodec.h"

#include <QSignalSpy>
#include <QTest>

namespace {

/// A monitoring read reply with these register values, without a checksum.
QByteArray monitoringReply(const QList<int>& values)
{
    // The frame is STX, then the fixed header text, then one comma-separated field per value in
    // the codec's value encoding, then CR LF.
    QByteArray f(1, mdlVZ3::STX);
    f += "01DRR,OK";
    for (int v : values)
        f += ',' + mdlVZ3::EncodeValue(mdlVZ3::RegisterValue::of(v).value()).toLatin1();
    f += "\r\n";
    return f;
}

/// Nineteen register values: input type, unit and decimals as given, NPV, NSV, MVOUT and the status
/// words as given, everything else 0.
QList<int> registers(int inp, int unit, int dpp, int npv, int nsv, int mvout, int almsts = 0, int errsts = 0,
                     int modsts = 0, int svno = 0)
{
    // Registers are placed by MeterReading's own index names, so the helper does not depend on the
    // order of values in the reply.
    QList<int> v(MeterReading::kValues, 0);
    v[MeterReading::Inp] = inp;
    v[MeterReading::Unit] = unit;
    v[MeterReading::Dpp] = dpp;
    v[MeterReading::Npv] = npv;
    v[MeterReading::Nsv] = nsv;
    v[MeterReading::Mvout] = mvout;
    v[MeterReading::Almsts] = almsts;
    v[MeterReading::Errsts] = errsts;
    v[MeterReading::Modsts] = modsts;
    v[MeterReading::Svno] = svno;
    return v;
}

} // namespace

class tst_MeterData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /// A reply is decoded once into numbers: the scaled values and their texts follow the meter's
    /// decimals, MV always has one.
    void replyDecodedIntoScaledValues_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<double>("sv");
        QTest::addColumn<double>("pv");
        QTest::addColumn<double>("mv");
        QTest::addColumn<QString>("texts"); // SV PV MV
        // Input type 3 with DP-P 0 still gives one decimal: NPV 2487 reads 248.7 and NSV 2500
        // reads 250.0, while MVOUT 355 reads 35.5.
        QTest::newRow("one decimal") << registers(3, 0, 0, 2487, 2500, 355) << 250.0 << 248.7 << 35.5
                                     << "250.0 248.7 35.5";
        // Input type 7 drops the decimals, so the same NPV and NSV read 2487 and 2500, while MV
        // keeps its one decimal.
        QTest::newRow("no decimals") << registers(7, 0, 0, 2487, 2500, 355) << 2500.0 << 2487.0 << 35.5
                                     << "2500 2487 35.5";
        // With input type 30, DP-P sets the decimals: NPV -5 with two decimals reads -0.05 and NSV
        // 100 reads 1.00.
        QTest::newRow("voltage, DP-P 2") << registers(30, 0, 2, -5, 100, 0) << 1.0 << -0.05 << 0.0 << "1.00 -0.05 0.0";
        QTest::newRow("negative MV") << registers(7, 0, 0, 0, -12, -50) << -12.0 << 0.0 << -5.0 << "-12 0 -5.0";
        // Unit 1 with input type 20 keeps one decimal: NPV -1 reads -0.1 and MVOUT 1000 reads
        // 100.0.
        QTest::newRow("Fahrenheit, type 20")
            << registers(20, 1, 0, -1, 0, 1000) << 0.0 << -0.1 << 100.0 << "0.0 -0.1 100.0";
    }
    void replyDecodedIntoScaledValues()
    {
        QFETCH(QList<int>, values);
        QFETCH(double, sv);
        QFETCH(double, pv);
        QFETCH(double, mv);
        QFETCH(QString, texts);
        MeterData meters;
        meters.addMeter(4);
        // Meter index 0 is the meter just added with address 4, and storeReading returns true for
        // this reply.
        QVERIFY(meters.storeReading(0, monitoringReply(values), 0));
        const MeterReading& r = meters.at(0).reading;
        QCOMPARE(r.sv(), sv);
        QCOMPARE(r.pv(), pv);
        QCOMPARE(r.mv(), mv);
        QCOMPARE(QStringList({r.svText(), r.pvText(), r.mvText()}).join(u' '), texts);
        QCOMPARE(meters.at(0).link, LinkState::Ok);
    }

    void lampsFromTheStatusWords_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("lit"); // names of the lamps that are on
        QTest::newRow("dark") << registers(3, 0, 0, 0, 0, 0) << "";
        QTest::newRow("alarms") << registers(3, 0, 0, 0, 0, 0, 0b111) << "AL1 AL2 AL3";
        // 0x1F0 | 0x0F sets bits 0 to 8. Bits 0-3 light the four input-error lamps and bit 8
        // lights ATERR, while bits 4-7 light nothing.
        QTest::newRow("errors, bits 4-7 ignored")
            << registers(3, 0, 0, 0, 0, 0, 0, 0x1F0 | 0x0F) << "BOUT RJC POVR MOVR ATERR";
        // 0x2301 | 0b1100 sets bits 0, 2, 3, 8, 9 and 13, which light exactly the six mode lamps
        // named.
        QTest::newRow("modes") << registers(3, 0, 0, 0, 0, 0, 0, 0, 0x2301 | 0b1100) << "AT JC MINUS RUN PROG WAIT";
        // OUT follows MVOUT and the SV lamps follow SVNO: MVOUT 1 with SVNO 3 lights OUT and SV3,
        // while MVOUT 0 in the next row leaves OUT dark.
        QTest::newRow("output and SV3") << registers(3, 0, 0, 0, 0, 1, 0, 0, 0, 3) << "OUT SV3";
        QTest::newRow("SV2, MV 0 is no output") << registers(3, 0, 0, 0, 0, 0, 0, 0, 0, 2) << "SV2";
    }
    void lampsFromTheStatusWords()
    {
        QFETCH(QList<int>, values);
        QFETCH(QString, lit);
        MeterData meters;
        meters.addMeter(1);
        meters.storeReading(0, monitoringReply(values), 0);
        const MeterLamps& l = meters.at(0).reading.lamps();
        // The names are joined in this table's order, so each expected string must list its lamps
        // in the same order.
        const QList<std::pair<const char*, bool>> lamps{
            {"AL1", l.alarms[0]}, {"AL2", l.alarms[1]},  {"AL3", l.alarms[2]},  {"BOUT", l.errors[0]},
            {"RJC", l.errors[1]}, {"POVR", l.errors[2]}, {"MOVR", l.errors[3]}, {"ATERR", l.errors[4]},
            {"AT", l.at},         {"JC", l.jc},          {"MINUS", l.minus},    {"RUN", l.run},
            {"PROG", l.prog},     {"WAIT", l.wait},      {"OUT", l.out},        {"SV2", l.sv2},
            {"SV3", l.sv3}};
        QStringList on;
        for (const auto& [name, state] : lamps)
            if (state)
                on << QString::fromLatin1(name);
        QCOMPARE(on.join(u' '), lit);
    }

    /// The one answering rule: the last exchange went well and a monitoring read gave a PV.
    void answeringRule_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("answering");
        QTest::newRow("OK with a reading") << int(LinkState::Ok) << true << true;
        // A link that is Ok without any stored reading does not count as answering.
        QTest::newRow("OK after the identify pass only") << int(LinkState::Ok) << false << false;
        QTest::newRow("NG with an old reading") << int(LinkState::Ng) << true << false;
        QTest::newRow("not yet known") << int(LinkState::Unknown) << true << false;
    }
    void answeringRule()
    {
        QFETCH(int, link);
        QFETCH(bool, read);
        QFETCH(bool, answering);
        MeterData meters;
        meters.addMeter(1);
        if (read)
            meters.storeReading(0, monitoringReply(registers(3, 0, 0, 0, 0, 0)), 0);
        // storeReading has already set the link to Ok, so this later call is what applies each
        // row's link state.
        meters.setLinkState(0, LinkState(link));
        QCOMPARE(isAnswering(meters.at(0)), answering);
    }

    /// The windows' tables show the same meters as texts and follow every change.
    void tablesAreViewsOfTheOneModel()
    {
        MeterData meters;
        MonitoringTable monitoring(meters);
        MeterStatusTable status(meters);
        CounterTable counters(meters);
        // Rows inserted into the status table and dataChanged on the status and counter tables are
        // counted from here on.
        QSignalSpy rowsAdded(&status, &QAbstractItemModel::rowsInserted);
        QSignalSpy stateShown(&status, &QAbstractItemModel::dataChanged);
        QSignalSpy countShown(&counters, &QAbstractItemModel::dataChanged);
        meters.addMeter(7);
        meters.addMeter(12);
        // Each addMeter inserts one row in the status table, and the counter table grows with it.
        QCOMPARE(rowsAdded.size(), 2);
        QCOMPARE(counters.rowCount(), 2);
        // Vertical header section 1 is the second meter, and it is labelled with its address, 12,
        // not its index.
        QCOMPARE(counters.headerData(1, Qt::Vertical).toString(), QStringLiteral("12"));
        QCOMPARE(monitoring.cell(2, MonitoringTable::ColAddress), QStringLiteral("12"));
        // Cell row 2 is meter index 1, and an unread register shows as an empty string rather than
        // 0.
        QCOMPARE(monitoring.cell(2, MonitoringTable::ColNpv), QString()); // not read yet

        meters.storeReading(1, monitoringReply(registers(3, 0, 0, -1, 2500, 0)), 0);
        // The monitoring table shows the raw register, -1, not the -0.1 that input type 3 would
        // give the scaled PV.
        QCOMPARE(monitoring.cell(2, MonitoringTable::ColNpv), QStringLiteral("-1"));
        QCOMPARE(monitoring.cell(2, MonitoringTable::ColComsts), QStringLiteral("OK"));
        QCOMPARE(status.text(2, MeterStatusTable::ColComState), QStringLiteral("OK"));
        // The model index counts rows from 0, so index(1, 2) is the same meter as text row 2, and
        // an Ok link gives it kOkColour as background.
        QCOMPARE(status.data(status.index(1, 2), Qt::BackgroundRole).value<QColor>(), MeterStatusTable::kOkColour);
        // One stored reading emits exactly one dataChanged on the status table.
        QCOMPARE(stateShown.size(), 1);
        meters.setLinkState(1, LinkState::Ok); // no change, nothing to repaint
        QCOMPARE(stateShown.size(), 1);

        QCOMPARE(counters.text(1, CounterTable::TimeOver), QString()); // 0 shows empty
        meters.count(0, MeterCount::TimeOver);
        meters.count(0, MeterCount::TimeOver);
        QCOMPARE(counters.text(1, CounterTable::TimeOver), QStringLiteral("2"));
        // Each count call emits its own dataChanged, so two increments give two signals.
        QCOMPARE(countShown.size(), 2);
        // clearCounts brings the counter back to 0, which again shows as empty.
        meters.clearCounts();
        QCOMPARE(counters.text(1, CounterTable::TimeOver), QString());

        // After the link states are cleared, the second meter shows an empty COMSTS and an empty
        // state text, and it has no background at all.
        meters.clearLinkStates();
        QCOMPARE(monitoring.cell(2, MonitoringTable::ColComsts), QString());
        QCOMPARE(status.text(2, MeterStatusTable::ColComState), QString());
        QVERIFY(!status.background(2).isValid());
    }

    /// A cell set through the table is a number in the model; a text that is not a number counts 0.
    void cellsSetThroughTheTableAreNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("pv");
        QTest::newRow("number") << "2487"
                                << "2487" << 248.7;
        QTest::newRow("not a number") << "ERR"
                                      << "0" << 0.0;
        QTest::newRow("empty: not read") << ""
                                         << "" << 0.0;
    }
    void cellsSetThroughTheTableAreNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(double, pv);
        // Built without an argument, the table is used on its own, and meters() gives the model
        // its cells are written to.
        MonitoringTable t;
        t.addRow(1);
        // Input type 3 is set first so that the NPV text below scales with one decimal: 2487
        // becomes a pv of 248.7 while the cell still shows 2487.
        t.setCell(1, MonitoringTable::ColInp, QStringLiteral("3"));
        t.setCell(1, MonitoringTable::ColNpv, text);
        QCOMPARE(t.cell(1, MonitoringTable::ColNpv), shown);
        QCOMPARE(t.meters().at(0).reading.pv(), pv);
        // has() separates a register read as 0 from one never read: ERR still marks NPV as read,
        // while an empty text leaves it unread.
        QCOMPARE(t.meters().at(0).reading.has(MeterReading::Npv), !text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_MeterData)
#include "tst_MeterData.moc"
