#include "SimulatorProcess.h"
#include "TestFiles.h"
#include "WidgetShot.h"
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "setup/ui/GroupDialog.h"
#include "setup/ui/frmVZ3_P_PID.h"
#include "setup/ui/frmVZ3_Parameter.h"
#include "monitor/ui/frmVZ3_SetDT.h"
#include "shared/QtClock.h"

#include <QDateTime>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// One change made through a dialog: the cell clicked, the edits, and the cell of the parameter window
/// that must show the meter's new value after the re-read.
struct Change {
    int column, row;
    QStringList edits; ///< "control=text"; for the PID dialog "set.row=text"
    int checkColumn, checkRow;
    QString shown;
};

/// Fills and confirms whatever dialog the window opens with the change's edits.
DialogRunner runnerFor(const Change& c)
{
    return [c](QDialog& d) {
        if (auto* g = qobject_cast<GroupDialog*>(&d)) {
            for (const QString& e : c.edits)
                g->setText(e.section(u'=', 0, 0), e.section(u'=', 1));
        } else if (auto* p = qobject_cast<frmVZ3_P_PID*>(&d)) {
            for (const QString& e : c.edits) {
                const QString where = e.section(u'=', 0, 0);
                QLineEdit* f = p->field(where.section(u'.', 0, 0).toInt(), where.section(u'.', 1).toInt());
                f->setText(e.section(u'=', 1));
                Q_EMIT f->editingFinished();
            }
        }
        d.accept();
        return d.result();
    };
}

/// The write frames the simulated meters received, in order, from STX to CR as its log spells them.
QStringList writesReceived(const QString& log)
{
    QStringList out;
    for (const QByteArray& line : readFile(log).split('\n')) {
        const qsizetype at = line.indexOf(" in  <STX>");
        if (at >= 0 && line.mid(at + 10 + 2, 3) == "DWR")
            out << QString::fromLatin1(line.mid(at + 5, line.indexOf("<CR>") - at - 5));
    }
    return out;
}

} // namespace

/// The parameter window and its group dialogs on the real engine and port adapter against the
/// simulated meters, in real time: each dialog's change reaches the meter's registers and comes back.
class tst_ParameterSetupE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesReachTheMeterAndComeBack();
};

void tst_ParameterSetupE2E::changesReachTheMeterAndComeBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("frames.log"));
    SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1,2"), QStringLiteral("--log"), log});
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");

    LinkContext link;
    link.settings.Port = sim.path();
    MeterRoster roster;
    roster.add(1, {});
    roster.add(2, {});
    link.tables.setRoster(roster);
    QtClock clock;
    QtSerialPortAdapter port;
    PollEngine engine(link, port, clock);
    engine.portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(engine.online(), 5000);
    QCOMPARE(link.poll.TargetMeter, 1);

    // Meter 1 of the simulator: a J thermocouple in °C, one decimal, SV1 150.0, 1.P 5.0, AL-1 170.0.
    frmVZ3_Parameter window(link, clock, QStringLiteral("1"), QStringLiteral("VZ3-105"));
    connect(&engine, &PollEngine::parameterReadComplete, &window, &frmVZ3_Parameter::startRefresh);
    QStringList refusals;
    window.setMessageHook([&refusals](QWidget*, const QString& text) { refusals << text; });
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(8, 2), QStringLiteral("150.0"), 5000);
    QCOMPARE(window.texts().text(14, 11), QStringLiteral("3"));
    QCOMPARE(window.texts().text(14, 12), QStringLiteral("℃"));
    QCOMPARE(window.texts().text(8, 11), QStringLiteral("5.0"));
    QCOMPARE(window.texts().text(10, 17), QStringLiteral("170.0"));
    shot(window, QStringLiteral("frmVZ3_Parameter-live"));

    const QList<Change> changes{
        {4, 4, {"cmbFUZY=ON", "txtUPRT=12"}, 4, 4, "ON"},
        {8, 6, {"cmbATM=LOW"}, 8, 6, "LOW"},
        {8, 3, {"txtSV2=210.5"}, 8, 3, "210.5"},
        {14, 5, {"txtHYS=0.8", "txtCT=30"}, 14, 5, "0.8"},
        {8, 11, {"1.0=7.5"}, 8, 11, "7.5"},
        {10, 17, {"lblA2TY=3", "txtAL1=180.5"}, 10, 17, "180.5"},
        // Refused: nothing is sent, the sheet keeps the meter's value.
        {8, 3, {"txtSV2=7000.0"}, 8, 3, "210.5"},
    };
    for (const Change& c : changes) {
        window.setDialogRunner(runnerFor(c));
        window.clickCell(c.column, c.row);
        QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(c.checkColumn, c.checkRow), c.shown, 10000);
    }
    QCOMPARE(refusals, QStringList{"SV2: 7000.0 cannot be written.\nAllowed: -409.6 ~ 6143.9"});

    // The input group goes in two steps. The auto tuning dialog confirmed during the pause between
    // them waits behind the range write.
    window.setDialogRunner(runnerFor({14, 18, {"txtFILT=3", "txtBIAS=-1.5"}, 0, 0, {}}));
    window.clickCell(14, 18);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("in  <STX>01DWR,02,0610"), 5000);
    window.setDialogRunner(runnerFor({8, 6, {"cmbATM=STD"}, 0, 0, {}}));
    window.clickCell(8, 6);
    QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(14, 19), QStringLiteral("-1.5"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(8, 6), QStringLiteral("STD"), 10000);
    const QDateTime typeAck = SimulatorProcess::lastLoggedAt(log, "in  <STX>01DWR,02,0610,0003,0611,0000");
    const QDateTime range = SimulatorProcess::lastLoggedAt(log, "in  <STX>01DWR,08,0612");
    QVERIFY(typeAck.isValid() && range.isValid());
    QVERIFY2(typeAck.msecsTo(range) >= 2000, qPrintable(QString::number(typeAck.msecsTo(range))));

    // The meter clock: set, then read back with the parameter blocks.
    window.setDialogRunner([](QDialog& d) {
        auto& dt = static_cast<frmVZ3_SetDT&>(d);
        dt.setCells(QStringLiteral("2030-06-15"), QStringLiteral("08:30:00"));
        return int(dt.set() ? QDialog::Accepted : QDialog::Rejected);
    });
    window.clickCell(12, 21);
    QCOMPARE(link.poll.PendingCode, RequestCode::kWriteClock);
    QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(12, 21), QStringLiteral("2030"), 10000);
    QCOMPARE(window.texts().text(12, 22), QStringLiteral("6"));

    // Every write reached meter 1 whole, once, in the order the dialogs were confirmed.
    const QStringList expected{
        "<STX>01DWR,06,0102,0000,0103,0001,0106,0000,0108,000C,0109,0000,0110,0000",
        "<STX>01DWR,02,0305,0001,0306,0000",
        "<STX>01DWR,04,0300,0001,0301,05DC,0302,0839,0303,09C4",
        "<STX>01DWR,09,0600,0000,0601,0000,0602,001E,0603,0014,0604,0008,0605,0000,0606,0000,0607,03E8,0608,0000",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one frame, written over three lines
        "<STX>01DWR,27,0104,0000,0310,004B,0311,0078,0312,001E,0313,0000,0314,0032,0315,0078,0316,001E,0317,0000,"
        "0318,0FA0,0320,0032,0321,0078,0322,001E,0323,0000,0324,0032,0325,0078,0326,001E,0327,0000,0328,270F,"
        "0330,0032,0331,0078,0332,001E,0333,0000,0334,0032,0335,0078,0336,001E,0337,0000",
        "<STX>01DWR,06,0410,0001,0411,0003,0413,0002,0414,0002,0416,070D,0417,01F4",
        "<STX>01DWR,02,0610,0003,0611,0000",
        "<STX>01DWR,08,0612,270F,0613,F831,0614,0001,0615,270F,0616,F831,0617,0003,0618,FFF1,0619,0001",
        "<STX>01DWR,02,0305,0000,0306,0000",
        "<STX>01DWR,06,0520,07EE,0521,0006,0522,000F,0523,0008,0524,001E,0525,0000",
    };
    QCOMPARE(writesReceived(log), expected);

    window.reject();
    QVERIFY(!link.ParameterWindowOpen);
    engine.portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 5000);
}

QTEST_MAIN(tst_ParameterSetupE2E)
#include "tst_ParameterSetupE2E.moc"
