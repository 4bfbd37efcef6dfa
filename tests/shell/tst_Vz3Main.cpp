#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "link/PollEngine.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "shared/chart/Chart.h"
#include "shell/ui/frmVZ3_Main.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray setEnv(const QList<int>& meters)
{
    QByteArray b;
    for (int i = 1; i <= 99; ++i)
        b += (meters.contains(i) ? "O\tmeter\r\n" : "X\t\r\n");
    return b;
}

/// A VZ3 main window on a virtual clock and a fake line of meters, in a fresh program folder.
struct Rig {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0))};
    FakeMeterLine line;
    FakeSerialPort* port = nullptr;
    QStringList messages;
    QList<QUrl> opened;
    QStringList started;
    bool quitAnswer = false;
    int quitAsked = 0;
    std::unique_ptr<frmVZ3_Main> window;

    explicit Rig(QList<int> meters = {1, 2}, bool writeSettings = true) : line(meters)
    {
        if (writeSettings) {
            writeFile(dir.filePath("CFG/Comm.CFG"), "/dev/fake\r\n9600\r\nN\r\n8\r\n1\r\nSTD\r\nOFF\r\n");
            writeFile(dir.filePath("CFG/SetEnv.INI"), setEnv(meters));
            writeFile(dir.filePath("CFG/SaveData.INI"),
                      "Yes\r\n1\r\nsec\r\n" + dir.filePath("data").toUtf8() + "\r\nLOG\r\n0\r\n0\r\n0\r\n");
            writeFile(dir.filePath("Help/VZ3EV.html"), "<html></html>");
            writeFile(dir.filePath("VZ3_ENG.pdf"), "%PDF");
        }
        Vz3Environment env{ProgramFolder(dir.path(), dir.filePath("home")), &clock, {}, {}, {}, {}};
        env.makePort = [this] {
            auto p = std::make_unique<FakeSerialPort>(clock);
            p->setResponder([this](const QByteArray& request) { return line(request); });
            port = p.get();
            return p;
        };
        env.desktop.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        env.desktop.pickProgram = [](const QString&) { return QString(); };
        env.desktop.startDetached = [this](const QString& program, const QStringList&, const QString&) {
            started << program;
            return true;
        };
        env.message = [this](QWidget*, const QString& text) { messages << text; };
        env.confirmQuit = [this](QWidget*) {
            ++quitAsked;
            return quitAnswer;
        };
        window = std::make_unique<frmVZ3_Main>(std::move(env));
    }

    frmVZ3_Main& w() { return *window; }
    bool enabled(MainCommand c) { return w().action(c)->isEnabled(); }
    /// Opens the port (unless already asked to) and runs until the identify pass has ended.
    void goOnline(bool alreadyOpening = false)
    {
        if (!alreadyOpening)
            w().run(MainCommand::PortOpenClose);
        for (int i = 0; i < 200 && !w().engine().online(); ++i)
            clock.advance(50);
        QVERIFY(w().engine().online());
    }
};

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
        QVERIFY(!r.enabled(MainCommand::MultiMonitoring));
        QVERIFY(!r.enabled(MainCommand::ParameterSetup));
        QVERIFY(!r.w().sideButton(4)->isEnabled());
        QVERIFY(!r.w().singleMeterVisible());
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

        r.w().run(MainCommand::PortOpenClose); // close: at the next turn or reply
        r.clock.advance(1000);
        QVERIFY(!r.w().engine().online());
        QCOMPARE(r.w().statusText(3), QStringLiteral("CLOSE"));
        QCOMPARE(r.w().action(MainCommand::PortOpenClose)->text(), QStringLiteral("Port &Open"));
        QVERIFY(r.enabled(MainCommand::UsableMeter));
        QVERIFY(!r.enabled(MainCommand::MultiMonitoring));
        QVERIFY(!r.w().singleMeterVisible());
    }

    void noMeterAnsweringLeavesTheLinkClosedWithTheMessage()
    {
        Rig r({7});
        r.line.setSilent(7);
        r.w().run(MainCommand::PortOpenClose);
        r.clock.advance(5000);
        QVERIFY(!r.w().engine().online());
        QCOMPARE(r.w().statusText(3), QStringLiteral("CLOSE"));
        QCOMPARE(r.w().statusText(4), QStringLiteral("Meter [7] ==> Communication NG"));
    }

    void theMainViewShowsTheSelectedMeter()
    {
        Rig r({3});
        r.line.setRegister(3, 610, 3); // INP 3 in degrees Celsius: one decimal
        r.line.setRegister(3, 611, 0);
        r.line.setRegister(3, 1, 1234);
        r.line.setRegister(3, 5, 1000);
        r.goOnline();
        r.clock.advance(2000); // parameter blocks, then monitoring rounds and refresh ticks
        const MeterViewPanel* view = r.w().singleMeter()->meterView();
        QCOMPARE(view->pvCaption(), QStringLiteral("123.4"));
        QCOMPARE(view->mvCaption(), QStringLiteral("100.0"));
        QVERIFY(view->lampLit(QStringLiteral("OUT")));
    }

    void lockRefusesAndAllows()
    {
        Rig r;
        r.w().run(MainCommand::LockCommand);
        QVERIFY(r.w().context().lock.Locked);
        QCOMPARE(r.w().action(MainCommand::LockCommand)->text(), QStringLiteral("&Lock OFF"));
        QCOMPARE(r.w().findChild<QPushButton*>("btnLock")->text(), QStringLiteral("Lock OFF"));

        for (MainCommand c : {MainCommand::Help, MainCommand::PortOpenClose, MainCommand::GraphViewer})
            r.w().run(c);
        QVERIFY(r.opened.isEmpty());
        QVERIFY(r.started.isEmpty());
        QVERIFY(!r.port->isOpen());

        r.w().close();
        QCOMPARE(r.quitAsked, 0); // refused without a question
        QVERIFY(r.w().isVisible() || !r.w().testAttribute(Qt::WA_WState_ExplicitShowHide));

        r.w().run(MainCommand::Manual); // allowed while locked
        QCOMPARE(r.opened.size(), 1);
        QVERIFY(r.opened.first().toLocalFile().endsWith("VZ3_ENG.pdf"));
        r.w().run(MainCommand::CommDataView);
        QVERIFY(r.w().commMonitorVisible());
        r.w().run(MainCommand::CommDataView);
        QVERIFY(!r.w().commMonitorVisible());
    }

    void lockedStartButtonsDoNothing()
    {
        Rig r;
        r.goOnline();
        r.w().context().lock.Locked = true;
        r.w().singleMeter()->trend()->findChild<QPushButton*>("btnStart")->click();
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
        writeFile(r.dir.filePath("VZ3_GView"), "#!/bin/sh\n");
        r.w().run(MainCommand::GraphViewer);
        QCOMPARE(r.started, QStringList{r.dir.filePath("VZ3_GView")});
    }

    void meterSelectionOnlyAfterTheIdentifyPass()
    {
        Rig r({1, 2});
        QVERIFY(!r.w().engine().selectMeter(2)); // not connected yet
        r.goOnline();
        QCOMPARE(r.w().context().link.poll.TargetMeter, 1);
        QVERIFY(r.w().engine().selectMeter(2));
        QCOMPARE(r.w().context().link.poll.TargetMeter, 2);
    }

    void trendAndSaveRunFromTheDisplayTimer()
    {
        Rig r({1, 2});
        r.line.setRegister(1, 610, 7); // whole degrees
        r.line.setRegister(2, 610, 3); // tenths
        r.line.setRegister(1, 611, 0);
        r.line.setRegister(2, 611, 0);
        r.line.setRegister(1, 2, 250);
        r.line.setRegister(2, 2, 2500);
        r.goOnline();
        r.clock.advance(1500);
        r.w().singleMeter()->trend()->findChild<QPushButton*>("btnStart")->click();
        r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->click();
        QVERIFY(r.w().logWriter().SavingActive());
        r.clock.advance(10'000);
        QVERIFY(r.w().trend().GraphSampleCount() >= 1);
        QCOMPARE(r.w().singleMeter()->trend()->chart()->seriesCount(), 3);

        // One file per answering meter, each with its own decimals (SV field).
        QFile one(r.dir.filePath("data/LOG_01.DAT"));
        QFile two(r.dir.filePath("data/LOG_02.DAT"));
        QVERIFY(one.open(QIODevice::ReadOnly));
        QVERIFY(two.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines1 = one.readAll().split('\n');
        const QList<QByteArray> lines2 = two.readAll().split('\n');
        QVERIFY(lines1.size() >= 5);
        QCOMPARE(lines1.first().split('\t').value(2), QByteArray("250"));
        QCOMPARE(lines2.first().split('\t').value(2), QByteArray("250.0"));
    }

    void publishSetupSitsByDataSaveAndFollowsTheLock()
    {
        Rig r;
        QAction* publish = r.w().action(MainCommand::PublishSetup);
        QCOMPARE(publish->text(), QStringLiteral("Pu&blish Setup"));
        const QList<QAction*> setup = r.w().menuBar()->actions().first()->menu()->actions();
        QCOMPARE(setup.indexOf(publish), setup.indexOf(r.w().action(MainCommand::DataSave)) + 1);
        QCOMPARE(r.w().findChild<QLabel*>(QStringLiteral("lblPublish"))->text(), QStringLiteral("MQTT off"));

        QStringList opened;
        const auto watch = [&] {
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
        QVERIFY2(shown.endsWith(QDir::toNativeSeparators(r.dir.filePath("CFG"))), qPrintable(shown));
    }

    void missingSettingsFilesGiveDefaultsAndWriteOnlyTheTrendLength()
    {
        Rig r({}, false);
        QCOMPARE(r.w().statusText(1), QStringLiteral("COM1"));
        QCOMPARE(r.w().context().link.tables.roster.Addresses, QList<int>{1});
        QVERIFY(!r.w().dataSaveFrame()->findChild<QPushButton*>("btnDSave_Start")->isEnabled());
        QStringList files = QDir(r.dir.filePath("CFG")).entryList(QDir::Files);
        files.removeAll(QStringLiteral("Lock.CFG"));
        QCOMPARE(files, QStringList{"GrpMaxX.CFG"});
    }
};

QTEST_MAIN(tst_Vz3Main)
#include "tst_Vz3Main.moc"
