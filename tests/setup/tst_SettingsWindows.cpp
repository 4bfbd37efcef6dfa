/*
 * Drives the parameter window's settings-file commands against a Rig, which joins the engine to a
 * fake serial line and a virtual clock, so loads, diffs and copies finish without real time
 * passing. Each test swaps the window's file chooser, messages, confirmations and dialog execution
 * for lambdas that record what was offered and tick or pick rows before accepting. The dialog
 * runner is called in place of exec(): the lambda reads the dialog's model, edits it and returns
 * the result the window acts on. Outcomes are checked on the write frames the line received, the
 * messages and the hint.
 */
#include "EngineRig.h"
#include "MeterSetups.h"
#include "WidgetShot.h"
#include "setup/MeterSettings.h"
#include "setup/SettingsRegisters.h"
#include "setup/ui/frmVZ3_CopyMeters.h"
#include "setup/ui/frmVZ3_Parameter.h"
#include "setup/ui/frmVZ3_SettingsDiff.h"

#include "meters/ParameterMap.h"
#include "setup/SettingsDiff.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace EngineRig;

namespace {

/// The write frames the line got, without STX and CR LF.
QStringList writes(const Rig& rig)
{
    QStringList out;
    // Byte 0 is STX and bytes 1–2 the two-digit meter number, so the command starts at byte 3;
    // "\x0201DWR,01,0301,0640\r\n" is kept as "01DWR,01,0301,0640". Read frames are skipped.
    for (const QByteArray& f : rig.port.frames())
        if (f.mid(3, 3) == "DWR")
            out << QString::fromLatin1(f.mid(1, f.size() - 3));
    return out;
}

/// Runs the engine's virtual time and the window's queued answers until done() holds.
template <typename Done> bool runUntil(Rig& rig, Done done)
{
    // Events go first so queued answers are handled before the clock moves; with no timer left,
    // events get one more pass. The 20000-pass cap turns a stuck exchange into a false return
    // instead of a hang.
    for (int i = 0; i < 20000 && !done(); ++i) {
        QCoreApplication::processEvents();
        if (!done() && !rig.clock.advanceToNextTimer())
            QCoreApplication::processEvents();
    }
    return done();
}

} // namespace

/// The parameter window's settings commands on the engine and a fake line in virtual time: the
/// differences table, what Write sends, and the copy to other meters.
class tst_SettingsWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadShowsDifferencesAndWritesOnlyTheTicked()
    {
        Rig rig({1, 2});
        const QMap<int, int> j = jSetup();
        for (auto it = j.begin(); it != j.end(); ++it)
            rig.meters.setRegister(1, it.key(), it.value());
        rig.goMonitoring();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("oven.VZP"));
        MeterSettings file = MeterSettings::of(rig.ctx.parameters, 1, QStringLiteral("Oven 1"),
                                               QDateTime(QDate(2026, 12, 15), QTime(0, 30)));
        for (auto it = j.begin(); it != j.end(); ++it)
            file.values[it.key()] = it.value();
        // 1600 differs from meter 1 and is writable; it shows as "160.0" at one decimal and goes
        // out as hex 0640.
        file.values[301] = 1600;
        file.values[302] = 70000; // no register gives that back
        // 604 at 7 differs too and shows as "0.7", but the runner unticks it, so it is not
        // written.
        file.values[604] = 7;
        QVERIFY(MeterSettingsFile::save(path, file));

        frmVZ3_Parameter window(rig.ctx, rig.clock, QStringLiteral("1"), QStringLiteral("VZ3-105"));
        bool locked = false;
        // The lambda is asked on each command, so setting locked later takes effect without
        // registering again.
        window.enableSettingsFiles(*rig.engine, [&locked] { return locked; });
        QStringList messages;
        window.setMessageHook([&messages](QWidget*, const QString& text) { messages << text; });
        int chooserCalls = 0;
        // Opening gets the saved path and saving an empty name; the counter shows whether the
        // window asked at all.
        window.setFileChooser([&](QWidget*, bool save, const QString&) {
            ++chooserCalls;
            return save ? QString() : path;
        });
        QList<QStringList> shown;
        window.setDialogRunner([&](QDialog& d) {
            auto* diff = qobject_cast<frmVZ3_SettingsDiff*>(&d);
            if (!diff)
                return int(QDialog::Rejected);
            QStringList rows;
            SettingsDiffModel& m = diff->model();
            for (int r = 0; r < m.rowCount(); ++r) {
                QStringList cells;
                for (int c = SettingsDiffModel::ColRegister; c < SettingsDiffModel::ColumnCount; ++c)
                    cells << m.index(r, c).data().toString();
                // A row is tickable when column 0 carries the checkable flag; the out-of-range 302
                // row lacks it.
                const bool tickable = m.flags(m.index(r, 0)) & Qt::ItemIsUserCheckable;
                cells << (tickable ? QStringLiteral("tickable") : QStringLiteral("fixed"));
                rows << cells.join(u'|');
            }
            shown << rows;
            shot(*diff, QStringLiteral("frmVZ3_SettingsDiff"));
            m.setTicked(604, false);
            d.accept();
            return d.result();
        });
        rig.port.clearWrites();
        window.loadSettings();
        // Reading the meter, showing the diff and writing run in steps on the clock and queued
        // events, so waiting for the dialog and the end of the busy state covers the whole
        // exchange.
        QVERIFY(runUntil(rig, [&] { return !shown.isEmpty() && !window.settingsBusy(); }));

        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0],
                 (QStringList{
                     "0301|SV1|150.0|160.0||tickable",
                     "0302|SV2|200.0|7000.0|cannot be written; Allowed: -409.6 ~ 6143.9|fixed",
                     "0604|HYS|0.5|0.7||tickable",
                 }));
        // Count 01, then register 0301 with 1600 in hex.
        QCOMPARE(writes(rig), QStringList{"01DWR,01,0301,0640"});
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(window.hint(), QStringLiteral("Meter 01: written"));
        shot(window, QStringLiteral("frmVZ3_Parameter-settings"));

        // Locked: nothing is asked and nothing sent.
        locked = true;
        window.loadSettings();
        window.copyToMeters();
        // Still the first load's call: while locked, neither command reached the chooser.
        QCOMPARE(chooserCalls, 1);
        QVERIFY(!window.settingsBusy());
    }

    void anotherInputTypeIsSaidAndItsRangeStaysTicked()
    {
        ParameterMap b;
        const QMap<int, int> j = jSetup();
        for (auto it = j.begin(); it != j.end(); ++it)
            b.set(it.key(), it.value());
        // The meter's map changes the input registers 610 and 612–616 and some values away from
        // the setup the file keeps, so setupChange has a change to report.
        for (const auto& [reg, v] : QList<QPair<int, int>>{{610, 7},
                                                           {612, 1800},
                                                           {613, 0},
                                                           {614, 0},
                                                           {615, 1800},
                                                           {616, 0},
                                                           {301, 600},
                                                           {416, 650},
                                                           {604, 2},
                                                           {318, 900}})
            b.set(reg, v);
        MeterSettings file;
        file.meter = 1;
        for (auto it = j.begin(); it != j.end(); ++it)
            file.values[it.key()] = it.value();
        // An empty optional becomes an empty string here, which the next check rejects.
        const QString change = SettingsDiff::setupChange(b, file, 2).value_or(QString());
        QVERIFY(!change.isEmpty());
        frmVZ3_SettingsDiff dialog(SettingsDiff::differences(b, file),
                                   QStringLiteral("one.VZP (meter 1 Oven 1, 2026-12-15 00:30)"),
                                   QStringLiteral("Meter 02"), change);
        auto* warning = dialog.findChild<QLabel*>(QStringLiteral("lblSetupChange"));
        QVERIFY(warning);
        QCOMPARE(warning->text(), change);
        shot(dialog, QStringLiteral("frmVZ3_SettingsDiff-input-type"));
        auto* write = dialog.findChild<QPushButton*>(QStringLiteral("btnWrite"));
        QVERIFY(write && write->isEnabled());
        // Unticking 612 on its own leaves it in the ticked list.
        dialog.model().setTicked(612, false);
        QVERIFY(dialog.ticked().contains(612));
        // After every ticked register and then 610 are unticked nothing stays ticked, and Write
        // turns off.
        for (int reg : dialog.ticked())
            dialog.model().setTicked(reg, false);
        dialog.model().setTicked(610, false);
        QVERIFY(dialog.ticked().isEmpty());
        QVERIFY(!write->isEnabled());
    }

    void copyGoesToThePickedMetersWithAResultEach()
    {
        // Meter 1 is the source, its 301 at 1234 (hex 04D2); meters 2 and 3 keep the setup, and
        // meter 3 also differs at 302.
        Rig rig({1, 2, 3});
        const QMap<int, int> j = jSetup();
        for (int m : {1, 2, 3})
            for (auto it = j.begin(); it != j.end(); ++it)
                rig.meters.setRegister(m, it.key(), m == 1 && it.key() == 301 ? 1234 : it.value());
        rig.meters.setRegister(3, 302, 2222);
        rig.goMonitoring();

        frmVZ3_Parameter window(rig.ctx, rig.clock, QStringLiteral("1"), QStringLiteral("VZ3-105"));
        window.enableSettingsFiles(*rig.engine, [] { return false; });
        QStringList messages;
        window.setMessageHook([&messages](QWidget*, const QString& text) { messages << text; });
        window.setConfirmHook([](QWidget*, const QString&) { return true; });
        QStringList offered;
        window.setDialogRunner([&](QDialog& d) {
            auto* pick = qobject_cast<frmVZ3_CopyMeters*>(&d);
            if (!pick)
                return int(QDialog::Rejected);
            for (int r = 0; r < pick->table()->rowCount(); ++r)
                offered << pick->table()->item(r, 0)->text();
            shot(*pick, QStringLiteral("frmVZ3_CopyMeters"));
            // The source meter 1 is not among the offered rows.
            pick->setChosen(2, true);
            pick->setChosen(3, true);
            d.accept();
            return d.result();
        });
        rig.port.clearWrites();
        window.copyToMeters();
        QVERIFY(runUntil(rig, [&] { return !messages.isEmpty(); }));
        QCOMPARE(offered, (QStringList{"02", "03"}));
        // Meter 2 gets only 301; meter 3 gets four pairs for 300 to 303, holding 1, 1234, 2000 and
        // 2500 in hex.
        QCOMPARE(writes(rig), (QStringList{"02DWR,01,0301,04D2", "03DWR,04,0300,0001,0301,04D2,0302,07D0,0303,09C4"}));
        QCOMPARE(messages, QStringList{"Copy of meter 1's settings:\nMeter 02: written\nMeter 03: written"});
        // After writing to meters 2 and 3 the polled meter is back on 1.
        QCOMPARE(rig.ctx.poll.TargetMeter, 1);
    }
};

QTEST_MAIN(tst_SettingsWindows)
#include "tst_SettingsWindows.moc"
