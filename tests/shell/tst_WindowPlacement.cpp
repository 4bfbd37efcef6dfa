/*
 * Checks how WindowPlacement places the main window and how it keeps that place in MainWindow.CFG.
 * Each fit case passes a screen's free area, an optional remembered rectangle and a preferred size
 * of 1180 × 780, then compares the rectangle that comes back. The file cases save and load five
 * CRLF lines. They also check that short or unreadable files are refused, and that numbers whose
 * edges would overflow an int are refused. A rectangle that does load is then fitted to a screen.
 */
#include "shell/WindowPlacement.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class tst_WindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fit_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("remembered"); // null: none
        QTest::addColumn<QRect>("expected");
        const QRect big(0, 0, 1920, 1040);
        const QRect small(0, 0, 1024, 728); // 1024 × 768 less a panel
        // Centred from the preferred size: x = (1920 − 1180) / 2 = 370 and y = (1040 − 780) / 2 =
        // 130.
        QTest::newRow("first start, big screen: the preferred size, centred")
            << big << QRect() << QRect(370, 130, 1180, 780);
        QTest::newRow("first start, 1024 x 768: shrunk to the free area") << small << QRect() << QRect(0, 0, 1024, 728);
        QTest::newRow("remembered and fitting: kept") << big << QRect(100, 50, 900, 700) << QRect(100, 50, 900, 700);
        // x = 2500 lies past the 1920-wide area, so the remembered place is dropped and the
        // preferred size is centred instead.
        QTest::newRow("remembered on a screen no longer there: centred")
            << big << QRect(2500, 50, 900, 700) << QRect(370, 130, 1180, 780);
        QTest::newRow("remembered larger than the screen now: shrunk")
            << small << QRect(0, 0, 1180, 780) << QRect(0, 0, 1024, 728);
        // Negative coordinates are valid here: the window ends at x = −200 and y = 710, inside an
        // area spanning −1280 to 0 and 984 high.
        QTest::newRow("second screen to the left")
            << QRect(-1280, 0, 1280, 984) << QRect(-1200, 10, 1000, 700) << QRect(-1200, 10, 1000, 700);
    }

    void fit()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, remembered);
        QFETCH(QRect, expected);
        // A null QRect in the data stands for no remembered place and becomes nullopt.
        const auto r = remembered.isNull() ? std::nullopt : std::optional<QRect>(remembered);
        QCOMPARE(WindowPlacement::fit(r, QSize(1180, 780), available), expected);
    }

    void fileRoundTripAndBadFiles()
    {
        QTemporaryDir dir;
        // An empty folder has no MainWindow.CFG, so nothing loads.
        QVERIFY(!WindowPlacement::load(dir.path()));
        const WindowPlacement::Placement p{QRect(-20, 30, 900, 640), true};
        QVERIFY(WindowPlacement::save(dir.path(), p));
        // Left, top, width and height, then the boolean written as 1, each on its own CRLF line.
        QCOMPARE(readFile(dir.filePath("MainWindow.CFG")), QByteArray("-20\r\n30\r\n900\r\n640\r\n1\r\n"));
        QCOMPARE(WindowPlacement::load(dir.path()), p);
        // Three lines instead of five here, and a non-number in the fourth line below: both give
        // no placement.
        writeFile(dir.filePath("MainWindow.CFG"), "10\r\n10\r\n900\r\n");
        QVERIFY(!WindowPlacement::load(dir.path()));
        writeFile(dir.filePath("MainWindow.CFG"), "10\r\n10\r\n0\r\nx\r\n0\r\n");
        QVERIFY(!WindowPlacement::load(dir.path()));
    }

    // Far-off corners and huge sizes overflowed the rectangle's edges as they were read.
    void outOfReachIsNoPlace_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QRect>("expected"); // null: no place
        // 2147483647 is the largest int, so left + width cannot be formed without overflow.
        QTest::newRow("largest of all") << QStringList{"2147483647", "2147483647", "2147483647", "2147483647", "0"}
                                        << QRect();
        QTest::newRow("far right, huge width") << QStringList{"2000000000", "0", "2000000000", "600", "0"} << QRect();
        QTest::newRow("far left, huge height")
            << QStringList{"-2147483648", "-2147483648", "800", "2147483647", "1"} << QRect();
        // 1E+300 is far beyond any int width.
        QTest::newRow("huge size only") << QStringList{"0", "0", "1E+300", "600", "0"} << QRect();
        QTest::newRow("at the limit") << QStringList{"-1000000", "1000000", "1000000", "100", "0"}
                                      << QRect(-1000000, 1000000, 1000000, 100);
    }
    void outOfReachIsNoPlace()
    {
        QFETCH(QStringList, lines);
        QFETCH(QRect, expected);
        QTemporaryDir dir;
        // Written in the same CRLF form save produces, including the final line end.
        writeFile(dir.filePath("MainWindow.CFG"), lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        const auto p = WindowPlacement::load(dir.path());
        QCOMPARE(p.has_value(), !expected.isNull());
        if (p) {
            QCOMPARE(p->rect, expected);
            // Fitting it to a screen works on the same numbers without overflowing.
            QCOMPARE(WindowPlacement::fit(p->rect, QSize(1180, 780), QRect(0, 0, 1920, 1040)),
                     QRect(370, 130, 1180, 780));
        }
    }
};

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
