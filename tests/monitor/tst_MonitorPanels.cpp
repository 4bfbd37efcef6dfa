/*
 * Widget tests for the monitor's panels. They cover MeterViewPanel turning a MainViewReading into
 * captions, lamps and key faces, TrendPanel's interval box and auto-scale checkbox, and
 * SingleMeterPanel's chart fed from a TrendSampler buffer. Each test builds its panel and drives
 * it through apply, typed keys, clicks or showSamples. Results are read back through accessor
 * methods rather than from pixels. The chart tests fill a TrendSampler with one-second ticks
 * first, because showSamples only draws what the buffer already holds. shot() may also save
 * pictures, but it checks nothing, so it never changes pass or fail.
 */
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "chart/Chart.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a reading for a found meter with fixed SV, MV, unit and speed, AL1 on, error slot 4 set,
// and the print and zoom keys on. Only PV varies, so two calls with the same text give equal
// readings. The tests expect slot 4 to light the AT ERR lamp.
MainViewReading reading(const QString& pv)
{
    MainViewReading r;
    r.meterFound = true;
    r.unitText = QStringLiteral("℃");
    r.pvText = pv;
    r.svText = QStringLiteral("250.0");
    r.mvText = QStringLiteral("35.5");
    r.al1 = true;
    r.errors[4] = true;
    r.printKey = true;
    r.zoomKey = true;
    r.speedText = QStringLiteral("50");
    return r;
}

/// Saves a picture of the widget when VZ3_SHOT_DIR is set, for a person to look at.
void shot(QWidget& w, const QString& name)
{
    // qgetenv gives an empty array when the variable is unset, so normal runs write no files.
    const QByteArray dir = qgetenv("VZ3_SHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

} // namespace

class tst_MonitorPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // bigCaptionWrites counts caption rewrites. Applying an identical reading must leave it
    // unchanged, and a one-digit PV change must raise it by exactly one, while the other captions,
    // lamps and keys still match the reading.
    void bigCaptionsAreRewrittenOnlyOnChange()
    {
        MeterViewPanel view;
        view.apply(reading(QStringLiteral("248.7")));
        const int writes = view.bigCaptionWrites();
        view.apply(reading(QStringLiteral("248.7")));
        QCOMPARE(view.bigCaptionWrites(), writes);
        view.apply(reading(QStringLiteral("248.8")));
        QCOMPARE(view.bigCaptionWrites(), writes + 1);
        QCOMPARE(view.pvCaption(), QStringLiteral("248.8"));
        QCOMPARE(view.mvCaption(), QStringLiteral("35.5"));
        QVERIFY(view.lampLit(QStringLiteral("AL1")));
        QVERIFY(!view.lampLit(QStringLiteral("AL2")));
        QVERIFY(view.lampLit(QStringLiteral("AT ERR")));
        QVERIFY(view.keyActive(MeterViewPanel::KeyPrint));
        QVERIFY(view.keyActive(MeterViewPanel::KeyZoom));
        QVERIFY(!view.keyActive(MeterViewPanel::KeyFeed));
        QCOMPARE(view.speedCaption(), QStringLiteral("50"));
    }

    // A default-constructed reading, as when no row matches, must leave the PV, unit and AL1 lamp
    // from the previous reading in place. The text and zoom key faces and the speed caption follow
    // the new reading.
    void noMatchingRowKeepsTheNumbersAndUpdatesTheKeys()
    {
        MeterViewPanel view;
        view.apply(reading(QStringLiteral("12.0")));
        MainViewReading none;
        none.textKey = true;
        none.speedText = QStringLiteral("120");
        view.apply(none);
        QCOMPARE(view.pvCaption(), QStringLiteral("12.0"));
        QCOMPARE(view.unitCaption(), QStringLiteral("℃"));
        QVERIFY(view.lampLit(QStringLiteral("AL1")));
        QVERIFY(view.keyActive(MeterViewPanel::KeyPrint));
        QVERIFY(view.keyActive(MeterViewPanel::KeyText));
        QVERIFY(!view.keyActive(MeterViewPanel::KeyZoom));
        QCOMPARE(view.speedCaption(), QStringLiteral("120"));
        // A unit code outside 0/1 keeps the unit.
        MainViewReading keep = reading(QStringLiteral("1"));
        keep.unitText.clear();
        view.apply(keep);
        QCOMPARE(view.unitCaption(), QStringLiteral("℃"));
    }

    // Each row gives the typed text and the seconds expected after clamping: 0 rises to 1, 75
    // falls to 60, and 10 is kept.
    void intervalBoxClampsAndConfirms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("seconds");
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("75") << "75" << 60;
        QTest::newRow("10") << "10" << 10;
    }
    void intervalBoxClampsAndConfirms()
    {
        QFETCH(QString, typed);
        QFETCH(int, seconds);
        TrendPanel panel;
        QSignalSpy confirmed(&panel, &TrendPanel::intervalConfirmed);
        // The box is found by object name, so renaming txtGrpInterval in the panel breaks this
        // lookup.
        auto* box = panel.findChild<QLineEdit*>(QStringLiteral("txtGrpInterval"));
        QVERIFY(box);
        // The panel starts at 5 seconds before anything is typed.
        QCOMPARE(panel.intervalSeconds(), 5);
        // Selecting the text first makes the typed keys replace the default instead of appending
        // to it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        // intervalSeconds is clamped live on each keystroke while the box still shows the raw
        // text. Only Return rewrites the box and emits intervalConfirmed, once, with the clamped
        // value.
        QCOMPARE(panel.intervalSeconds(), seconds);
        QCOMPARE(box->text(), typed); // as typed until confirmed
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QString::number(seconds));
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(confirmed.at(0).at(0).toInt(), seconds);
    }

    // 125 one-second ticks overfill the sampler's 120-point buffer. Ticks 1 to 5 are dropped, so
    // the first column is labelled with tick 6, 09:00:06.
    void chartShowsTheBufferAndResets()
    {
        SingleMeterPanel panel;
        panel.resize(900, 700);
        TrendSampler sampler;
        sampler.toggleStartStop();
        const QDateTime start(QDate(2026, 5, 1), QTime(9, 0, 0));
        for (int i = 1; i <= 125; ++i)
            sampler.ChartTick(start.addSecs(i), true, 1, 20 + i % 7, 24 + i % 5, i % 100);
        panel.trend()->showSamples(sampler.TrendBuffer());
        Chart* chart = panel.trend()->chart();
        QCOMPARE(chart->pointCount(), 120);
        QCOMPARE(chart->columnLabel(0), QStringLiteral("09:00:06"));
        // Series 2 is expected on the secondary axis, and the primary axis is titled Temp.
        QVERIFY(chart->isSeriesOnSecondary(2));
        QCOMPARE(chart->axisTitle(ChartAxisId::Primary), QStringLiteral("Temp"));
        panel.meterView()->apply(reading(QStringLiteral("248.7")));
        shot(panel, QStringLiteral("single-meter"));
        // ResetChart leaves 10 points, and the value at (1, 3) is expected to be a no-value marker
        // rather than a number.
        panel.trend()->ResetChart();
        QCOMPARE(chart->pointCount(), 10);
        QVERIFY(isNoValue(chart->value(1, 3)));
    }

    // Over each nine ticks, PV steps 246.0, 246.5 … 250.0 around a steady SV of 250, while MV runs
    // 30 to 40.
    void autoScaleFitsAFurnace()
    {
        SingleMeterPanel panel;
        panel.resize(900, 700);
        TrendSampler sampler;
        sampler.toggleStartStop();
        const QDateTime start(QDate(2026, 5, 1), QTime(9, 0, 0));
        for (int i = 1; i <= 60; ++i)
            sampler.ChartTick(start.addSecs(i), true, 1, 250.0, 246.0 + 4.0 * (i % 9) / 8.0, 30 + i % 11);
        TrendPanel* trend = panel.trend();
        trend->showSamples(sampler.TrendBuffer());
        panel.meterView()->apply(reading(QStringLiteral("249.5")));
        Chart* chart = trend->chart();
        QCOMPARE(chart->axisMinimum(ChartAxisId::Primary), 0.0); // unticked: the fixed range
        QCOMPARE(chart->axisMaximum(ChartAxisId::Primary), 100.0);
        shot(panel, QStringLiteral("trend-fixed-250"));

        // Clicking chbAuto emits autoScaleToggled once. It refits the primary axis to 242..254,
        // wider than the 246..250 data on both sides, while the secondary axis keeps its maximum
        // of 100.
        QSignalSpy toggled(trend, &TrendPanel::autoScaleToggled);
        trend->findChild<QCheckBox*>(QStringLiteral("chbAuto"))->click();
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(chart->axisMinimum(ChartAxisId::Primary), 242.0);
        QCOMPARE(chart->axisMaximum(ChartAxisId::Primary), 254.0);
        QCOMPARE(chart->axisMaximum(ChartAxisId::Secondary), 100.0); // MV keeps its own axis
        // More samples inside the range: the axis stays.
        sampler.ChartTick(start.addSecs(61), true, 1, 250.0, 251.2, 31);
        trend->showSamples(sampler.TrendBuffer());
        QCOMPARE(chart->axisMinimum(ChartAxisId::Primary), 242.0);
        shot(panel, QStringLiteral("trend-auto-250"));

        // A second click unticks auto-scale and brings back the fixed 0..100 range.
        trend->findChild<QCheckBox*>(QStringLiteral("chbAuto"))->click();
        QCOMPARE(chart->axisMaximum(ChartAxisId::Primary), 100.0);
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need. The .moc include is required
// because the Q_OBJECT test class is declared in this .cpp.
QTEST_MAIN(tst_MonitorPanels)
#include "tst_MonitorPanels.moc"
