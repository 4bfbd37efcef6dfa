/*
 * Tests for CommLog, which keeps each logged frame as a labelled row with one cell per byte. Each
 * test feeds frames through LogFrame and reads them back through rows, label, cellText, bytes and
 * widest. The tests cover named control bytes, restarting the log after kMaxRows (500) rows,
 * cutting long chunks to 512 columns, and showing any byte value as exactly one character.
 */
#include "link/CommLog.h"

#include <QSignalSpy>
#include <QTest>

class tst_CommLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowShowsBytesWithNamedControls()
    {
        CommLog log;
        QSignalSpy active(&log, &CommLog::activeRowChanged);
        // The frame is written as two literals so that the hex escape \x02 cannot take the digits
        // that follow it into one larger escape.
        log.LogFrame(QStringLiteral("Send"),
                     QByteArray("\x02"
                                "01WHO\r\n"));
        QCOMPARE(log.rows(), 1);
        QCOMPARE(log.label(0), QStringLiteral("Send"));
        const QStringList expected{"STX", "0", "1", "W", "H", "O", "CR", "LF"};
        // Byte cells count from 1, so cell c shows byte c - 1. Column 9, one past the eight bytes,
        // reads empty.
        for (int c = 1; c <= expected.size(); ++c)
            QCOMPARE(log.cellText(0, c), expected[c - 1]);
        QCOMPARE(log.cellText(0, 9), QString());
        QCOMPARE(active.count(), 1);
        QCOMPARE(active.at(0).at(0).toInt(), 0);
    }

    void the501stFrameStartsAgain()
    {
        CommLog log;
        // Exactly kMaxRows frames fill the log to 500 rows. The next frame clears the log and
        // becomes row 0, rather than pushing out only the oldest row.
        for (int i = 0; i < CommLog::kMaxRows; ++i)
            log.LogFrame(QStringLiteral("Send"), QByteArray("a"));
        QCOMPARE(log.rows(), 500);
        log.LogFrame(QStringLiteral("Recv"), QByteArray("last"));
        QCOMPARE(log.rows(), 1);
        QCOMPARE(log.label(0), QStringLiteral("Recv"));
        QCOMPARE(log.bytes(0), QByteArray("last"));
    }

    void longChunksShowAtMost512Columns()
    {
        CommLog log;
        // 700 bytes are more than the 512-column limit, so widest() stops at 512 and column 513
        // reads empty.
        log.LogFrame(QStringLiteral("Recv"), QByteArray(700, 'x'));
        QCOMPARE(log.widest(), 512);
        QCOMPARE(log.cellText(0, 512), QStringLiteral("x"));
        QCOMPARE(log.cellText(0, 513), QString());
        QCOMPARE(log.bytes(0), QByteArray(512, 'x')); // what is never shown is not kept
        log.clear();
        QCOMPARE(log.rows(), 0);
        QCOMPARE(log.widest(), 0);
    }

    void highBytesAreOneCharacter()
    {
        // Both 0xB0 and NUL give a one-character text, so a high or zero byte never widens its
        // cell.
        QCOMPARE(CommLog::byteText('\xB0').size(), 1);
        QCOMPARE(CommLog::byteText('\0').size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_CommLog)
#include "tst_CommLog.moc"
