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

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// One change made through a dialog: the cell clicked, the edits, the frame the meter must receive
/// and the cell of the parameter window that must show the meter's new value after the re-read.
struct Change {
    int column, row;
    QStringList edits;   ///< "control=text"; for the PID dialog "set.row=text"
    QString frame;       ///< the registers and values the write frame carries, as in the log
    int checkColumn, checkRow;
    QString shown;
};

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
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(8, 2), QStringLiteral("150.0"), 5000);
    QCOMPARE(window.texts().text(14, 11), QStringLiteral("3"));
    QCOMPARE(window.texts().text(14, 12), QStringLiteral("℃"));
    QCOMPARE(window.texts().text(8, 11), QStringLiteral("5.0"));
    QCOMPARE(window.texts().text(10, 17), QStringLiteral("170.0"));
    shot(window, QStringLiteral("frmVZ3_Parameter-live"));

    QList<Change> changes{
        {4, 4, {"cmbFUZY=ON", "txtUPRT=12"}, "DWR,06,0102,0000,0103,0001,0106,0000,0108,000C,0109,0000,0110,0000", 4,
         4, "ON"},
        {8, 6, {"cmbATM=LOW"}, "DWR,02,0305,0001,0306,0000", 8, 6, "LOW"},
        {8, 3, {"txtSV2=210.5"}, "DWR,04,0300,0001,0301,05DC,0302,0839,0303,09C4", 8, 3, "210.5"},
        {14, 5, {"txtHYS=0.8", "txtCT=30"}, "DWR,09,0600,0000,0601,0000,0602,001E,0603,0014,0604,0008", 14, 5, "0.8"},
        {8, 11, {"1.0=7.5"}, "DWR,27,0104,0000,0310,004B,0311,0078", 8, 11, "7.5"},
        {10, 17, {"lblA2TY=3", "txtAL1=180.5"}, "DWR,06,0410,0001,0411,0003,0413,0002,0414,0002,0416,070D", 10, 17,
         "180.5"},
        {14, 18, {"txtFILT=3", "txtBIAS=-1.5"}, "DWR,08,0612,270F,0613,F831,0614,0001,0615,270F,0616,F831,0617,0003,0618,FFF1", 14, 19,
         "-1.5"},
    };
    for (const Change& c : changes) {
        window.setDialogRunner([&c](QDialog& d) {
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
            return int(QDialog::Accepted);
        });
        window.clickCell(c.column, c.row);
        QVERIFY2(link.poll.PendingCode > 100, qPrintable(c.frame));
        QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(c.checkColumn, c.checkRow), c.shown, 10000);
        QVERIFY2(readFile(log).contains(c.frame.toLatin1()), qPrintable(c.frame));
    }

    // The input group went in two steps, the range at least two seconds after the type.
    const QList<QByteArray> lines = readFile(log).split('\n');
    QDateTime typeAck, range;
    for (const QByteArray& l : lines) {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(l.left(23)), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (l.contains("in  <STX>01DWR,02,0610,0003,0611,0000"))
            typeAck = at;
        if (l.contains("in  <STX>01DWR,08,0612"))
            range = at;
    }
    QVERIFY(typeAck.isValid() && range.isValid());
    QVERIFY2(typeAck.msecsTo(range) >= 2000, qPrintable(QString::number(typeAck.msecsTo(range))));

    // The meter clock: set, then read back with the parameter blocks.
    window.setDialogRunner([](QDialog& d) {
        auto& dt = static_cast<frmVZ3_SetDT&>(d);
        dt.setCells(QStringLiteral("2030-06-15"), QStringLiteral("08:30:00"));
        return int(dt.set() ? QDialog::Accepted : QDialog::Rejected);
    });
    window.clickCell(12, 21);
    QCOMPARE(link.poll.PendingCode, RequestCode::WriteClock);
    QTRY_COMPARE_WITH_TIMEOUT(window.texts().text(12, 21), QStringLiteral("2030"), 10000);
    QVERIFY(readFile(log).contains("DWR,06,0520,07EE,0521,0006,0522,000F,0523,0008,0524,001E,0525,0000"));
    QCOMPARE(window.texts().text(12, 22), QStringLiteral("6"));

    window.reject();
    QVERIFY(!link.ParameterWindowOpen);
    engine.portCommand();
    QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 5000);
}

QTEST_MAIN(tst_ParameterSetupE2E)
#include "tst_ParameterSetupE2E.moc"
