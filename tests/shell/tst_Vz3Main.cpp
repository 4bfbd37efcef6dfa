/*
 * Drives the main window through Vz3Rig, which supplies the window as r.w() together with a
 * scripted meter line, a clock and records. The records list the files handed to the desktop, the
 * programs started, the messages shown and the quit questions asked. A test builds a rig,
 * sometimes with a list of meter addresses, sets registers on r.line and calls goOnline. It then
 * moves r.clock with advance() so polling, display ticks, trend sampling and data saving run on a
 * fixed timeline. Checks read status bar panels, menu actions, side buttons, the link context's
 * pending request and write lists, and files in the rig's temporary folder. A modal dialog is
 * handled by a zero-delay single-shot timer queued before the command that opens it, because the
 * command does not return until the dialog closes.
 */
#include "Vz3Rig.h"
#include "ManualClock.h"
#include "link/PollEngine.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "chart/Chart.h"
#include "shell/ui/frmVZ3_Main.h"
#include "TestFiles.h"

#include "shell/PasswordHash.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QTimer>
#include <QCheckBox>
#include <QDir>
#include <QMenuBar>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Rig = Vz3Rig;

} // namespace

class tst_Vz3Main : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOfflineWithSetupCommandsEnabled()
    {
        Rig r;
        QCOMPARE(r.w().windowTitle(), QStringLiteral("VZ3 EV2.0.0"));
        QVERIFY(r.enabled(MainCommand::UsableMeter));
        QVERIFY(r.enabled(MainCommand::PortSetup));
        // Commands that need a connected meter start disabled; side button 4 is Multi-Monitoring
        // in the button list checked in menusAndSideButtonsFollowTheTable.
        QVERIFY(!r.enabled(MainCommand::MultiMonitoring));
        QVERIFY(!r.enabled(MainCommand::ParameterSetup));
        QVERIFY(!r.w().sideButton(4)->isEnabled());
        QVERIFY(!r.w().singleMeterVisible());
        // Panel 1 shows the port, panel 2 its settings and panel 3 the open state; panel 4 is the
        // progress text used in later tests.
        QCOMPARE(r.w().statusText(1), QStringLiteral("/dev/fake"));
        QCOMPARE(r.w().statusText(2), QStringLiteral("9600,N,8,1"));
        QCOMPARE(r.w().statusText(3), QStringLiteral("CLOSE"));
        QCOMPARE(r.w().statusText(5), QStringLiteral("STD"));
        QCOMPARE(r.w().action(MainCommand::PortOpenClose)->text(), QStringLiteral("Port &Open"));
        QCOMPARE(r.w().action(MainCommand::PortOpenClose)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(r.w().sideButton(3)->text(), QStringLiteral("Port Open"));
    }

    void portOpenGoesOnlineAndReverses()
    {
        Rig r;
        r.w().run(MainCommand::PortOpenClose);
        // The command only starts the connection check, while the caption already offers Close;
        // goOnline(true) then finishes the identify pass.
        QCOMPARE(r.w().statusText(4), QStringLiteral("Checking ... (Connect status)"));
        QCOMPARE(r.w().action(MainCommand::PortOpenClose)->text(), QStringLiteral("Port &Close"));
        QCOMPARE(r.w().sideButton(3)->text(), QStringLiteral("Port Close"));
        r.goOnline(true);
        QCOMPARE(r.w().statusText(3), QStringLiteral("OPEN"));
        QCOMPARE(r.w().statusText(4), QString());
        QVERIFY(!r.enabled(MainCommand::UsableMeter));
        QVERIFY(!r.enabled(MainCommand::PortSetup));
        QVERIFY(r.enabled(MainCommand::MultiMonitoring));
        QVERIFY(r.enabled(MainCommand::ParameterSetup));
        QVERIFY(r.w().singleMeterVisible());

        // A close request waits for the next polling turn or reply, so a second of clock time is
        // advanced before the state is read.
        r.w().run(MainCommand::PortOpenClose); // close: at the next turn or reply
        r.clock.advance(1000);
        QVERIFY(!r.w().engine().online());
        QCOMPARE(r.w().statusText(3), QStringLiteral("CLOSE"));
        QCOMPARE(r.w().action(MainCommand::PortOpenClose)->text(), QStringLiteral("Port &Open"));
        QVERIFY(r.enabled(MainCommand::UsableMeter));
        QVERIFY(!r.enabled(MainCommand::MultiMonitoring));
        QVERIFY(!r.w().singleMeterVisible());
    }

    void printerKeysAndSpeedWriteToTheSelectedMeter()
    {
        Rig r;
        // Meter 2's register 502 is given a value so the printer key state read from the meter is
        // not zero.
        r.line.setRegister(2, 502, 3);
        r.goOnline();
        LinkContext& link = r.w().context().link;
        MeterViewPanel* view = r.w().singleMeter()->meterView();
        // Selecting a meter clears what is known of its state, so the next key press must first
        // ask for a read.
        QVERIFY(r.w().engine().selectMeter(2));
        // The toggles wait for the newly selected meter's own state.
        view->findChild<QPushButton*>(QStringLiteral("btnPrint1"))->click();
        QCOMPARE(link.poll.PendingCode, RequestCode::kParamBlock1);
        // Allows up to 100 steps of 50 ms, five seconds of clock time, for every parameter block
        // of meter 2 to arrive.
        for (int i = 0; i < 100 && !link.parameters.holdsAllOf(2); ++i)
            r.clock.advance(50);
        QVERIFY(link.parameters.holdsAllOf(2));
        // Cleared so the next check sees only the request made by the second click.
        link.poll.PendingCode = 0;
        view->findChild<QPushButton*>(QStringLiteral("btnPrint1"))->click();
        QCOMPARE(link.poll.PendingCode, RequestCode::kWritePrinterKey);
        QCOMPARE(link.write.Addresses, QList<int>{502});
        // With the parameters known, the click writes the key register, 502, with the value the
        // window computes from the state read.
        QCOMPARE(link.write.Values, QList<int>{0});

        // Locked: the keys do nothing, the print speed still goes.
        r.w().context().lock.Locked = true;
        link.poll.PendingCode = 0;
        view->findChild<QPushButton*>(QStringLiteral("btnPrint3"))->click();
        QCOMPARE(link.poll.PendingCode, 0);
        // The speed entry is not blocked by the lock: it still writes one value, 900 to register
        // 506 for an entry of 1000.
        Q_EMIT view->speedEntered(QStringLiteral("1000"));
        QCOMPARE(link.poll.PendingCode, RequestCode::kWritePrinterKey);
        QCOMPARE(link.write.Addresses, QList<int>{506});
        QCOMPARE(link.write.Values, QList<int>{900});
    }

    void parameterSetupOpensTheWindowAndAsksForARead()
    {
        Rig r;
        r.goOnline();
        LinkContext& link = r.w().context().link;
        bool openWhileShown = false;
        int pendingWhileShown = 0;
        QString caption;
        // Fires inside the dialog's own event loop, records what is true while the dialog is up
        // and then closes it so run() returns.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            caption = modal->windowTitle();
            openWhileShown = link.ParameterWindowOpen;
            pendingWhileShown = link.poll.PendingCode;
            modal->close();
        });
        r.w().run(MainCommand::ParameterSetup);
        QCOMPARE(caption, QStringLiteral("Parameter Setup"));
        QVERIFY(openWhileShown);
        QCOMPARE(pendingWhileShown, RequestCode::kParamBlock1);
        // Closing the dialog must clear the open flag again, and no message may have been shown
        // along the way.
        QVERIFY(!link.ParameterWindowOpen);
        QVERIFY(r.messages.isEmpty());
    }

    void noMeterAnsweringLeavesTheLinkClosedWithTheMessage()
    {
        Rig r({7});
        // Meter 7 never answers, so the identify pass has to fail.
        r.line.setSilent(7);
        r.w().run(MainCommand::PortOpenClose);
        r.clock.advance(5000);
        QVERIFY(!r.w().engine().online());
        QCOMPARE(r.w().statusText(3), QStringLiteral("CLOSE"));
        // After five seconds the link is closed again and panel 4 names the meter that did not
        // answer.
        QCOMPARE(r.w().statusText(4), QStringLiteral("Meter [7] ==> Communication NG"));
    }

    void theMainViewShowsTheSelectedMeter()
    {
        Rig r({3});
        r.line.setRegister(3, 610, 3); // INP 3 in degrees Celsius: one decimal
        r.line.setRegister(3, 611, 0);
        // Register 1 holds 1234 and, with one decimal place, must read 123.4; register 5 holds
        // 1000, which reads 100.0.
        r.line.setRegister(3, 1, 1234);
        r.line.setRegister(3, 5, 1000);
        r.goOnline();
        r.clock.advance(2000); // parameter blocks, then monitoring rounds and refresh ticks
        const MeterViewPanel* view = r.w().singleMeter()->meterView();
        QCOMPARE(view->pvCaption(), QStringLiteral("123.4"));
        QCOMPARE(view->mvCaption(), QStringLiteral("100.0"));
        QVERIFY(view->lampLit(QStringLiteral("OUT")));
    }

    /// The trend takes the value the meter sent, even when the tick comes before the main view has
    /// shown it.
    void theTrendSamplesTheReadingNotTheCaption()
    {
        Rig r({3});
        r.line.setRegister(3, 610, 3); // INP 3 in degrees Celsius: one decimal
        r.line.setRegister(3, 611, 0);
        r.line.setRegister(3, 1, 1234);
        r.goOnline();
        r.clock.advance(2000);
        const MeterViewPanel* view = r.w().singleMeter()->meterView();
        QCOMPARE(view->pvCaption(), QStringLiteral("123.4"));
        r.w().singleMeter()->trend()->findChild<QPushButton*>("btnStart")->click();
        // A reply has just been decoded; the 50 ms refresh has not come yet.
        r.w().context().link.tables.meters.setValue(0, MeterReading::Npv, 1250);
        r.w().displayTick();
        QCOMPARE(view->pvCaption(), QStringLiteral("123.4"));
        QCOMPARE(r.w().trend().TrendBuffer().size(), 1);
        // The sample is 125.0, the stored 1250 with one decimal place, while the caption still
        // shows 123.4: the trend reads the table and not the label.
        QCOMPARE(r.w().trend().TrendBuffer().first().pv, 125.0);
    }

    void lockRefusesAndAllows()
    {
        Rig r;
        r.w().run(MainCommand::LockCommand);
        QVERIFY(r.w().context().lock.Locked);
        QCOMPARE(r.w().action(MainCommand::LockCommand)->text(), QStringLiteral("&Lock OFF"));
        QCOMPARE(r.w().findChild<QPushButton*>("btnLock")->text(), QStringLiteral("Lock OFF"));

        // Each of these commands must do nothing while locked: nothing is opened, nothing is
        // started and the port stays closed.
        for (MainCommand c : {MainCommand::Help, MainCommand::PortOpenClose, MainCommand::GraphViewer})
            r.w().run(c);
        QVERIFY(r.opened.isEmpty());
        QVERIFY(r.started.isEmpty());
        QVERIFY(!r.port->isOpen());

        r.w().show();
        QVERIFY(!r.w().close());
        // Closing is refused outright while locked; quitAsked stays 0, so no question was shown.
        QCOMPARE(r.quitAsked, 0); // refused without a question
        QVERIFY(r.w().isVisible());

        r.w().run(MainCommand::Manual); // allowed while locked
        QCOMPARE(r.opened.size(), 1);
        QVERIFY(r.opened.first().toLocalFile().endsWith("VZ3_ENG.pdf"));
        r.w().run(MainCommand::CommDataView);
        QVERIFY(r.w().commMonitorVisible());
        // Com. Data View toggles the monitor, so a second run hides it again.
        r.w().run(MainCommand::CommDataView);
        QVERIFY(!r.w().commMonitorVisible());
    }

    void lockedStartButtonsDoNothing()
    {
        Rig r;
        r.goOnline();
        r.w().context().lock.Locked = true;
        r.w().singleMeter()->trend()->findChild<QPushButton*>("btnStart")->click();
        // While locked, neither start button starts anything; once unlocked the graph starts on
        // the same click.
        QVERIFY(!r.w().trend().GraphRunning());
        r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
        QVERIFY(!r.w().logWriter().SavingActive());
        r.w().context().lock.Locked = false;
        r.w().singleMeter()->trend()->findChild<QPushButton*>("btnStart")->click();
        QVERIFY(r.w().trend().GraphRunning());
    }

    void quitAnsweredNoKeepsRunning()
    {
        Rig r;
        r.goOnline();
        r.w().show();
        r.quitAnswer = false;
        QVERIFY(!r.w().close());
        // The quit question is asked once per close attempt, and a "no" leaves the port open.
        QCOMPARE(r.quitAsked, 1);
        QVERIFY(r.port->isOpen());
        r.quitAnswer = true;
        QVERIFY(r.w().close());
        QVERIFY(!r.port->isOpen());
    }

    void helpAndViewerGoThroughTheDesktop()
    {
        Rig r;
        r.w().run(MainCommand::Help);
        QCOMPARE(r.opened.size(), 1);
        QCOMPARE(QFileInfo(r.opened.first().toLocalFile()).fileName(), QStringLiteral("VZ3EV.html"));
        // The viewer program must exist in the folder before it will be started; any file content
        // is enough for the fake.
        writeFile(r.dir.filePath("VZ3_GView"), "#!/bin/sh\n");
        r.w().run(MainCommand::GraphViewer);
        QCOMPARE(r.started, QStringList{r.dir.filePath("VZ3_GView")});
    }

    void meterSelectionOnlyAfterTheIdentifyPass()
    {
        Rig r({1, 2});
        // Selection is refused before the identify pass has found the meters.
        QVERIFY(!r.w().engine().selectMeter(2)); // not connected yet
        r.goOnline();
        // After going online the target is the first address in the roster, 1.
        QCOMPARE(r.w().context().link.poll.TargetMeter, 1);
        QVERIFY(r.w().engine().selectMeter(2));
        QCOMPARE(r.w().context().link.poll.TargetMeter, 2);
    }

    void trendAndSaveRunFromTheDisplayTimer()
    {
        Rig r({1, 2});
        r.line.setRegister(1, 610, 7); // whole degrees
        // Register 610 picks the decimal places: meter 1 whole numbers, meter 2 tenths, so 250 and
        // 2500 should both be written as 250.
        r.line.setRegister(2, 610, 3); // tenths
        r.line.setRegister(1, 611, 0);
        r.line.setRegister(2, 611, 0);
        r.line.setRegister(1, 2, 250);
        r.line.setRegister(2, 2, 2500);
        r.goOnline();
        r.clock.advance(1500);
        TrendPanel* trend = r.w().singleMeter()->trend();
        trend->findChild<QPushButton*>("btnStart")->click();
        r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
        QVERIFY(r.w().logWriter().SavingActive());
        // Ten seconds at one tick per second give ten saved lines per meter.
        r.clock.advance(10'000);
        // Ten one-second ticks: a sample at the first and the sixth (interval 5), a line at each.
        QCOMPARE(r.w().trend().GraphSampleCount(), 2);
        // The chart must hold three series at this point.
        QCOMPARE(trend->chart()->seriesCount(), 3);

        // One file per answering meter, each with its own decimals (SV field).
        const auto lines = [&r](int meter) {
            QFile f(r.dir.filePath(QStringLiteral("data/LOG_0%1.DAT").arg(meter)));
            // For a non-empty file, mid(0, -1) keeps every piece including the empty one after the
            // final newline, so size() - 1 counts complete lines; an empty file gives an empty
            // list.
            return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n').mid(0, f.size() ? -1 : 0)
                                               : QList<QByteArray>();
        };
        QCOMPARE(lines(1).size() - 1, 10);
        QCOMPARE(lines(2).size() - 1, 10);
        // Field 2 of the first line is the value, written with that meter's own decimal places.
        QCOMPARE(lines(1).first().split('\t').value(2), QByteArray("250"));
        QCOMPARE(lines(2).first().split('\t').value(2), QByteArray("250.0"));

        // A graph interval of 10 s, confirmed: the chart samples every 10 s, the 1 s save cadence stays.
        auto* box = trend->findChild<QLineEdit*>("txtGrpInterval");
        box->setText(QStringLiteral("10"));
        Q_EMIT box->editingFinished();
        r.clock.advance(20'000);
        // Twenty more one-second lines give 30 in all, so the save cadence ignores the graph
        // interval.
        QCOMPARE(lines(1).size() - 1, 30);
        // Two more samples at 10 s each in 20 s bring the count from 2 to 4.
        QCOMPARE(r.w().trend().GraphSampleCount(), 4);
    }

    void saveAndTrendStartFreshAfterAPause()
    {
        Rig r({1});
        r.goOnline();
        QPushButton* graph = r.w().singleMeter()->trend()->findChild<QPushButton*>("btnStart");
        QPushButton* save = r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start");
        graph->click();
        save->click();
        r.clock.advance(3000);
        // A second click on each button stops it, and a third click starts it again after the
        // pause.
        graph->click();
        save->click();
        r.clock.advance(13'000);
        QFile f(r.dir.filePath("data/LOG_01.DAT"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qint64 before = f.readAll().count('\n');
        graph->click();
        save->click();
        r.clock.advance(3000);
        QVERIFY(f.seek(0));
        // Three ticks after the restart, three lines: the 13 s pause is not caught up.
        QCOMPARE(f.readAll().count('\n') - before, 3);
        // The restart resets the sample count: in three seconds with an interval of 5, only the
        // sample taken at the start exists.
        QCOMPARE(r.w().trend().GraphSampleCount(), 1); // interval 5: only the first sample so far
    }

    void graphIntervalClampsWhenConfirmed()
    {
        Rig r;
        auto* box = r.w().singleMeter()->trend()->findChild<QLineEdit*>("txtGrpInterval");
        box->clear();
        QTest::keyClicks(box, QStringLiteral("5"));
        QCOMPARE(box->text(), QStringLiteral("5"));
        box->clear();
        QTest::keyClicks(box, QStringLiteral("75"));
        // The value is bounded only when editing is confirmed: 75 becomes 60 and 0 becomes 1, so
        // the range is 1 to 60.
        QCOMPARE(box->text(), QStringLiteral("75")); // not while typing
        Q_EMIT box->editingFinished();
        QCOMPARE(box->text(), QStringLiteral("60"));
        box->setText(QStringLiteral("0"));
        Q_EMIT box->editingFinished();
        QCOMPARE(box->text(), QStringLiteral("1"));
    }

    void autoScaleIsRemembered()
    {
        Rig r;
        auto* box = r.w().singleMeter()->trend()->findChild<QCheckBox*>("chbAuto");
        QVERIFY(box);
        // The setting is stored when clicked and read back after r.open(), so each reopen shows
        // the last choice.
        QVERIFY(!box->isChecked()); // a first start shows the fixed range
        box->click();
        r.open();
        QVERIFY(r.w().singleMeter()->trend()->autoScale());
        r.w().singleMeter()->trend()->findChild<QCheckBox*>("chbAuto")->click();
        r.open();
        QVERIFY(!r.w().singleMeter()->trend()->autoScale());

        // Locked: the box does not move and the file keeps the setting.
        r.w().context().lock.Locked = true;
        box = r.w().singleMeter()->trend()->findChild<QCheckBox*>("chbAuto");
        box->click();
        // While locked the click does not change the box, and the stored setting stays unchecked
        // across a reopen.
        QVERIFY(!box->isChecked());
        r.open();
        QVERIFY(!r.w().singleMeter()->trend()->autoScale());
    }

    void menusAndSideButtonsFollowTheTable()
    {
        Rig r;
        const QStringList expected[] = {
            {"&Usable Meter", "&Data Save", "Pu&blish Setup", "-", "&Lock ON", "&Change Password", "-", "&Port Setup",
             "Port &Open", "-", "&Quit"},
            {"&Multi-Monitoring", "&Parameter Setup"},
            {"&About", "&Help", "-", "VZ3 &Manual", "-", "&Graph Viewer", "-", "Com. &Data View"},
        };
        const QStringList titles{"&Setup", "&Online", "&Helper"};
        const QList<QAction*> menus = r.w().menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QHash<QString, QKeySequence> shortcuts;
        for (int m = 0; m < 3; ++m) {
            QCOMPARE(menus[m]->text(), titles[m]);
            QStringList items;
            for (QAction* a : menus[m]->menu()->actions()) {
                // Separators are listed as "-" so their positions are checked along with the
                // items.
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (!a->shortcut().isEmpty())
                    shortcuts.insert(a->text(), a->shortcut());
            }
            QCOMPARE(items, expected[m]);
        }
        const QHash<QString, QKeySequence> keys{{"Port &Open", Qt::Key_F5},       {"&Multi-Monitoring", Qt::Key_F7},
                                                {"&Parameter Setup", Qt::Key_F8}, {"&Help", Qt::Key_F1},
                                                {"VZ3 &Manual", Qt::Key_F2},      {"&Graph Viewer", Qt::Key_F9},
                                                {"Com. &Data View", Qt::Key_F12}};
        // The whole shortcut table must match, so an action with an extra shortcut would also fail
        // here.
        QCOMPARE(shortcuts, keys);
        const QStringList buttons{"Usable Meter",     "Data Save",    "Port Setup",    "Port Open",
                                  "Multi-Monitoring", "Parameter",    "About",         "Help",
                                  "VZ3 Manual",       "Graph Viewer", "Com. Data View"};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(r.w().sideButton(i)->text(), buttons[i]);
        // There are eleven side buttons, indices 0 to 10; index 11 must return null.
        QVERIFY(!r.w().sideButton(buttons.size()));
    }

    void missingDocumentsAndViewerAreReported()
    {
        // This rig lacks the help file, the manual and the viewer, so each command reports instead
        // of opening or starting anything.
        Rig r({1}, false);
        r.w().run(MainCommand::Help);
        r.w().run(MainCommand::Manual);
        r.w().run(MainCommand::GraphViewer);
        QVERIFY(r.opened.isEmpty());
        QVERIFY(r.started.isEmpty());
        // The three messages come in the order of the commands and each names what is missing.
        QCOMPARE(r.messages.size(), 3);
        QVERIFY(r.messages[0].startsWith(QStringLiteral("The help is not in the program folder")));
        QVERIFY(r.messages[0].contains(QStringLiteral("VZ3EV.html")));
        QVERIFY(r.messages[1].contains(QStringLiteral("VZ3_ENG.pdf")));
        QVERIFY(r.messages[2].startsWith(QStringLiteral("The graph viewer is not in the program folder")));
    }

    void windowFitsTheScreenAndItsPlaceIsKept()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        Rig r;
        QVERIFY(r.w().width() <= available.width());
        QVERIFY(r.w().height() <= available.height());
        QVERIFY(available.contains(r.w().pos()));
        r.w().show();
        r.w().move(available.topLeft() + QPoint(3, 4));
        r.quitAnswer = true;
        QVERIFY(r.w().close());
        // MainWindow.CFG holds x, y, width and height, then 0, each ending in CRLF; the window was
        // moved to the screen's top left plus (3, 4).
        QCOMPARE(readFile(r.dir.filePath("CFG/MainWindow.CFG")),
                 QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\n0\r\n")
                     .arg(available.x() + 3)
                     .arg(available.y() + 4)
                     .arg(r.w().width())
                     .arg(r.w().height())
                     .toLatin1());
        // A place that no longer fits (a smaller screen since) is not taken: the window fits again.
        writeFile(r.dir.filePath("CFG/MainWindow.CFG"), "-5000\r\n20\r\n3000\r\n2000\r\n0\r\n");
        // A saved x of -5000 with a 3000 by 2000 size no longer fits the screen, so the reopened
        // window is placed and sized to fit.
        r.open();
        QVERIFY(r.w().width() <= available.width());
        QVERIFY(available.contains(r.w().pos()));
    }

    void publishSetupSitsByDataSaveAndFollowsTheLock()
    {
        Rig r;
        QAction* publish = r.w().action(MainCommand::PublishSetup);
        QCOMPARE(publish->text(), QStringLiteral("Pu&blish Setup"));
        const QList<QAction*> setup = r.w().menuBar()->actions().first()->menu()->actions();
        // Publish Setup must come straight after Data Save in the Setup menu.
        QCOMPARE(setup.indexOf(publish), setup.indexOf(r.w().action(MainCommand::DataSave)) + 1);
        QCOMPARE(r.w().findChild<QLabel*>(QStringLiteral("lblPublish"))->text(), QStringLiteral("MQTT off"));

        QStringList opened;
        const auto watch = [&] {
            // The timer closes whatever modal dialog is up and records its object name; if none is
            // up it records nothing.
            QTimer::singleShot(0, &r.w(), [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    opened << dialog->objectName();
                    dialog->close();
                }
            });
        };
        watch();
        r.w().run(MainCommand::PublishSetup);
        QCOMPARE(opened, QStringList{"frmVZ3_Set_Publish"});
        r.w().run(MainCommand::LockCommand);
        watch();
        r.w().run(MainCommand::PublishSetup);
        // While locked, run() returns without a dialog, so the queued timer fires only here and
        // finds nothing to close.
        QCoreApplication::processEvents();
        QCOMPARE(opened.size(), 1); // refused while locked, as Data Save is
    }

    void aboutSaysWhereTheSettingsAreKept()
    {
        Rig r;
        QString shown;
        QTimer::singleShot(0, &r.w(), [&] {
            QWidget* about = QApplication::activeModalWidget();
            QVERIFY(about);
            shown = about->findChild<QLabel*>(QStringLiteral("lblSettings"))->text();
            about->close();
        });
        r.w().run(MainCommand::About);
        // The label must end with the settings folder in native separators; on failure the whole
        // text is printed.
        QVERIFY2(shown.endsWith(QDir::toNativeSeparators(r.dir.filePath("CFG"))), qPrintable(shown));
    }

    void missingSettingsFilesGiveDefaultsAndWriteOnlyTheTrendLength()
    {
        Rig r({}, false);
        QCOMPARE(r.w().statusText(1), QStringLiteral("COM1"));
        // With no settings files the port is COM1 and the roster holds only address 1.
        QCOMPARE(r.w().context().link.tables.roster.Addresses, QList<int>{1});
        QVERIFY(!r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->isEnabled());
        QStringList files = QDir(r.dir.filePath("CFG")).entryList(QDir::Files);
        files.removeAll(QStringLiteral("Lock.CFG"));
        // Only GrpMaxX.CFG may be written besides Lock.CFG, which is left out of the comparison.
        QCOMPARE(files, QStringList{"GrpMaxX.CFG"});
    }

    // Typed into the password dialogs while the line runs and data are saved: the password shows in
    // clear nowhere the program writes or shows (comm monitor, status bar, messages, files).
    void passwordNeverShowsInClear()
    {
        Rig r({1, 2});
        const QString secret = QStringLiteral("Tq7-kiln-secret");
        r.goOnline();
        r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
        const auto typeInModal = [&](const QStringList& texts) {
            QTimer::singleShot(0, &r.w(), [texts] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
                QCOMPARE(edits.size(), texts.size());
                for (qsizetype i = 0; i < texts.size(); ++i)
                    QTest::keyClicks(edits[i], texts[i]);
                QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            });
        };
        // The change-password dialog has three fields, the current default password, then the new
        // one twice, so the field count must be exactly three.
        typeInModal({QStringLiteral("VZ3"), secret, secret});
        r.w().run(MainCommand::ChangePassword);
        r.w().run(MainCommand::LockCommand);
        typeInModal({secret});
        r.w().run(MainCommand::LockCommand);
        // Locking and then unlocking with the new password must leave the window unlocked, which
        // proves the change was saved.
        QVERIFY(!r.w().context().lock.Locked); // the new password was in force
        // Five seconds of polling and saving give the comm log and the data files content to
        // search.
        r.clock.advance(5000);

        const CommLog& log = r.w().context().link.log;
        QVERIFY(log.rows() > 0);
        for (int row = 0; row < log.rows(); ++row) {
            QString text = log.label(row);
            // Columns are read from 1 up to the widest row, with the row label added in front.
            for (int column = 1; column <= log.widest(); ++column)
                text += log.cellText(row, column);
            QVERIFY2(!text.contains(secret), qPrintable(text));
        }
        for (int panel = 1; panel <= 6; ++panel)
            QVERIFY(!r.w().statusText(panel).contains(secret));
        QVERIFY(!r.messages.join(u'\n').contains(secret));
        // Searches every file under the rig folder, hidden ones and subfolders included.
        QDirIterator files(r.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int dataFiles = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            const QByteArray bytes = readFile(path);
            QVERIFY2(
                !bytes.contains(secret.toUtf8())
                    && !bytes.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)),
                qPrintable(path));
            dataFiles += path.endsWith(QLatin1String(".DAT"));
        }
        // At least one .DAT file must exist, so the data-saving path was actually exercised and
        // searched.
        QVERIFY(dataFiles > 0);
        const QByteArray pas = readFile(r.dir.filePath("CFG/VZ3.PAS"));
        // VZ3.PAS must hold a valid hashed line once its last two bytes are dropped, so the new
        // password is stored only as a hash.
        QVERIFY(PasswordHash::parse(QString::fromLatin1(pas).chopped(2)));
    }
};

QTEST_MAIN(tst_Vz3Main)
#include "tst_Vz3Main.moc"
