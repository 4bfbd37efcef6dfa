/*
 * Drives the main viewer window through the GViewRig harness. It covers the window's start state,
 * toolbar and key commands, commands that wait for a loaded file, loads that succeed, fail or are
 * cancelled, chart toggles, settings files read at start-up or written by dialogs, and the X- and
 * Y-scale dialogs run as real modal dialogs. A modal dialog is handled by onModal, which must be
 * called before the command that opens the dialog. Its zero-delay timer fires inside the dialog's
 * own event loop, acts on the dialog and then closes it. rig.messages holds the messages the
 * window reports, so tests check refusals and load errors there.
 */
#include "chart/Chart.h"
#include "viewer/ui/BackgroundLoad.h"
#include "viewer/ui/frmGV_LineColor.h"
#include "viewer/ui/frmGV_Main.h"
#include "viewer/ui/frmGV_XScale.h"
#include "viewer/ui/frmGV_YScale.h"
#include "GViewRig.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Once the next modal dialog runs, hands it to act; a dialog that act leaves open is closed, so a
// test fails rather than hangs.
void onModal(QObject* context, const std::function<void(QDialog*)>& act)
{
    // The timer is queued before run() blocks in the dialog's exec, so it fires once the modal
    // loop is running. context ties the timer to the test object's lifetime.
    QTimer::singleShot(0, context, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no modal dialog active, act is never called.
        if (!dialog)
            return;
        act(dialog);
        // done(-1) ends exec, so the command returns and the test goes on to its checks instead of
        // hanging.
        if (dialog->isVisible())
            dialog->done(-1);
    });
}

void pressOk(QDialog* dialog)
{
    // A real click on btnOK runs the dialog's own OK handling, including the input checks that can
    // refuse and keep it open.
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
}

// firstSecond 36000 is 10:00:00. Sample i is at firstSecond + i * stepSeconds, with fields SV =
// 250 + i, PV = 240.5 + i and MV = i % 100. For example, i = 2 with the default step gives
// 10:00:20, 252, 242.5 and 2.
QByteArray lines(const QString& day, int count, int stepSeconds = 10, int firstSecond = 36000)
{
    QByteArray b;
    for (int i = 0; i < count; ++i) {
        // Hours are taken modulo 24, so a long run wraps past midnight while keeping the same date
        // text.
        const int s = firstSecond + i * stepSeconds;
        b += day.toLatin1()
            + QStringLiteral("\t%1:%2:%3\t%4\t%5\t%6\r\n")
                  .arg(s / 3600 % 24, 2, 10, QLatin1Char('0'))
                  .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                  .arg(s % 60, 2, 10, QLatin1Char('0'))
                  .arg(250 + i)
                  .arg(240.5 + i)
                  .arg(i % 100)
                  .toLatin1();
    }
    return b;
}

using Rig = GViewRig;

} // namespace

class tst_GViewMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Before any load the chart shows 50 empty points on an X axis from 0 to 50. Status fields 3,
    // 5 and 7 hold the X, Y1 and Y2 labels; their read-outs go in fields 4, 6 and 8.
    void startState()
    {
        Rig rig;
        QCOMPARE(rig.window->windowTitle(), QString("VZ3 Graph Viewer EV2.0.0"));
        QCOMPARE(rig.chart().pointCount(), 50);
        QCOMPARE(rig.chart().axisMinimum(ChartAxisId::X), 0.0);
        QCOMPARE(rig.chart().axisMaximum(ChartAxisId::X), 50.0);
        QCOMPARE(rig.chart().axisTitle(ChartAxisId::X), QString("Date / Time"));
        QCOMPARE(rig.chart().axisMaximum(ChartAxisId::Primary), 100.0);
        QCOMPARE(rig.chart().axisDecimals(ChartAxisId::Primary), 1);
        QVERIFY(rig.chart().is3D() && rig.chart().isCluster());
        QVERIFY(!rig.chart().isZoomEnabled() && !rig.chart().isScrollBarVisible());
        QVERIFY(rig.window->thicknessAction(0)->isChecked());
        QVERIFY(!rig.action(GViewCommand::SaveText)->isEnabled());
        QVERIFY(!rig.action(GViewCommand::SaveExcel)->isEnabled());
        QVERIFY(!rig.window->toolButton("FT")->isEnabled());
        QVERIFY(rig.action(GViewCommand::TimeDT)->isChecked());
        QCOMPARE(rig.window->statusText(3), QString("X"));
        QCOMPARE(rig.window->statusText(5), QString("Y1"));
        QCOMPARE(rig.window->statusText(7), QString("Y2"));
    }

    void toolbarOrderAndKeys()
    {
        Rig rig;
        QStringList keys;
        // Each action is recorded as its key, or as "|" for a separator.
        for (QAction* a : rig.window->findChild<QToolBar*>("Toolbar1")->actions())
            keys << (a->isSeparator() ? QString("|") : a->data().toString());
        // Actions whose data holds no key give empty strings and are removed before the compare.
        keys.removeAll(QString());
        QCOMPARE(keys.join(' '),
                 QString("FL | FT FE | FG | GE GC | GZ GD GA GS | GL GY GX GR GH | GV | PM PP | HA | HH"));
        QCOMPARE(rig.window->toolButton("GX")->toolTip(), QString("X-axis Scale"));
        QCOMPARE(rig.action(GViewCommand::YScale)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        int runs = 0;
        // The handler replaces what Zoom does. The unknown key "ZZ" runs nothing, so the count is
        // 1, from "GZ".
        rig.window->setCommandHandler(GViewCommand::Zoom, [&] { ++runs; });
        rig.window->runKey("ZZ");
        rig.window->runKey("GZ");
        QCOMPARE(runs, 1);
    }

    // Commands that need a file quietly do nothing before the first load, and work after it.
    void commandsNeedingAFile()
    {
        Rig rig;
        int xScale = 0, dataList = 0, saveText = 0;
        rig.window->setCommandHandler(GViewCommand::XScale, [&] { ++xScale; });
        rig.window->setCommandHandler(GViewCommand::DataList, [&] { ++dataList; });
        rig.window->setCommandHandler(GViewCommand::SaveText, [&] { ++saveText; });
        // TimeRT before a load changes nothing: DT stays checked.
        rig.window->run(GViewCommand::TimeRT);
        QVERIFY(rig.action(GViewCommand::TimeDT)->isChecked());
        QVERIFY(!rig.action(GViewCommand::TimeRT)->isChecked());
        rig.window->run(GViewCommand::XScale);
        rig.window->run(GViewCommand::DataList);
        rig.window->run(GViewCommand::SaveText);
        // The three handlers are not called while no file is loaded, and no error is raised.
        QCOMPARE(xScale + dataList + saveText, 0);

        // Once a file is loaded, the same three commands reach their handlers.
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 3)));
        QVERIFY(rig.action(GViewCommand::SaveText)->isEnabled());
        QVERIFY(rig.action(GViewCommand::SaveExcel)->isEnabled());
        QVERIFY(rig.window->toolButton("FE")->isEnabled());
        rig.window->run(GViewCommand::XScale);
        rig.window->run(GViewCommand::DataList);
        rig.window->run(GViewCommand::SaveText);
        QCOMPARE(xScale + dataList + saveText, 3);
    }

    void loadDrawsTheFile()
    {
        Rig rig;
        const QString path = rig.data("VZ3_01.DAT", lines("2024-05-01", 3));
        // Like TimeRT earlier, TimeT does nothing before a load.
        rig.window->run(GViewCommand::TimeT); // nothing loaded: ignored
        rig.open(path);
        // Status field 1 shows the loaded file's path.
        QCOMPARE(rig.window->statusText(1), path);
        QCOMPARE(rig.chart().pointCount(), 3);
        // value(series, column), with series 0, 1 and 2 being PV, SV and MV. Column 1 holds sample
        // 1, so PV is 240.5 + 1 and SV is 250 + 1. Column 2 gives MV 2.
        QCOMPARE(rig.chart().value(0, 1), 241.5); // PV
        QCOMPARE(rig.chart().value(1, 1), 251.0); // SV
        QCOMPARE(rig.chart().value(2, 2), 2.0);   // MV
        QVERIFY(rig.chart().isSeriesOnSecondary(2));
        QCOMPARE(rig.chart().columnLabel(1), QString("2024-05-01 10:00:10"));
        // Without HSM.CFG the axes follow the data.
        QVERIFY(rig.chart().isAxisAuto(ChartAxisId::Primary));

        // Elapsed time counts from the first sample. Sample 2 is 20 s later, shown as "0:00:20".
        rig.window->run(GViewCommand::TimeRT);
        QCOMPARE(rig.chart().columnLabel(2), QString("0:00:20"));
        QCOMPARE(rig.chart().axisTitle(ChartAxisId::X), QString("Elapsed Time"));
        rig.window->run(GViewCommand::TimeT);
        QCOMPARE(rig.chart().columnLabel(2), QString("10:00:20"));
        QVERIFY(!rig.action(GViewCommand::TimeRT)->isChecked());

        // A new load starts with date and time labels again.
        rig.window->run(GViewCommand::TimeRT);
        // The second load resets the label mode to date and time, even though RT was chosen before
        // it.
        rig.open(rig.data("VZ3_02.DAT", lines("2024-05-02", 2)));
        QVERIFY(rig.action(GViewCommand::TimeDT)->isChecked());
        QCOMPARE(rig.chart().columnLabel(0), QString("2024-05-02 10:00:00"));
        QCOMPARE(rig.chart().axisTitle(ChartAxisId::X), QString("Date / Time"));
    }

    void failedOrCancelledLoadKeepsTheFile()
    {
        Rig rig;
        const QString first = rig.data("VZ3_01.DAT", lines("2024-05-01", 3));
        rig.open(first);
        // The missing file gives one message naming it; the path, the status field and the chart
        // still show the first file.
        rig.open(rig.dir.filePath("data/missing.DAT"));
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(rig.messages[0].contains("missing.DAT"));
        QCOMPARE(rig.window->statusText(1), first);
        QCOMPARE(rig.chart().pointCount(), 3);

        // 200000 lines one second apart, cancelled straight away. QTRY waits for the background
        // load to stop.
        rig.window->loadInBackground(rig.data("big.DAT", lines("2024-05-03", 200000, 1)));
        rig.window->loader().cancel();
        QTRY_VERIFY(!rig.window->isLoading());
        QCOMPARE(rig.window->statusText(1), first);
        // Cancelling adds no message and keeps the three samples of the first file.
        QCOMPARE(rig.window->document().store().SampleCount(), 3);
        QCOMPARE(rig.messages.size(), 1);
    }

    void toggles()
    {
        Rig rig;
        // Clustering is switched off first, so it stays unchecked when 3D comes back.
        rig.window->run(GViewCommand::Cluster);
        QVERIFY(!rig.chart().isCluster());
        rig.window->run(GViewCommand::Graph3D);
        QVERIFY(!rig.chart().is3D());
        // In a flat chart the Cluster action and its GA tool button are disabled.
        QVERIFY(!rig.action(GViewCommand::Cluster)->isEnabled());
        QVERIFY(!rig.window->toolButton("GA")->isEnabled());
        rig.window->run(GViewCommand::Graph3D);
        QVERIFY(rig.action(GViewCommand::Cluster)->isEnabled());
        QVERIFY(!rig.action(GViewCommand::Cluster)->isChecked());
        rig.window->run(GViewCommand::ScrollBar);
        QVERIFY(rig.chart().isScrollBarVisible());
        rig.window->run(GViewCommand::Zoom);
        QVERIFY(rig.chart().isZoomEnabled());
        // The third thickness entry sets line width 3 on all three series.
        rig.window->thicknessAction(2)->trigger();
        for (int s = 0; s < 3; ++s)
            QCOMPARE(rig.chart().seriesLineWidth(s), 3);
    }

    void startupSettings()
    {
        // The blanks around " 2 " are accepted, and an angle of 31.5 is rounded to 32.
        Rig rig({{"YDP.CFG", " 2 \r\n"}, {"XAngle.CFG", "31.5\r\n"}});
        QCOMPARE(rig.chart().axisDecimals(ChartAxisId::Primary), 2);
        QCOMPARE(rig.chart().xLabelAngle(), 32);
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 5)));
        rig.window->run(GViewCommand::Graph3D); // flat, so pixels map straight to values
        const QRectF plot = rig.chart().plotRect();
        // The plot centre falls on the middle of five samples, i = 2 at 10:00:20. Y1 gets two
        // decimals from YDP.CFG; Y2 gets one.
        rig.window->cursorReadout(plot.center().toPoint());
        QVERIFY(rig.window->statusText(6).contains(QRegularExpression("^-?\\d+\\.\\d\\d$")));
        QVERIFY(rig.window->statusText(8).contains(QRegularExpression("^-?\\d+\\.\\d$")));
        QCOMPARE(rig.window->statusText(4), QString("2024-05-01 10:00:20"));
        QVERIFY(rig.chart().isCursorVisible(ChartCursorId::Vertical));
    }

    void storedScalesAndVisibility()
    {
        // HSM.CFG and GDisp.CFG as the dialogs write them.
        QTemporaryDir files;
        // A Y1 minimum equal to its maximum, 0 and 0, is drawn from 0 to 1, both before and after
        // a load.
        HsmSettings hsm;
        hsm.ScaleY1Min = "0";
        hsm.ScaleY1Max = "0";
        hsm.ScaleY2Min = "10";
        hsm.ScaleY2Max = "90";
        hsm.Header = "Kiln";
        saveHsmSettings(files.filePath("HSM.CFG"), hsm);
        DisplayEnableTable shown;
        // With this table series 1, SV, is hidden.
        shown.rows = {{"1", "1", "0", "1"}};
        saveDisplayEnable(files.filePath("GDisp.CFG"), shown);
        // The rig writes each named file's bytes into its CFG folder before the window starts.
        Rig rig(
            {{"HSM.CFG", readFile(files.filePath("HSM.CFG"))}, {"GDisp.CFG", readFile(files.filePath("GDisp.CFG"))}});
        QCOMPARE(rig.chart().title(), QString("Kiln"));
        QCOMPARE(rig.chart().axisMaximum(ChartAxisId::Primary), 1.0);
        QVERIFY(rig.chart().isSeriesVisible(0));
        QVERIFY(!rig.chart().isSeriesVisible(1));
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 3)));
        QCOMPARE(rig.chart().axisMinimum(ChartAxisId::Primary), 0.0);
        QCOMPARE(rig.chart().axisMaximum(ChartAxisId::Primary), 1.0);
        QCOMPARE(rig.chart().axisMinimum(ChartAxisId::Secondary), 10.0);
        QVERIFY(!rig.chart().isSeriesVisible(1));
    }

    void yScaleWidensOnlyAtTheNextRebuild()
    {
        Rig rig;
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 3)));
        onModal(this, [](QDialog* d) {
            d->findChild<QLineEdit*>("txtPSV_0")->setText("50");
            d->findChild<QLineEdit*>("txtPSV_1")->setText("50");
            pressOk(d);
        });
        // run returns only after onModal's action has closed the dialog.
        rig.window->run(GViewCommand::YScale);
        QCOMPARE(rig.chart().axisMinimum(ChartAxisId::Primary), 50.0);
        // The equal bounds apply at once, and they are stored in the document and in CFG/HSM.CFG.
        QCOMPARE(rig.chart().axisMaximum(ChartAxisId::Primary), 50.0);
        QCOMPARE(rig.window->document().hsm().ScaleY1Min, QString("50"));
        QCOMPARE(loadHsmSettings(rig.dir.filePath("CFG/HSM.CFG"))->ScaleY1Max, QString("50"));
        rig.window->run(GViewCommand::TimeT);
        // The next rebuild, triggered here by TimeT, widens the equal bounds to 50 and 51.
        QCOMPARE(rig.chart().axisMaximum(ChartAxisId::Primary), 51.0);
    }

    // The window works from its document: a chart changed behind its back does not leak into the
    // dialogs, the read-out or the files.
    void dialogsAndReadoutFollowTheDocument()
    {
        HsmSettings hsm;
        hsm.Header = "Kiln";
        QTemporaryDir files;
        saveHsmSettings(files.filePath("HSM.CFG"), hsm);
        Rig rig({{"HSM.CFG", readFile(files.filePath("HSM.CFG"))}, {"YDP.CFG", " 2 \r\n"}});
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 5)));
        const QColor svColour = rig.chart().seriesColor(1);
        // These edits go straight to the chart, bypassing the window's document, which still holds
        // the loaded values.
        rig.chart().setTitle("Stray");
        rig.chart().setSeriesColor(1, Qt::yellow);
        rig.chart().setAxisDecimals(ChartAxisId::Primary, 5);
        rig.chart().setAxisDecimals(ChartAxisId::Secondary, 4);

        QString titleShown;
        onModal(this, [&](QDialog* d) { titleShown = d->findChild<QLineEdit*>("txtTitle")->text(); });
        rig.window->run(GViewCommand::Header);
        QCOMPARE(titleShown, QString("Kiln"));
        QColor svOffered;
        onModal(this, [&](QDialog* d) { svOffered = qobject_cast<frmGV_LineColor*>(d)->colors().colors[1]; });
        rig.window->run(GViewCommand::LineColor);
        QCOMPARE(svOffered, svColour);

        rig.window->run(GViewCommand::Graph3D); // flat, so pixels map straight to values
        rig.window->cursorReadout(rig.chart().plotRect().center().toPoint());
        QVERIFY(rig.window->statusText(6).contains(QRegularExpression("^-?\\d+\\.\\d\\d$")));
        QVERIFY(rig.window->statusText(8).contains(QRegularExpression("^-?\\d+\\.\\d$")));

        // The Y scale opens on the range the data are drawn with, not on one set on the chart since.
        const QStringList drawn = {QString::number(rig.chart().axisMinimum(ChartAxisId::Primary), 'g', 15),
                                   QString::number(rig.chart().axisMaximum(ChartAxisId::Primary), 'g', 15),
                                   QString::number(rig.chart().axisMinimum(ChartAxisId::Secondary), 'g', 15),
                                   QString::number(rig.chart().axisMaximum(ChartAxisId::Secondary), 'g', 15)};
        // Five samples give PV 240.5 to 244.5 and SV 250 to 254 on the primary axis, drawn as 240
        // to 254; MV 0 to 4 is on the secondary axis.
        QCOMPARE(drawn, (QStringList{"240", "254", "0", "4"}));
        rig.chart().setAxisRange(ChartAxisId::Primary, -1, 1);
        rig.chart().setAxisRange(ChartAxisId::Secondary, 7, 9);
        QStringList scaleOffered;
        onModal(this, [&](QDialog* d) { scaleOffered = qobject_cast<frmGV_YScale*>(d)->texts(); });
        rig.window->run(GViewCommand::YScale);
        // The dialog offers the drawn ranges, not the ones set on the chart just before.
        QCOMPARE(scaleOffered, drawn);
    }

    void yResolveKeepsAnUnofferedValue()
    {
        Rig rig({{"YDP.CFG", "4\r\n"}});
        onModal(this, pressOk);
        // OK keeps the stored 4 and writes it back as " 4 " followed by CR LF.
        rig.window->run(GViewCommand::YResolve);
        QCOMPARE(rig.window->document().yDecimals(), 4);
        QCOMPARE(readFile(rig.dir.filePath("CFG/YDP.CFG")), QByteArray(" 4 \r\n"));
    }

    void xScaleAppliesTheRange()
    {
        Rig rig;
        // Day one has samples at 10:00:00 to 10:00:30, and day two has 10:00:00 and 10:00:10.
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 4) + lines("2024-05-02", 2)));
        onModal(this, [](QDialog* d) {
            QCOMPARE(d->findChild<QLabel*>("lblLoadSDate")->text(), QString("2024-05-01 10:00:00"));
            QCOMPARE(d->findChild<QLabel*>("lblSelectEDate")->text(), QString("2024-05-02"));
            d->findChild<QLineEdit*>("txtSelectSTime")->setText("10:00:10");
            // An end time earlier than the start time is accepted because the end date is the next
            // day.
            d->findChild<QLineEdit*>("txtSelectETime")->setText("10:00:00");
            pressOk(d);
        });
        rig.window->run(GViewCommand::XScale);
        QCOMPARE(rig.window->document().range.RangeStart, QString("2024-05-01 10:00:10"));
        // The range covers day one's 10:00:10 to 10:00:30 and day two's 10:00:00, which makes four
        // points.
        QTRY_COMPARE(rig.chart().pointCount(), 4);
        QCOMPARE(rig.chart().columnLabel(0), QString("2024-05-01 10:00:10"));
        QCOMPARE(rig.chart().columnLabel(3), QString("2024-05-02 10:00:00"));
    }

    // Junk lines sort before and after every time: the dialog shows, offers and checks the file's
    // real first and last times, and a one-day file stays one day.
    void xScaleUsesRealTimes_data()
    {
        QTest::addColumn<QByteArray>("samples");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("singleDay");
        QTest::newRow("two days") << lines("2024-05-01", 2) + lines("2024-05-02", 1) << "2024-05-01 10:00:00"
                                  << "2024-05-02 10:00:00" << false;
        QTest::newRow("one day") << lines("2024-05-01", 3) << "2024-05-01 10:00:00"
                                 << "2024-05-01 10:00:20" << true;
    }
    void xScaleUsesRealTimes()
    {
        QFETCH(QByteArray, samples);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, singleDay);
        Rig rig;
        // The time text " junk" sorts before every digit and "zz q" after, so plain text order
        // would take the junk lines as the file's first and last times.
        rig.open(rig.data("VZ3_01.DAT", " \tjunk\t1\t2\t3\r\n" + samples + "zz\tq\t1\t2\t3\r\n"));
        QStringList shown;
        bool locked = false;
        onModal(this, [&](QDialog* d) {
            for (const char* label : {"lblLoadSDate", "lblLoadEDate", "lblSelectSDate", "lblSelectEDate"})
                shown << d->findChild<QLabel*>(label)->text();
            for (const char* box : {"txtSelectSTime", "txtSelectETime"})
                shown << d->findChild<QLineEdit*>(box)->text();
            locked = static_cast<frmGV_XScale*>(d)->isSingleDay();
            pressOk(d);
        });
        rig.window->run(GViewCommand::XScale);
        // The dialog shows the date part (left 10) and the time part (right 8) of the real first
        // and last times.
        QCOMPARE(shown, (QStringList{first, last, first.left(10), last.left(10), first.right(8), last.right(8)}));
        QCOMPARE(locked, singleDay);
        QCOMPARE(rig.messages, QStringList());
        QCOMPARE(rig.window->document().range.RangeStart, first);
        QCOMPARE(rig.window->document().range.RangeEnd, last);
    }

    void xScaleRefusesAndStaysOpen()
    {
        // Four samples on one day lock the date labels.
        Rig rig;
        rig.open(rig.data("VZ3_01.DAT", lines("2024-05-01", 4)));
        bool stillOpen = false;
        bool locked = false;
        onModal(this, [&](QDialog* d) {
            locked = static_cast<frmGV_XScale*>(d)->isSingleDay();
            // "9:00:00" lacks the two-digit hour, so OK refuses it. The dialog stays open, and the
            // range keeps its first time.
            d->findChild<QLineEdit*>("txtSelectSTime")->setText("9:00:00");
            pressOk(d);
            stillOpen = d->isVisible();
        });
        rig.window->run(GViewCommand::XScale);
        QVERIFY(locked);
        QVERIFY(stillOpen);
        QCOMPARE(rig.messages, QStringList{"Input Start Time."});
        QCOMPARE(rig.window->document().range.RangeStart, QString("2024-05-01 10:00:00"));
    }
};

// The dialogs and the window are widgets, so a full application object is needed.
QTEST_MAIN(tst_GViewMain)
#include "tst_GViewMain.moc"
