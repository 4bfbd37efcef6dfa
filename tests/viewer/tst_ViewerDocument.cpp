/*
 * Checks that ViewerDocument reads its settings files on loadSettings, shows them through shown(),
 * and writes each change back to its own file in a temporary folder. Scale cells, title, margins,
 * series colours, decimals and label angle are each set through the document, then read back both
 * from shown() and from the saved file. The last case checks point labels against a store parsed
 * from two text lines.
 */
#include "viewer/DataFileParser.h"
#include "viewer/ViewerDocument.h"

#include <QTemporaryDir>
#include <QTest>

class tst_ViewerDocument : public QObject {
    Q_OBJECT
    static ViewerDocument in(const QTemporaryDir& dir)
    {
        // Builds a document whose settings file names resolve inside the temporary folder, so its
        // settings files are read from and written to that folder.
        return ViewerDocument([path = dir.path()](const QString& name) -> QString { return path + u'/' + name; });
    }

private Q_SLOTS:
    void scalesAndTitleFollowTheirFile()
    {
        QTemporaryDir dir;
        HsmSettings hsm;
        // Both secondary cells hold 5 and the primary cells stay empty, so shown() below turns
        // 5..5 into 5..6 and the empty pair into 0..1.
        hsm.ScaleY2Min = hsm.ScaleY2Max = QStringLiteral("5");
        hsm.Header = QStringLiteral("Kiln");
        QVERIFY(saveHsmSettings(dir.filePath(kHsmFile), hsm));
        ViewerDocument doc = in(dir);
        doc.loadSettings();
        // At start-up the cells apply as they are, an empty one reading 0 and equal ends widened.
        QCOMPARE(doc.shown().primary, (ChartPlan::AxisRange{0, 1}));
        QCOMPARE(doc.shown().secondary, (ChartPlan::AxisRange{5, 6}));
        QCOMPARE(doc.shown().title, QStringLiteral("Kiln"));
        // A drawing with an empty first cell scales every axis from the data and keeps the title.
        doc.rescale();
        QVERIFY(!doc.shown().primary && !doc.shown().secondary);
        QCOMPARE(doc.shown().title, QStringLiteral("Kiln"));

        // Typed scales apply unwidened at once and are kept; the next drawing widens them.
        QVERIFY(
            doc.setTypedScales({QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("9")}));
        // The typed pair 3..3 shows unchanged here, while the rescale below widens it to 3..4.
        QCOMPARE(doc.shown().primary, (ChartPlan::AxisRange{3, 3}));
        // The file is rewritten at once and holds exactly the document's settings table.
        QCOMPARE(loadHsmSettings(dir.filePath(kHsmFile)), doc.hsm());
        QVERIFY(doc.setTitle(QStringLiteral("Zone B")));
        doc.rescale();
        QCOMPARE(doc.shown().primary, (ChartPlan::AxisRange{3, 4}));
        QCOMPARE(doc.shown().secondary, (ChartPlan::AxisRange{0, 9}));
        QCOMPARE(doc.shown().title, QStringLiteral("Zone B"));

        // Margins rewrite the whole table: scales and title stay in the file.
        QVERIFY(doc.setMargins({QStringLiteral("25.4"), {}, QStringLiteral("10"), {}}));
        // The margin cells go top, bottom, left, right: the third cell, 10, lands in MarginLeft,
        // and the unchanged scales and title are saved with it.
        const auto saved = loadHsmSettings(dir.filePath(kHsmFile));
        QVERIFY(saved);
        QCOMPARE(saved->ScaleY1Min, QStringLiteral("3"));
        QCOMPARE(saved->Header, QStringLiteral("Zone B"));
        QCOMPARE(saved->MarginLeft, QStringLiteral("10"));
    }

    void coloursKeepWhatNoCellGives()
    {
        QTemporaryDir dir;
        SeriesColorTable file;
        // Only series 1 is given in the file, so series 0 falls back to the built-in default.
        file.colors[1] = QColor(Qt::magenta);
        QVERIFY(saveSeriesColors(dir.filePath(kSeriesColorFile), file));
        ViewerDocument doc = in(dir);
        doc.loadSettings();
        const auto shownAtStart = doc.shown().colors;
        QCOMPARE(shownAtStart[0], ChartPlan::kSeriesColors[0]);
        QCOMPARE(shownAtStart[1], QColor(Qt::magenta));
        QCOMPARE(doc.seriesColors().colors, shownAtStart);

        SeriesColorTable chosen;
        chosen.colors[0] = QColor(Qt::darkGreen);
        QVERIFY(doc.setSeriesColors(chosen));
        QCOMPARE(doc.shown().colors[0], QColor(Qt::darkGreen));
        QCOMPARE(doc.shown().colors[1], QColor(Qt::magenta)); // no colour given: the line keeps its own
        // The file receives the table exactly as chosen, with series 1 unset, while shown() keeps
        // the colour series 1 already had.
        QCOMPARE(loadSeriesColors(dir.filePath(kSeriesColorFile)), chosen);
    }

    void numbersKeptAsReadAndWritten()
    {
        QTemporaryDir dir;
        // Decimals and label angle each live in their own file, read by loadSettings and rewritten
        // by their setters.
        QVERIFY(saveYDecimals(dir.filePath(kYDecimalsFile), 7));
        QVERIFY(saveXLabelAngle(dir.filePath(kXLabelAngleFile), -45));
        ViewerDocument doc = in(dir);
        doc.loadSettings();
        QCOMPARE(doc.yDecimals(), 7);
        QCOMPARE(doc.shown().primaryDecimals, 7);
        QCOMPARE(doc.shown().xLabelAngle, -45);
        QVERIFY(doc.setYDecimals(2) && doc.setXLabelAngle(30));
        QCOMPARE(loadYDecimals(dir.filePath(kYDecimalsFile)), 2);
        QCOMPARE(loadXLabelAngle(dir.filePath(kXLabelAngleFile)), 30);
        QCOMPARE(doc.shown().xLabelAngle, 30);
    }

    void labelsOnlyForPointsShown()
    {
        ViewerDocument doc;
        // An empty document reports kEmptyPoints points but gives no label, even for index 0.
        QCOMPARE(doc.pointCount(), ChartPlan::kEmptyPoints);
        QCOMPARE(doc.pointLabel(0), QString());
        DataFileParser parser;
        // Two samples ten seconds apart, each with three values, in the tab-separated line format
        // the parser reads.
        const QByteArray lines = "2024-05-01\t10:00:00\t1\t2\t3\r\n2024-05-01\t10:00:10\t1\t2\t3\r\n";
        parser.feed(lines.constData(), lines.size());
        std::shared_ptr<SampleStore> store = parser.finish();
        store->FilePath = QStringLiteral("x.dat");
        doc.selectAll(store);
        // With elapsed-time labels, sample 1 reads 0:00:10 counted from the first sample.
        doc.range.Relabel(XLabelFormat::ElapsedTime);
        QCOMPARE(doc.pointCount(), 2);
        QCOMPARE(doc.pointLabel(1), QStringLiteral("0:00:10"));
        // Labels exist only for indexes 0 to pointCount() - 1; 1 << 40 also checks an index far
        // beyond the int range.
        for (qint64 outside : {qint64(-1), qint64(2), qint64(1) << 40})
            QCOMPARE(doc.pointLabel(outside), QString());
    }
};

// No widgets are created, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_ViewerDocument)
#include "tst_ViewerDocument.moc"
