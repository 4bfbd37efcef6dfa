// The main window following a growing file, and the window statistics panel.
#include "chart/Chart.h"
#include "viewer/ui/FollowController.h"
#include "viewer/ui/StatsPanel.h"
#include "viewer/ui/frmGV_Main.h"
#include "GViewRig.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray lines(int first, int count)
{
    QByteArray b;
    for (int i = first; i < first + count; ++i)
        b += QStringLiteral("2024-05-01\t10:%1:%2\t250\t%3\t%4\r\n")
                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg(240.5 + i)
                 .arg(i % 100)
                 .toLatin1();
    return b;
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

/// The viewer's main window on one data file that the test writes and grows.
struct Rig : GViewRig {
    QString path = dir.filePath("data/VZ3_01.DAT");

    void open(const QByteArray& bytes)
    {
        writeFile(path, bytes);
        GViewRig::open(path);
    }
    const SelectedRange& range() { return window->document().range; }
};

} // namespace

class tst_GViewFollow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines appended while following reach the chart; the window stays at the end until the user
    // moves it away; a file begun anew is read again.
    void followsTheEnd()
    {
        Rig rig;
        rig.open(lines(0, 10) + lines(10, 1).left(31));
        QCOMPARE(rig.range().Count(), 11); // a load takes the unfinished last line as it is
        rig.window->action(GViewCommand::Follow)->trigger();
        QVERIFY(rig.window->follow().isOn());
        QCOMPARE(rig.range().Count(), 10); // following, it waits for the line's end

        append(rig.path, lines(10, 1).mid(31) + lines(11, 4));
        QVERIFY(rig.window->follow().poll());
        QCOMPARE(rig.window->follow().lastBytesRead(), lines(10, 1).mid(31).size() + lines(11, 4).size());
        QCOMPARE(rig.range().Count(), 15);
        QCOMPARE(rig.range().RangeEnd, QStringLiteral("2024-05-01 10:00:14"));
        QCOMPARE(rig.window->chart().pointCount(), 15);
        QVERIFY(!rig.window->follow().poll()); // nothing new

        // A narrower window at the end keeps its length.
        rig.window->document().range.RangeStart = QStringLiteral("2024-05-01 10:00:10");
        rig.window->document().applyRange();
        rig.window->RebuildChart();
        append(rig.path, lines(15, 2));
        QVERIFY(rig.window->follow().poll());
        QCOMPARE(rig.range().RangeStart, QStringLiteral("2024-05-01 10:00:12"));
        QCOMPARE(rig.range().RangeEnd, QStringLiteral("2024-05-01 10:00:16"));
        QCOMPARE(rig.window->chart().pointCount(), 5);

        // Moved away from the end: it stays while the file grows.
        rig.window->document().range.RangeStart = QStringLiteral("2024-05-01 10:00:02");
        rig.window->document().range.RangeEnd = QStringLiteral("2024-05-01 10:00:05");
        rig.window->document().applyRange();
        append(rig.path, lines(17, 3));
        QVERIFY(rig.window->follow().poll());
        QCOMPARE(rig.range().RangeEnd, QStringLiteral("2024-05-01 10:00:05"));
        QCOMPARE(rig.range().Count(), 4);
        QCOMPARE(rig.window->document().store().SampleCount(), 20);

        // Cut shorter and begun again.
        writeFile(rig.path, lines(0, 3));
        QVERIFY(rig.window->follow().poll());
        QCOMPARE(rig.window->document().store().SampleCount(), 3);

        rig.window->action(GViewCommand::Follow)->trigger();
        QVERIFY(!rig.window->follow().isOn());
    }

    void followNeedsAFile()
    {
        Rig rig;
        rig.window->action(GViewCommand::Follow)->trigger();
        QVERIFY(!rig.window->action(GViewCommand::Follow)->isChecked());
        QVERIFY(!rig.window->follow().isOn());
    }

    // The panel shows a row per shown series, follows the window and copies as text.
    void statisticsPanel()
    {
        Rig rig;
        rig.open(lines(0, 30));
        rig.window->action(GViewCommand::Statistics)->trigger();
        QTableWidget& table = rig.window->statistics().table();
        QTRY_VERIFY(table.isVisible());
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("PV"));
        QCOMPARE(table.item(0, 2)->text(), QStringLiteral("30"));
        QCOMPARE(table.item(0, 3)->text(), QStringLiteral("240.5"));

        rig.window->document().range.RangeStart = QStringLiteral("2024-05-01 10:00:10");
        rig.window->document().range.RangeEnd = QStringLiteral("2024-05-01 10:00:19");
        rig.window->document().applyRange();
        rig.window->RebuildChart();
        QCOMPARE(table.item(0, 2)->text(), QStringLiteral("10"));
        QCOMPARE(table.item(0, 3)->text(), QStringLiteral("250.5"));

        table.setFocus();
        QTest::keySequence(&table, QKeySequence::Copy);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied.count('\n'), 4);
        QVERIFY(copied.startsWith(QStringLiteral("file\tseries\tsamples")));
        QVERIFY(copied.contains(QStringLiteral("VZ3_01.DAT\tSV\t10\t250\t2024-05-01 10:00:10\t250\t")));

        rig.window->action(GViewCommand::Statistics)->trigger();
        QVERIFY(!table.isVisible());
    }
};

QTEST_MAIN(tst_GViewFollow)
#include "tst_GViewFollow.moc"
