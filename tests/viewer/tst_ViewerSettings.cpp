/*
 * Tests the viewer's settings files and the ChartPlan helpers that turn them into axis scales and
 * readout text. Each slot works in a fresh QTemporaryDir, so every settings file starts out
 * absent. The data-driven slots pair a _data table with a body that QTest runs once per row.
 * Number loaders return plain ints with a fallback, table loaders return an empty optional when
 * they cannot read, and savers report failure through their bool result.
 */
#include "viewer/ChartPlan.h"
#include "viewer/ViewerSettings.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class tst_ViewerSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultsWithoutFiles()
    {
        QTemporaryDir dir;
        // With no files present, Y decimals fall back to 1 and the label angle to 0, while the
        // three table loaders give no value at all.
        QCOMPARE(loadYDecimals(dir.filePath(kYDecimalsFile)), 1);
        QCOMPARE(loadXLabelAngle(dir.filePath(kXLabelAngleFile)), 0);
        QVERIFY(!loadHsmSettings(dir.filePath(kHsmFile)));
        QVERIFY(!loadDisplayEnable(dir.filePath(kDisplayEnableFile)));
        QVERIFY(!loadSeriesColors(dir.filePath(kSeriesColorFile)));
        // Without HSM.CFG both axes run 0..100; the built-in visibility shows every series.
        const ChartPlan::Scales s = ChartPlan::startupScales(std::nullopt);
        QCOMPARE(s.primary, (ChartPlan::AxisRange{0, 100}));
        QCOMPARE(s.secondary, (ChartPlan::AxisRange{0, 100}));
        for (int series = 0; series < 3; ++series)
            QVERIFY(DisplayEnableTable().isSeriesShown(series));
    }

    void numberLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("angle");
        // " 2 \r\n" is the exact form the saver writes (see numberFilesWritten), so reading what
        // was saved gives the number back.
        QTest::newRow("written form") << QByteArray(" 2 \r\n") << 2 << 2;
        // 30.5 reads as 30 but 31.5 as 32: halves round to the even neighbour.
        QTest::newRow("half to even down") << QByteArray("30.5\r\n") << 30 << 30;
        QTest::newRow("half to even up") << QByteArray("31.5\r\n") << 32 << 32;
        QTest::newRow("negative") << QByteArray("-45\r\n") << -45 << -45;
        // A value beyond what the dialog offers is still read as it stands, and a bare "\n" ending
        // is accepted.
        QTest::newRow("outside the dialog") << QByteArray("4\n") << 4 << 4;
        // Text that is no number reads as 0 for both settings, but an empty file reads like a
        // missing one: decimals 1, angle 0.
        QTest::newRow("not a number") << QByteArray("abc\r\n") << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << 1 << 0;
    }
    void numberLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, decimals);
        QFETCH(int, angle);
        QTemporaryDir dir;
        // One file is fed to both loaders, since both read a single number from the same line
        // layout.
        writeFile(dir.filePath("n.CFG"), bytes);
        QCOMPARE(loadYDecimals(dir.filePath("n.CFG")), decimals);
        QCOMPARE(loadXLabelAngle(dir.filePath("n.CFG")), angle);
    }

    void numberFilesWritten()
    {
        QTemporaryDir dir;
        QVERIFY(saveYDecimals(dir.filePath(kYDecimalsFile), 2));
        QCOMPARE(readFile(dir.filePath(kYDecimalsFile)), QByteArray(" 2 \r\n"));
        QVERIFY(saveXLabelAngle(dir.filePath(kXLabelAngleFile), -45));
        QCOMPARE(readFile(dir.filePath(kXLabelAngleFile)), QByteArray("-45\r\n"));
        // A folder that cannot hold the file: reported, not thrown.
        writeFile(dir.filePath("plain"), "x");
        // "plain" is a regular file, so no file can be created beneath it; the save must return
        // false.
        QVERIFY(!saveYDecimals(dir.filePath("plain/YDP.CFG"), 2));
    }

    void hsmRoundTrip()
    {
        QTemporaryDir dir;
        HsmSettings s;
        // Every cell gets text with a trailing tab, and the header gets a backslash and CR LF, to
        // check that separators and line breaks inside values survive the round trip.
        for (int c = 1; c <= HsmSettings::kCells; ++c)
            s.setCell(c, QStringLiteral("v%1\t").arg(c));
        s.Header = "Kiln 3 \\ zone\r\nB";
        QVERIFY(saveHsmSettings(dir.filePath(kHsmFile), s));
        QCOMPARE(loadHsmSettings(dir.filePath(kHsmFile)), std::optional<HsmSettings>(s));
        // After the header is set, cell 5 reads back the same text, while cell 10 reads empty even
        // though the loop wrote to it.
        QCOMPARE(s.cell(5), s.Header);
        QCOMPARE(s.cell(10), QString());
    }

    void foreignFilesAreUnreadable()
    {
        QTemporaryDir dir;
        // A file of bare numbers without the expected layout yields no settings at all rather than
        // a partial set.
        writeFile(dir.filePath(kHsmFile), "0\r\n100\r\n");
        QVERIFY(!loadHsmSettings(dir.filePath(kHsmFile)));
    }

    void displayEnable_data()
    {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QList<bool>>("shown");
        // Cells are "all PV SV MV", and series 0, 1, 2 map to PV, SV, MV; a 0 in the SV cell hides
        // only series 1.
        QTest::newRow("SV off") << QStringList{"1", "1", "0", "1"} << QList<bool>{true, false, true};
        QTest::newRow("row switch off") << QStringList{"0", "1", "1", "1"} << QList<bool>{false, false, false};
        // "2" counts as on, while "0.5", "-1" and "x" all hide their series; the cells are saved
        // and reloaded as the same strings.
        QTest::newRow("numbers above 0") << QStringList{"2", "0.5", "-1", "x"} << QList<bool>{true, false, false};
    }
    void displayEnable()
    {
        QFETCH(QStringList, row);
        QFETCH(QList<bool>, shown);
        QTemporaryDir dir;
        DisplayEnableTable t;
        t.rows = {{row[0], row[1], row[2], row[3]}};
        QVERIFY(saveDisplayEnable(dir.filePath(kDisplayEnableFile), t));
        const auto loaded = loadDisplayEnable(dir.filePath(kDisplayEnableFile));
        QCOMPARE(loaded, std::optional<DisplayEnableTable>(t));
        for (int s = 0; s < 3; ++s)
            QCOMPARE(loaded->isSeriesShown(s), shown[s]);
        // A series index with no matching cell is shown by default.
        QVERIFY(loaded->isSeriesShown(3)); // beyond the table
    }

    void seriesColors()
    {
        QTemporaryDir dir;
        SeriesColorTable t;
        // An invalid QColor is included to check that an unset colour also survives the round
        // trip.
        t.colors = {QColor(0xff, 0, 0), QColor(0, 0x80, 0), QColor()};
        QVERIFY(saveSeriesColors(dir.filePath(kSeriesColorFile), t));
        QCOMPARE(loadSeriesColors(dir.filePath(kSeriesColorFile)), std::optional<SeriesColorTable>(t));
    }

    void scales_data()
    {
        QTest::addColumn<QStringList>("cells"); // Y1 min, max, Y2 min, max
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<double>("y1min");
        QTest::addColumn<double>("y1max");
        QTest::addColumn<double>("y2min");
        QTest::addColumn<double>("y2max");
        // An empty Y1 min makes the scales automatic: both axes use 0..100 whatever the other
        // cells hold, and the title stays empty.
        QTest::newRow("empty Y1 min: follow the data")
            << QStringList{"", "5", "0", "1"} << true << 0.0 << 100.0 << 0.0 << 100.0;
        QTest::newRow("as stored") << QStringList{"-10", "250.5", "0", "100"} << false << -10.0 << 250.5 << 0.0
                                   << 100.0;
        // An equal min and max are widened by one, so 50..50 becomes 50..51 and 0..0 becomes 0..1.
        QTest::newRow("equal widened") << QStringList{"50", "50", "0", "0"} << false << 50.0 << 51.0 << 0.0 << 1.0;
        // A min above the max is not swapped or corrected.
        QTest::newRow("min above max kept") << QStringList{"80", "20", "9", "1"} << false << 80.0 << 20.0 << 9.0 << 1.0;
    }
    void scales()
    {
        QFETCH(QStringList, cells);
        QFETCH(bool, automatic);
        QFETCH(double, y1min);
        QFETCH(double, y1max);
        QFETCH(double, y2min);
        QFETCH(double, y2max);
        HsmSettings h;
        for (int c = 1; c <= 4; ++c)
            h.setCell(c, cells[c - 1]);
        h.Header = "Title";
        const ChartPlan::Scales s = ChartPlan::rebuildScales(h);
        QCOMPARE(s.automatic, automatic);
        QCOMPARE(s.primary, (ChartPlan::AxisRange{y1min, y1max}));
        QCOMPARE(s.secondary, (ChartPlan::AxisRange{y2min, y2max}));
        QCOMPARE(s.title, automatic ? QString() : QString("Title"));
        // At start-up an empty cell reads 0 instead.
        QCOMPARE(ChartPlan::startupScales(h).automatic, false);
    }

    void readout_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<qint64>("index");
        // pointIndexAt rounds halves away from zero, so 2.5 gives 3 and -0.5 gives -1; NaN also
        // maps to -1.
        QTest::newRow("half away from zero") << 2.5 << qint64(3);
        QTest::newRow("below half") << 2.49 << qint64(2);
        QTest::newRow("negative half") << -0.5 << qint64(-1);
        QTest::newRow("not a number") << qQNaN() << qint64(-1);
    }
    void readout()
    {
        QFETCH(double, x);
        QFETCH(qint64, index);
        QCOMPARE(ChartPlan::pointIndexAt(x), index);
        // Ordinary values use exactly the requested number of decimals, padding 25.4 to "25.40"
        // and cutting 25.46 to "25".
        QCOMPARE(ChartPlan::readoutNumber(25.4, 2), QString("25.40"));
        QCOMPARE(ChartPlan::readoutNumber(25.46, 0), QString("25"));
        // Under the pointer of an axis scaled to one huge value: a short exponent form, not 300 digits.
        QCOMPARE(ChartPlan::readoutNumber(4.5e306, 1), QString("4.5E+306"));
        // Large magnitudes switch to exponent form with six significant digits, so -123456789012
        // becomes "-1.23457E+11", while -1234567.891 still fits in fixed form.
        QCOMPARE(ChartPlan::readoutNumber(-123456789012.0, 1), QString("-1.23457E+11"));
        QCOMPARE(ChartPlan::readoutNumber(-1234567.891, 3), QString("-1234567.891"));
        QCOMPARE(ChartPlan::xAxisTitle(XLabelFormat::ElapsedTime), QString("Elapsed Time"));
    }
};

QTEST_GUILESS_MAIN(tst_ViewerSettings)
#include "tst_ViewerSettings.moc"
