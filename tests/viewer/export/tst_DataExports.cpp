/*
 * Tests the text and workbook exporters directly on VectorSamples, without the viewer. Text output
 * is compared byte for byte. Workbooks are either read back by a Python openpyxl script run as a
 * child process or checked with WorkbookCheck::verify. The file tests also cover cancelling
 * through the progress callback, refusing links and FIFOs in OUT's place, and splitting rows into
 * sheets of 60000 samples. Each test writes into its own QTemporaryDir.
 */
#include "VectorSamples.h"
#include "TestFiles.h"
#include "viewer/export/ExcelExport.h"
#include "viewer/export/TextExport.h"
#include "viewer/export/WorkbookCheck.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Reads a workbook back with openpyxl: per sheet its name, row count, header row, and the first and
// last data rows with each cell's value and openpyxl's type code ("s" text, "n" number).
const char* const kReadBack = R"PY(
import json, sys, openpyxl
# Opened as a file object: openpyxl refuses a name ending in .XLS even when it holds a workbook.
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"), read_only=True)
out = []
for ws in wb.worksheets:
    rows = list(ws.iter_rows())
    cell = lambda c: [c.value, c.data_type] if c.value is not None else None
    out.append({"name": ws.title, "rows": len(rows),
                "header": [c.value for c in rows[0]],
                "first": [cell(c) for c in rows[1]] if len(rows) > 1 else [],
                "last": [cell(c) for c in rows[-1]] if len(rows) > 1 else []})
print(json.dumps(out))
)PY";

// Runs the script with the workbook path as its argument. On a timeout or an error it warns with
// the script's standard error and still parses what came out. Output that is not JSON gives an
// empty array, which fails the callers' size checks.
QJsonArray readWorkbook(const QString& path)
{
    QProcess python;
    // Debian's interpreter: the one python3-openpyxl is installed for.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReadBack), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        qWarning("openpyxl: %s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Builds the [value, type] pair that the script prints for a text cell.
QJsonArray cell(const QString& text)
{
    return {text, QStringLiteral("s")};
}
// The number-cell pair. An int argument such as first picks this overload, because it converts to
// double but not to QString.
QJsonArray cell(double number)
{
    return {number, QStringLiteral("n")};
}

// Sample i is labelled with i and has PV i + 0.5, SV i and MV -i, so any row can be recomputed
// from its index; for example, i = 7 gives 7.5, 7 and -7.
VectorSamples numbered(int count)
{
    VectorSamples s;
    for (int i = 0; i < count; ++i)
        s.add(QStringLiteral("2024-05-01 %1").arg(i), i + 0.5, i, -i);
    return s;
}

} // namespace

class tst_DataExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textLines_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("pv");
        QTest::addColumn<double>("sv");
        QTest::addColumn<double>("mv");
        QTest::addColumn<QByteArray>("line");
        // After the label come a blank, then PV, SV and MV, each right-aligned in 10 columns; 24.8
        // gets the blank plus six spaces. A value of 10 or more characters is written after one
        // blank instead, so -1234.5678 is preceded by two blanks and 1234567890.12345 by one.
        QTest::newRow("date and time fill 20 columns")
            << "2024-05-01 10:00:00" << 24.8 << 25.0 << 12.5
            << QByteArray("2024-05-01 10:00:00       24.8        25      12.5\r\n");
        QTest::newRow("time only") << "10:00:00" << 24.8 << 25.0 << 12.5
                                   << QByteArray("10:00:00       24.8        25      12.5\r\n");
        QTest::newRow("elapsed first") << "0" << -0.05 << 0.0 << 100.0
                                       << QByteArray("0      -0.05         0       100\r\n");
        QTest::newRow("nine characters fill the field after a blank")
            << "0:00:10" << -1999.999 << 123456.78 << 0.0001
            << QByteArray("0:00:10  -1999.999 123456.78    0.0001\r\n");
        QTest::newRow("ten characters and more keep a blank before them")
            << "27:03:09" << -1234.5678 << 1234567890.12345 << 1e108
            << QByteArray("27:03:09  -1234.5678 1234567890.12345    1E+108\r\n");
        // Very small and very large values use an E form with an upper-case E, a sign and at least
        // two exponent digits, so 1.5e-7 becomes 1.5E-07.
        QTest::newRow("exponent forms") << "x" << 1.5e-7 << -2e20 << 1e15
                                        << QByteArray("x    1.5E-07    -2E+20     1E+15\r\n");
    }
    void textLines()
    {
        QFETCH(QString, label);
        QFETCH(double, pv);
        QFETCH(double, sv);
        QFETCH(double, mv);
        QFETCH(QByteArray, line);
        QByteArray out = label.toLatin1();
        // The last argument is the decimal separator; textFile checks ','.
        TextExport::appendValues(out, pv, sv, mv, '.');
        QCOMPARE(out, line);
    }

    void textFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.TXT"));
        writeFile(path, "an older and much longer file that must be replaced whole\r\n");
        VectorSamples s;
        s.add(QStringLiteral("2024-05-01 10:00:00"), 24.8, 25, 12.5);
        s.add(QStringLiteral("2024-05-01 10:00:10"), 24.9, 25, 12.25);
        // With ',' as the separator, 24.8 is written 24,8 and the field widths do not change.
        QVERIFY(TextExport::write(path, s, ',').ok());
        QCOMPARE(readFile(path),
                 QByteArray("Date/Time                   PV        SV        MV\r\n"
                            "2024-05-01 10:00:00       24,8        25      12,5\r\n"
                            "2024-05-01 10:00:10       24,9        25     12,25\r\n"));
        // An empty selection writes the header alone.
        QVERIFY(TextExport::write(path, VectorSamples{}, '.').ok());
        // The file left by the first write is replaced too, not appended to.
        QCOMPARE(readFile(path), TextExport::headerLine());
    }

    // Cancel and failure never leave a partial file, and an existing file keeps its bytes.
    void cancelLeavesNothing_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::newRow("text") << false;
        QTest::newRow("workbook") << true;
    }
    // Progress comes every kExportProgressStep samples. With three steps in total, the callback
    // answers true at one step and false at two steps (2 * total / 3). The export cancels there,
    // and seen records 2 * step.
    void cancelLeavesNothing()
    {
        QFETCH(bool, excel);
        QTemporaryDir dir;
        const VectorSamples s = numbered(3 * int(kExportProgressStep));
        const QString path = dir.filePath(QStringLiteral("out"));
        qsizetype seen = 0;
        auto cancelSecond = [&](qsizetype done, qsizetype total) {
            seen = done;
            return done < 2 * total / 3;
        };
        auto write = [&](const QString& p, const ExportProgress& progress) {
            return excel ? ExcelExport::write(p, s, progress) : TextExport::write(p, s, '.', progress);
        };
        QCOMPARE(write(path, cancelSecond).status, ExportResult::Cancelled);
        QCOMPARE(seen, 2 * kExportProgressStep);
        // The cancelled export leaves no file, not even a hidden temporary one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Second pass, with OUT already present: cancelling leaves it exactly as it was.
        writeFile(path, "old");
        QCOMPARE(write(path, cancelSecond).status, ExportResult::Cancelled);
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out")});

        // A missing parent folder makes the export fail rather than cancel, and the error names
        // the path. The empty progress means no callback is made.
        const ExportResult failed = write(dir.filePath(QStringLiteral("missing/out")), {});
        QCOMPARE(failed.status, ExportResult::Failed);
        QVERIFY(failed.error.contains(QLatin1String("missing/out")));
    }

    // Only a regular file is replaced, keeping its permissions; a link (whose target may be anyone's
    // file) or a FIFO in OUT's place is refused and left as it was.
    void replacesOnlyRegularFiles_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::addColumn<QString>("standing");
        QTest::addColumn<QString>("refusal");
        for (const bool excel : {false, true}) {
            const char* kind = excel ? "workbook" : "text";
            QTest::addRow("%s over a file of mode 0600", kind) << excel << "file" << QString();
            QTest::addRow("%s over a link to a file", kind) << excel << "link"
                                                            << "symbolic link";
            QTest::addRow("%s over a dangling link", kind) << excel << "dangling"
                                                           << "symbolic link";
            QTest::addRow("%s over a FIFO", kind) << excel << "fifo"
                                                  << "not a regular file";
        }
    }
    void replacesOnlyRegularFiles()
    {
        QFETCH(bool, excel);
        QFETCH(QString, standing);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("token"));
        writeFile(target, "secret\r\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        const QByteArray name = QFile::encodeName(out);
        if (standing == QLatin1String("file")) {
            writeFile(out, "older");
            // 0600 is set so the check below can tell that the replaced file kept its old mode.
            QCOMPARE(::chmod(name.constData(), 0600), 0);
        } else if (standing == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else {
            // For link, this is a link to the target file; for dangling, a link to a name that
            // does not exist.
            QVERIFY(
                QFile::link(standing == QLatin1String("link") ? target : dir.filePath(QStringLiteral("none")), out));
        }
        const VectorSamples s = numbered(3);
        const ExportResult r = excel ? ExcelExport::write(out, s) : TextExport::write(out, s, '.');
        struct stat st { };
        // lstat examines OUT itself, so a link is seen as a link and not as its target.
        QCOMPARE(::lstat(name.constData(), &st), 0);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.error));
            QVERIFY(S_ISREG(st.st_mode));
            // Only the permission bits are compared.
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
        } else {
            QCOMPARE(r.status, ExportResult::Failed);
            QVERIFY2(r.error.startsWith(QStringLiteral("cannot write %1: ").arg(out)) && r.error.contains(refusal),
                     qPrintable(r.error));
            QCOMPARE(standing == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        }
        // The link target keeps its bytes in every case.
        QCOMPARE(readFile(target), QByteArray("secret\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2); // token, out
    }

    // A workbook whose package lost part of its rows or bytes is caught when read back.
    void workbookCheckCatchesALoss_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("claimedRows");
        QTest::addColumn<bool>("sound");
        QTest::newRow("whole, as written") << 0 << 1001 << true;
        QTest::newRow("a row fewer than claimed") << 0 << 1002 << false;
        QTest::newRow("last bytes cut off") << 100 << 1001 << false;
        QTest::newRow("a byte changed inside") << -1 << 1001 << false;
    }
    // The workbook holds 1000 samples plus a header, 1001 rows. claimedRows is the row count that
    // verify is told to expect.
    void workbookCheckCatchesALoss()
    {
        QFETCH(int, cut);
        QFETCH(int, claimedRows);
        QFETCH(bool, sound);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QVERIFY(ExcelExport::write(path, numbered(1000)).ok());
        QByteArray bytes = readFile(path);
        if (cut > 0)
            bytes.chop(cut);
        else if (cut < 0)
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        writeFile(path, bytes);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // verify reads through the open descriptor and takes one expected row count per sheet. An
        // empty result means the workbook passed.
        const QString why = WorkbookCheck::verify(f.handle(), {qsizetype(claimedRows)});
        QVERIFY2(why.isEmpty() == sound, qPrintable(why));
    }

    // Sheets of 60,000 samples, each with its header row; read back by an independent reader.
    void workbookSheets_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<int>("lastSheetRows");
        QTest::newRow("60000: one sheet") << 60000 << QStringList{"Data1"} << 60001;
        QTest::newRow("60001: the last sample on Data2") << 60001 << QStringList{"Data1", "Data2"} << 2;
        QTest::newRow("empty: a header row") << 0 << QStringList{"Data1"} << 1;
    }
    // Each sheet holds up to 60000 samples after its header row, so sample 60000 starts Data2.
    void workbookSheets()
    {
        QFETCH(int, count);
        QFETCH(QStringList, sheets);
        QFETCH(int, lastSheetRows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        QVERIFY(ExcelExport::write(path, numbered(count)).ok());
        const QJsonArray book = readWorkbook(path);
        QCOMPARE(book.size(), sheets.size());
        for (int i = 0; i < sheets.size(); ++i) {
            const QJsonObject sheet = book[i].toObject();
            QCOMPARE(sheet[QLatin1String("name")].toString(), sheets[i]);
            QCOMPARE(sheet[QLatin1String("header")].toArray(), (QJsonArray{"Date/Time", "PV", "SV", "MV"}));
            // Every sheet but the last is full, at 60001 rows.
            QCOMPARE(sheet[QLatin1String("rows")].toInt(), i + 1 < sheets.size() ? 60001 : lastSheetRows);
            // With only a header row, the script reports no first or last row, so there is nothing
            // more to compare.
            if (lastSheetRows == 1)
                continue;
            // Sheet i starts with sample i * 60000, so Data2 starts with sample 60000.
            const int first = i * 60000;
            QCOMPARE(sheet[QLatin1String("first")].toArray(),
                     (QJsonArray{cell(QStringLiteral("2024-05-01 %1").arg(first)), cell(first + 0.5), cell(first),
                                 cell(-first)}));
        }
        // The last row of the last sheet must be the last sample; for 60001 samples that is sample
        // 60000.
        if (count > 0) {
            const int last = count - 1;
            QCOMPARE(book.last().toObject()[QLatin1String("last")].toArray(),
                     (QJsonArray{cell(QStringLiteral("2024-05-01 %1").arg(last)), cell(last + 0.5), cell(last),
                                 cell(-last)}));
        }
    }

    // Labels stay text even when they look like numbers; NoValue is an empty cell; full precision.
    void workbookCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cells.XLS"));
        // OUT, named .XLS, already holds other bytes and must end up a workbook that openpyxl can
        // read.
        writeFile(path, "old");
        VectorSamples s;
        // The 1e108 values read back as empty cells (JSON null). The label 0 stays a text cell of
        // type s, not a number.
        s.add(QStringLiteral("0"), 1e108, 1234567890.12345, -0.05);
        s.add(QStringLiteral("0:00:10"), 24.8, 1e108, 1e108);
        QVERIFY(ExcelExport::write(path, s).ok());
        const QJsonObject sheet = readWorkbook(path).first().toObject();
        QCOMPARE(sheet[QLatin1String("first")].toArray(),
                 (QJsonArray{cell(QStringLiteral("0")), QJsonValue(), cell(1234567890.12345), cell(-0.05)}));
        QCOMPARE(sheet[QLatin1String("last")].toArray(),
                 (QJsonArray{cell(QStringLiteral("0:00:10")), cell(24.8), QJsonValue(), QJsonValue()}));
    }
};

// Uses a GUI-less application object; these exporters need no window.
QTEST_GUILESS_MAIN(tst_DataExports)
#include "tst_DataExports.moc"
