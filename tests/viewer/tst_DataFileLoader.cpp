/*
 * Checks LoadDataFile: a successful load with its sample count and path; CannotOpen for a missing
 * file, a folder and an endless device; Cancelled with no store when cancel is set before the
 * call. It also checks that files of several MB, which the loader reads in two parts at once, give
 * exactly the store that one parse of the same bytes gives. writeFile, kLine and parse come from
 * the helper headers.
 */
#include "viewer/DataFileLoader.h"
#include "ParsedBytes.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class tst_DataFileLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("VZ3_01.DAT");
        // Two copies of kLine must load as exactly two samples.
        writeFile(path, kLine + kLine);
        const LoadResult r = LoadDataFile(path);
        QCOMPARE(r.outcome, LoadOutcome::Loaded);
        QCOMPARE(r.store->SampleCount(), 2);
        QCOMPARE(r.store->FilePath, path);
    }

    void loadFailures()
    {
        QTemporaryDir dir;
        const LoadResult missing = LoadDataFile(dir.filePath("none.DAT"));
        QCOMPARE(missing.outcome, LoadOutcome::CannotOpen);
        QVERIFY(!missing.store);
        QVERIFY(loadFailureText(missing, dir.filePath("none.DAT")).contains("none.DAT"));
        QCOMPARE(LoadDataFile(dir.path()).outcome, LoadOutcome::CannotOpen);
        // A device that never ends is refused instead of read for ever.
        QCOMPARE(LoadDataFile("/dev/zero").outcome, LoadOutcome::CannotOpen);
    }

    // A file of a few MB is read in two parts at once; whatever lies around the middle, the store
    // must be the one a single pass over the bytes gives.
    void partsJoinAsOnePass_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray plain;
        // Line i turns into a time text, for example i = 3661 gives hour 10+1, minute 10+61%50 =
        // 21 and second 10+11 = 21, so "11:21:21". Its values are "670.5", "-1" and "3661". Lines
        // are added until the buffer reaches 3 MiB.
        for (int i = 0; plain.size() < (3 << 20); ++i)
            plain += QByteArray("2024-05-01\t") + QByteArray::number(10 + i / 3600 % 14) + ":"
                + QByteArray::number(10 + i / 60 % 50) + ":" + QByteArray::number(10 + i % 50) + "\t"
                + QByteArray::number(i % 997) + ".5\t-1\t" + QByteArray::number(i) + "\n";
        QTest::newRow("plain LF lines") << plain;
        QByteArray mixed;
        for (int i = 0; mixed.size() < (5 << 20); ++i) {
            // In every seven lines there is one line without fields, one with text that is no
            // time, one with hour 25 and empty fields, and four copies of kLine. Lines are added
            // until the buffer reaches 5 MiB.
            switch (i % 7) {
            case 0:
                mixed += "junk line without fields\r\n";
                break;
            case 3:
                mixed += "yesterday\tnoon\t1\t2\t3\r\n";
                break;
            case 5:
                mixed += QByteArray("2024-05-02\t25:00:") + QByteArray::number(i % 60) + "\t\t\t\r\n";
                break;
            default:
                mixed += kLine;
                break;
            }
        }
        QTest::newRow("junk and irregular times in both parts") << mixed;
        // middle is a byte offset, so it may cut a line. The 3000 x's then join the tail of the
        // line that was cut there.
        const qsizetype middle = plain.size() / 2;
        QTest::newRow("a long line over the middle")
            << plain.left(middle) + QByteArray(3000, 'x') + "\t1\t2\t3\t4\n" + plain.mid(middle);
        // The 4 MiB run of digits has no line end for a long way after the middle, and the file
        // ends with a line that has no line end.
        QTest::newRow("no line end soon after the middle")
            << plain.left(middle) + QByteArray(4 << 20, '7') + "\n" + plain.mid(middle) + "later\tline\t1\t2\t3";
        // 200000 lines of 10 bytes make 2 MB ahead of the 3 MiB of plain lines, so every line with
        // a time text that is no time lies before the byte middle.
        QTest::newRow("irregular times only before the middle")
            << QByteArray("a\tb\t1\t2\t3\n").repeated(200000) + plain;
        // Room for the samples is guessed from a few places in the file; a short stretch of many
        // short lines among long ones holds far more samples than the guess.
        QByteArray sparse = QByteArray(8500, 'x') + "\n" + QByteArray("1\t2\t3\t4\t5\n").repeated(15000);
        while (sparse.size() < (3 << 20))
            sparse += QByteArray(9000, 'y') + "\n";
        // The layout is 8501 bytes, then 15000 lines of 10 bytes, then lines of 9001 bytes up to 3
        // MiB, and then the plain lines.
        QTest::newRow("a stretch of short lines among long ones") << sparse + plain;
    }
    void partsJoinAsOnePass()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("big.DAT");
        writeFile(path, bytes);
        const auto expected = parse(bytes);
        LoadControl control;
        const LoadResult loaded = LoadDataFile(path, &control);
        QCOMPARE(loaded.outcome, LoadOutcome::Loaded);
        // Equal counters at the end show that every byte was counted once across both parts.
        QCOMPARE(control.bytesRead.load(), control.totalBytes.load());
        const SampleStore& store = *loaded.store;
        QCOMPARE(store.SampleCount(), expected->SampleCount());
        // Ensures that each case really yields many samples, so the comparison below means
        // something.
        QVERIFY(store.SampleCount() > 50000);
        for (qsizetype i = 0; i < store.SampleCount(); ++i) {
            if (store.TimeText(i) != expected->TimeText(i) || store.SV()[i] != expected->SV()[i]
                || store.PV()[i] != expected->PV()[i] || store.MV()[i] != expected->MV()[i])
                QFAIL(qPrintable(QString("sample %1: %2 against %3")
                                     .arg(i)
                                     .arg(store.TimeText(i).left(40), expected->TimeText(i).left(40))));
        }
        QCOMPARE(store.FirstTime(), expected->FirstTime());
        QCOMPARE(store.LastTime(), expected->LastTime());
        // Besides the time texts, the seconds of the first sample must agree as well.
        QCOMPARE(store.firstSeconds(), expected->firstSeconds());
    }

    void cancelBuildsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.DAT");
        writeFile(path, kLine.repeated(100000));
        LoadControl control;
        control.cancel = true;
        const LoadResult r = LoadDataFile(path, &control);
        QCOMPARE(r.outcome, LoadOutcome::Cancelled);
        QVERIFY(!r.store);

        LoadControl watched;
        // A fresh control whose cancel flag is not set gives the full load, and its progress
        // counters end equal.
        QCOMPARE(LoadDataFile(path, &watched).store->SampleCount(), 100000);
        QCOMPARE(watched.bytesRead.load(), watched.totalBytes.load());
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_DataFileLoader)
#include "tst_DataFileLoader.moc"
