// The range the Y-axis Scale dialog opens on for an axis scaled from the data, worked out from the
// document, against the range the chart draws the same document with.
#include "GViewRig.h"
#include "viewer/YAxisRange.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>

// Lets QList<QByteArray> be used as a QTest data column type.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

/// Data lines of one day: a sample every ten seconds from 10:00:00; values "SV PV MV" as given.
QByteArray samples(const char* date, const QStringList& values, int firstSecond = 36000)
{
    QByteArray b;
    for (int i = 0; i < values.size(); ++i) {
        // Seconds since midnight: 36000 is 10:00:00, so sample i = 1 falls at 36010, which is
        // 10:00:10.
        const int s = firstSecond + i * 10;
        const QStringList v = values[i].split(' ');
        b += QStringLiteral("%1\t%2:%3:%4\t%5\t%6\t%7\r\n")
                 .arg(QLatin1String(date))
                 .arg(s / 3600, 2, 10, QLatin1Char('0'))
                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(s % 60, 2, 10, QLatin1Char('0'))
                 .arg(v[0], v[1], v[2])
                 .toLatin1();
    }
    return b;
}

// Marks a row where no extent is expected; the test checks it with std::isnan because NaN never
// compares equal.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

} // namespace

class tst_YAxisRange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agreesWithTheChart_data()
    {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QStringList>("shownRows"); ///< GDisp.CFG rows "all PV SV MV"; none: all shown
        QTest::addColumn<QString>("rangeStart");    ///< empty: the whole file
        QTest::addColumn<QString>("rangeEnd");
        QTest::addColumn<double>("lowestPvSv"); ///< the data's extent on the PV/SV axis
        QTest::addColumn<double>("highestPvSv");
        QTest::addColumn<double>("lowestMv");
        QTest::addColumn<double>("highestMv");

        const char* day1 = "2024-05-01";
        const char* day2 = "2024-05-02";
        // PV and SV share the primary axis: 20, 25, 30 together with 21.5, -3, 40 give -3..40, and
        // MV gives 10..55.5.
        const QByteArray plain = samples(day1, {"20 21.5 10", "25 -3 55.5", "30 40 12"});
        QTest::newRow("one file") << QList<QByteArray>{plain} << QStringList{} << QString() << QString() << -3.0 << 40.0
                                  << 10.0 << 55.5;
        // Only 1E+308 marks a point with no value, so each series is judged on its remaining
        // values: -7..95 on the primary axis and 4..4 for MV.
        QTest::newRow("no value points") << QList<QByteArray>{samples(
            day1, {"20 1E+308 1E+308", "1E+308 -7 1E+308", "1E+308 1E+308 4", "1E+308 95 1E+308"})}
                                         << QStringList{} << QString() << QString() << -7.0 << 95.0 << 4.0 << 4.0;
        QTest::newRow("no MV at all") << QList<QByteArray>{samples(day1, {"20 21 1E+308", "22 23 1E+308"})}
                                      << QStringList{} << QString() << QString() << 20.0 << 23.0 << kNone << kNone;
        // dataExtent reports 5..5 unwidened; any widening is checked only through the chart
        // comparison below.
        QTest::newRow("equal values widen") << QList<QByteArray>{samples(day1, {"5 5 0", "5 5 0"})} << QStringList{}
                                            << QString() << QString() << 5.0 << 5.0 << 0.0 << 0.0;
        // Hiding PV leaves only SV's values, 20..30, on the primary axis.
        QTest::newRow("PV hidden") << QList<QByteArray>{plain} << QStringList{"1 0 1 1"} << QString() << QString()
                                   << 20.0 << 30.0 << 10.0 << 55.5;
        QTest::newRow("file hidden") << QList<QByteArray>{plain} << QStringList{"0 1 1 1"} << QString() << QString()
                                     << kNone << kNone << kNone << kNone;
        // The window keeps the samples at 10:00:10 and 10:00:20: 25, -3, 30 and 40 give -3..40,
        // and MV 55.5 and 12 give 12..55.5.
        QTest::newRow("time window") << QList<QByteArray>{plain} << QStringList{} << "2024-05-01 10:00:10"
                                     << "2024-05-01 10:00:20" << -3.0 << 40.0 << 12.0 << 55.5;
        // The extremes at 10:00:00 and 10:00:30 fall outside the window, leaving 20..23 and
        // 10..11.
        QTest::newRow("time window past the extremes")
            << QList<QByteArray>{samples(day1, {"1 -50 0", "20 21 10", "22 23 11", "90 99 100"})} << QStringList{}
            << "2024-05-01 10:00:10"
            << "2024-05-01 10:00:20" << 20.0 << 23.0 << 10.0 << 11.0;
        // A line whose time is no time: a point of its own with one file, no place on an axis of
        // seconds with several.
        const QByteArray untimed = samples(day1, {"20 21 10"}) + "2024-05-01\tnoon\t-500\t-400\t-1\r\n"
            + samples(day1, {"22 23 11"}, 36010);
        // With a single file, the untimed line's -500 and -1 count toward the extents.
        QTest::newRow("untimed line, one file")
            << QList<QByteArray>{untimed} << QStringList{} << QString() << QString() << -500.0 << 23.0 << -1.0 << 11.0;
        QTest::newRow("several files") << QList<QByteArray>{plain, samples(day2, {"60 70 80", "61 -20 90.5"})}
                                       << QStringList{} << QString() << QString() << -20.0 << 70.0 << 10.0 << 90.5;
        QTest::newRow("several files, one hidden")
            << QList<QByteArray>{plain, samples(day2, {"60 70 80", "61 -20 90.5"})} << QStringList{"1 1 1 1", "0 1 1 1"}
            << QString() << QString() << -3.0 << 40.0 << 10.0 << 55.5;
        QTest::newRow("several files, MV of the second hidden")
            << QList<QByteArray>{plain, samples(day2, {"60 70 80", "61 -20 90.5"})} << QStringList{"1 1 1 1", "1 1 1 0"}
            << QString() << QString() << -20.0 << 70.0 << 10.0 << 55.5;
        // With several files, the untimed line is dropped; its file's other values lie within
        // plain's extents, so the result matches plain alone.
        QTest::newRow("several files, untimed line") << QList<QByteArray>{plain, untimed} << QStringList{} << QString()
                                                     << QString() << -3.0 << 40.0 << 10.0 << 55.5;
        // The window by the time of day: the second file has nothing between 10:00:00 and 10:00:10.
        QTest::newRow("several files, one outside the window")
            << QList<QByteArray>{plain, samples(day2, {"60 70 80", "61 -20 90.5"}, 40000)} << QStringList{}
            << "2024-05-01 10:00:00"
            << "2024-05-01 10:00:10" << -3.0 << 25.0 << 10.0 << 55.5;
    }
    void agreesWithTheChart()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QStringList, shownRows);
        QFETCH(QString, rangeStart);
        QFETCH(QString, rangeEnd);
        QFETCH(double, lowestPvSv);
        QFETCH(double, highestPvSv);
        QFETCH(double, lowestMv);
        QFETCH(double, highestMv);

        GViewRig rig;
        QStringList paths;
        for (int f = 0; f < files.size(); ++f)
            paths << rig.data(QStringLiteral("VZ3_%1.DAT").arg(f + 1, 2, 10, QLatin1Char('0')), files[f]);
        rig.window->loadFiles(paths, false);
        // Loading is asynchronous, so the test waits until every file is counted and loading has
        // ended before it reads the document.
        QTRY_COMPARE(rig.window->document().fileCount(), files.size());
        QTRY_VERIFY(!rig.window->isLoading());
        ViewerDocument& document = rig.window->document();
        if (!shownRows.isEmpty()) {
            DisplayEnableTable table;
            // Emptied first so that only the test's rows apply, row i going with file i.
            table.rows.clear();
            for (const QString& row : shownRows) {
                const QStringList cells = row.split(' ');
                table.rows.push_back({cells[0], cells[1], cells[2], cells[3]});
            }
            document.setDisplayEnable(table);
            // Rebuilt so the chart's axes reflect the new visibility before they are compared.
            rig.window->RebuildChart();
        }
        if (!rangeStart.isEmpty()) {
            // The spy is attached before the range is started, because the range is applied
            // asynchronously and rangeChanged marks the redraw.
            QSignalSpy drawn(rig.window.get(), &frmGV_Main::rangeChanged);
            document.range.RangeStart = rangeStart;
            document.range.RangeEnd = rangeEnd;
            rig.window->startApplyRange();
            QTRY_VERIFY(!drawn.isEmpty());
        }
        // Neither axis has a fixed scale, so the data-derived range is the one the chart uses.
        QVERIFY(!document.shown().primary && !document.shown().secondary); // both scaled from the data

        const struct {
            bool secondary;
            ChartAxisId axis;
            double lowest, highest;
        } axes[] = {{false, ChartAxisId::Primary, lowestPvSv, highestPvSv},
                    {true, ChartAxisId::Secondary, lowestMv, highestMv}};
        for (const auto& a : axes) {
            const auto extent = YAxisRange::dataExtent(document, a.secondary);
            if (std::isnan(a.lowest)) {
                QVERIFY(!extent);
            } else {
                QVERIFY(extent);
                QCOMPARE(extent->first, a.lowest);
                QCOMPARE(extent->second, a.highest);
            }
            const ChartPlan::AxisRange range = YAxisRange::scaledFromData(document, a.secondary);
            // The range offered by the dialog must equal exactly what the chart drew on the same
            // axis.
            QCOMPARE(range.min, rig.chart().axisMinimum(a.axis));
            QCOMPARE(range.max, rig.chart().axisMaximum(a.axis));
            // Without a fixed scale, the range in effect is the one scaled from the data.
            QCOMPARE(YAxisRange::inEffect(document, a.secondary), range);
        }
    }

    void noFile()
    {
        const ViewerDocument document;
        // A document without files has no extent on either axis and falls back to 0..100.
        QVERIFY(!YAxisRange::dataExtent(document, false) && !YAxisRange::dataExtent(document, true));
        QCOMPARE(YAxisRange::scaledFromData(document, false), (ChartPlan::AxisRange{0, 100}));
    }

    // A fixed scale is offered as it is, whatever the data.
    void aFixedScaleIsInEffect()
    {
        GViewRig rig;
        rig.open(rig.data("VZ3_01.DAT", samples("2024-05-01", {"20 21.5 10", "25 -3 55.5"})));
        // The cells are Y1 min, Y1 max, Y2 min and Y2 max; the call returns true when they are
        // accepted.
        QVERIFY(rig.window->document().setTypedScales({"-5", "7", "1", "2"}));
        QCOMPARE(YAxisRange::inEffect(rig.window->document(), false), (ChartPlan::AxisRange{-5, 7}));
        QCOMPARE(YAxisRange::inEffect(rig.window->document(), true), (ChartPlan::AxisRange{1, 2}));
    }
};

QTEST_MAIN(tst_YAxisRange)
#include "tst_YAxisRange.moc"
