/*
 * Drives the viewer's main window through overlaying two meters' daily files. The rig writes both
 * data files and opens them through window commands. The tests then check the series, the X axis,
 * the cursor readout, the file list, the colour kept in the settings, and the Display Enable and
 * Open Folder dialogs. Each modal dialog is answered by a zero-delay timer queued before the
 * command that opens it.
 */
#include "chart/Chart.h"
#include "grid/Grid.h"
#include "viewer/ui/FileListPanel.h"
#include "viewer/ui/frmGV_DispEnable.h"
#include "viewer/ui/FolderDialog.h"
#include "viewer/ui/frmGV_Main.h"
#include "GViewRig.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds count data lines of one day, 10 s apart from firstSecond, with SV = 300 + i, PV = firstPv
// + i and MV = 10 + i; e.g. i = 1 of lines(date, 3, 36010, 50) gives 10:00:20 with SV 301, PV 51,
// MV 11.
QByteArray lines(const char* date, int count, int firstSecond, double firstPv)
{
    QByteArray b;
    for (int i = 0; i < count; ++i) {
        // Seconds since midnight, so 36000 is 10:00:00; hours are not wrapped at 24.
        const int s = firstSecond + i * 10;
        b += QByteArray(date)
            + QStringLiteral("\t%1:%2:%3\t%4\t%5\t%6\r\n")
                  .arg(s / 3600, 2, 10, QLatin1Char('0'))
                  .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                  .arg(s % 60, 2, 10, QLatin1Char('0'))
                  .arg(300 + i)
                  .arg(firstPv + i)
                  .arg(10 + i)
                  .toLatin1();
    }
    return b;
}

/// The viewer's main window with two daily files of two meters, picked several at once.
struct Rig : GViewRig {
    QString meter1, meter2;

    Rig()
        : GViewRig({}, Pick::SeveralFiles)
    {
        // The colour a colour pick yields in this rig; the file-colour check expects it on the
        // chart and as Color2=#102030 in the settings.
        pickedColor = QColor(0x10, 0x20, 0x30);
        // Meter 1 has seven samples from 10:00:00 to 10:01:00 with PV 20 to 26. Meter 2 has three
        // samples the next day, 10:00:10 to 10:00:30, with PV 50 to 52.
        meter1 = data("VZ3_01_20240501.DAT", lines("2024-05-01", 7, 36000, 20));
        meter2 = data("VZ3_02_20240502.DAT", lines("2024-05-02", 3, 36010, 50));
    }
    // Feeds the cursor readout the pixel where chart X value x lies.
    void hover(double x) { window->cursorReadout(chart().pixelAt(x, 50).toPoint()); }
};

} // namespace

class tst_GViewOverlay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoMetersOnOneChart()
    {
        Rig rig;
        rig.run(GViewCommand::FileLoad, {rig.meter1}, 1);
        rig.run(GViewCommand::AddFile, {rig.meter2}, 2);
        Chart& chart = rig.chart();
        // Three series per file, PV, SV and MV in that order, so series 3 to 5 belong to meter 2.
        QCOMPARE(chart.seriesCount(), 6);
        QCOMPARE(chart.seriesLegend(0), QStringLiteral("PV Meter 01 2024-05-01"));
        QCOMPARE(chart.seriesLegend(5), QStringLiteral("MV Meter 02 2024-05-02"));
        // MV goes on the secondary axis, PV on the primary.
        QVERIFY(chart.isSeriesOnSecondary(5) && !chart.isSeriesOnSecondary(3));
        QCOMPARE(chart.seriesColor(3), rig.window->document().fileColor(1));
        QVERIFY(rig.window->findChild<QDockWidget*>("dockFiles")->isVisible());
        QCOMPARE(rig.window->fileList().list()->count(), 2);

        // By time: each file at its own day, the axis from the first sample to the last.
        QCOMPARE(chart.axisMinimum(ChartAxisId::X), 36000.0);
        // Meter 2's last sample, 10:00:30 on the next day, is 86400 + 36030.
        QCOMPARE(chart.axisMaximum(ChartAxisId::X), 86400.0 + 36030);
        chart.zoomToX(86400 + 36000, 86400 + 36040); // a second a pixel and more
        rig.hover(86400 + 36020);
        QCOMPARE(rig.window->statusText(4), QStringLiteral("2024-05-02 10:00:20"));
        // At 10:00:20 on May 2, meter 2's second sample (i = 1) gives PV 51, SV 301, MV 11. Meter
        // 1 has no sample that day, so it shows dashes.
        QVERIFY2(rig.window->filesReadout().contains("Meter 02 2024-05-02: PV 51.0 SV 301.0 MV 11.0"),
                 qPrintable(rig.window->filesReadout()));
        QVERIFY(rig.window->filesReadout().contains("Meter 01 2024-05-01: PV - SV - MV -"));

        // By time of day the second day lies over the first; each file's value at the cursor time.
        rig.window->run(GViewCommand::LayoutByTimeOfDay);
        // Both days now share the seconds of the day, so meter 1's last sample at 36060 ends the
        // axis.
        QCOMPARE(chart.axisMaximum(ChartAxisId::X), 36060.0);
        // At 36020, meter 1's third sample has PV 22 and meter 2's second sample has PV 51.
        rig.hover(36020);
        QCOMPARE(rig.window->statusText(4), QStringLiteral("10:00:20"));
        const QString readout = rig.window->filesReadout();
        QVERIFY2(readout.contains("Meter 01 2024-05-01: PV 22.0") && readout.contains("Meter 02 2024-05-02: PV 51.0"),
                 qPrintable(readout));

        // A file's colour from the list, kept with the settings.
        rig.window->fileList().setCurrentFile(1);
        // The button gives the current file, index 1, the rig's picked colour. Its PV series 3
        // takes the colour, and the settings file stores it as Color2.
        QTest::mouseClick(rig.window->fileList().findChild<QPushButton*>("btnFileColor"), Qt::LeftButton);
        QCOMPARE(chart.seriesColor(3), QColor(0x10, 0x20, 0x30));
        QVERIFY(readFile(rig.dir.filePath("CFG/GOverlay.CFG")).contains("Color2=#102030"));

        // Display Enable: a row per file; the second file's SV off leaves the first file's.
        QTimer::singleShot(0, rig.window.get(), [] {
            auto* dialog = qobject_cast<frmGV_DispEnable*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->grid()->rowCount(), 2);
            dialog->grid()->setText(3, 2, QStringLiteral("0"));
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        rig.window->run(GViewCommand::Enable);
        // Series 4 is meter 2's SV, now hidden; series 1, meter 1's SV, stays visible.
        QVERIFY(chart.isSeriesVisible(1) && !chart.isSeriesVisible(4) && chart.isSeriesVisible(3));
    }

    // Removing the added file gives back exactly the chart of the one file.
    void oneFileAgainIsTheOneFileChart()
    {
        Rig alone;
        alone.run(GViewCommand::FileLoad, {alone.meter1}, 1);
        Rig rig;
        rig.run(GViewCommand::FileLoad, {rig.meter1}, 1);
        rig.run(GViewCommand::AddFile, {rig.meter2}, 2);
        rig.window->fileList().setCurrentFile(1);
        QTest::mouseClick(rig.window->fileList().findChild<QPushButton*>("btnRemoveFile"), Qt::LeftButton);
        QCOMPARE(rig.window->document().fileCount(), 1);
        QVERIFY(!rig.window->findChild<QDockWidget*>("dockFiles")->isVisible());
        QCOMPARE(rig.chart().seriesCount(), 3);
        QCOMPARE(rig.chart().seriesLegend(0), QStringLiteral("PV"));
        QCOMPARE(rig.chart().pointCount(), 7);
        QCOMPARE(rig.window->size(), alone.window->size());
        // The chart settles its size after layout events, so the test waits for it before the
        // pictures are compared.
        QTRY_COMPARE(rig.chart().size(), alone.chart().size());
        QCOMPARE(rig.chart().picture(), alone.chart().picture());
        // With one file, X is the sample index, so X 3 is the fourth sample at 10:00:30, and no
        // per-file readout remains.
        rig.hover(3);
        QCOMPARE(rig.window->statusText(4), QStringLiteral("2024-05-01 10:00:30"));
        QVERIFY(rig.window->filesReadout().isEmpty());
    }

    // Several picked in Open: the first replaces what is shown, the others join it.
    void openSeveralAndFolder()
    {
        Rig rig;
        rig.run(GViewCommand::FileLoad, {rig.meter2}, 1);
        // Opening two files replaces meter 2 alone, and meter 1, first in the list, becomes file
        // 0.
        rig.run(GViewCommand::FileLoad, {rig.meter1, rig.meter2}, 2);
        QCOMPARE(rig.window->document().fileRange(0).store()->FilePath, rig.meter1);
        QCOMPARE(rig.window->document().fileRange(1).store()->FilePath, rig.meter2);
        // The files are remembered, in their order, once they are all in.
        const QString remembered = rig.window->document().cfgFile(kOverlayFile);
        QCOMPARE(loadOverlaySettings(remembered).files, (QStringList{rig.meter1, rig.meter2}));

        // Open Folder: both files picked at once and added.
        QTimer::singleShot(0, rig.window.get(), [] {
            auto* dialog = qobject_cast<FolderDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTableWidget* table = dialog->table();
            QCOMPARE(table->rowCount(), 2);
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("01"));
            // Columns 4 and 5 of row 1 hold meter 2's first and last sample times.
            QCOMPARE(table->item(1, 4)->text(), QStringLiteral("2024-05-02 10:00:10"));
            QCOMPARE(table->item(1, 5)->text(), QStringLiteral("2024-05-02 10:00:30"));
            table->selectAll();
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        });
        // Both folder files join the two already open, making four files and twelve series; the
        // fourth file is meter 2 again.
        rig.run(GViewCommand::OpenFolder, {}, 4);
        QCOMPARE(rig.chart().seriesCount(), 12);
        QCOMPARE(rig.window->document().fileCaption(3), QStringLiteral("Meter 02 2024-05-02"));
    }
};

QTEST_MAIN(tst_GViewOverlay)
#include "tst_GViewOverlay.moc"
