/*
 * Builds a two-file ViewerDocument from literal log lines and checks what TextExport and
 * ExcelExport write for its OverlayColumns. The document is laid out by time of day, where both
 * days share clock times, and by full time, where they do not. The text output is compared byte
 * for byte, and the workbook is read back through python3 with openpyxl. In both, each file gets
 * its own PV, SV and MV columns, left empty where that file has no sample at a row's time.
 */
#include "../ParsedBytes.h"
#include "viewer/OverlayColumns.h"
#include "viewer/ViewerDocument.h"
#include "viewer/export/ExcelExport.h"
#include "viewer/export/OverlaySamples.h"
#include "viewer/export/TextExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parses the bytes and sets FilePath, from which the workbook headers take the meter number and
// date seen in workbookReadBack.
std::shared_ptr<const SampleStore> store(const QString& path, const QByteArray& bytes)
{
    std::shared_ptr<SampleStore> s = parse(bytes);
    s->FilePath = path;
    return s;
}

// Meter 1 on May 1st with a gap, meter 2 on May 2nd, shorter and starting later; a line whose
// time is no time is in neither table.
ViewerDocument twoDays(XLayout layout)
{
    ViewerDocument doc;
    doc.selectAll(store(QStringLiteral("/log/VZ3_01_20240501.DAT"),
                        "2024-05-01\t10:00:00\t101\t1\t0.1\r\n"
                        "2024-05-01\t10:00:10\t102\t2\t0.2\r\n"
                        "2024-05-01\t10:00:20\t102.5\t3\t0.3\r\n"
                        "2024-05-01\t10:01:00\t104\t4\t0.4\r\n"));
    // The data columns run SV, PV, MV after date and time: the line with 107 and 7 comes out as
    // SV2 107 and PV2 7.
    doc.addFile(store(QStringLiteral("/log/VZ3_02_20240502.DAT"),
                      "2024-05-02\t10:00:10\t107\t7\t0.7\r\n"
                      "2024-05-02\t99:00:00\t1\t1\t1\r\n"
                      "2024-05-02\t10:00:20\t108\t-8.25\t0.8\r\n"));
    doc.setLayout(layout);
    return doc;
}

// Right-aligns text in a field of ten bytes, so PV1 becomes seven spaces followed by PV1.
QByteArray field(const char* text)
{
    const QByteArray t(text);
    return QByteArray(10 - t.size(), ' ') + t;
}

// One expected text row: the label, a single space, the padded cells and a CRLF line end.
QByteArray row(const char* label, std::initializer_list<const char*> cells)
{
    QByteArray line = QByteArray(label) + ' ';
    for (const char* c : cells)
        line += field(c);
    return line + "\r\n";
}

// Prints every sheet as a JSON list of rows of cell values; empty cells come out as null and so
// compare equal to QJsonValue().
const char* const kReadBack = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"), read_only=True)
print(json.dumps([[[c.value for c in r] for r in ws.iter_rows()] for ws in wb.worksheets]))
)PY";

QJsonArray readWorkbook(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReadBack), path});
    // On a timeout or failure the error output is logged; output that is not a JSON array gives an
    // empty array, so the sheet count check fails.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        qWarning("openpyxl: %s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

class tst_OverlayExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows on the union of the times, a column per file and series, empty where a file has no sample.
    void textByTimeOfDay()
    {
        QTemporaryDir dir;
        const ViewerDocument doc = twoDays(XLayout::ByTimeOfDay);
        const OverlaySamples samples(OverlayColumns::build(doc));
        const QString path = dir.filePath("both.txt");
        QVERIFY(TextExport::write(path, samples, '.').ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Meter 1 alone fills the 10:00:00 and 10:01:00 rows; at 10:00:10 and 10:00:20 both files
        // have samples despite their different dates.
        const QByteArray expected = "Date/Time           " + field("PV1") + field("SV1") + field("MV1") + field("PV2")
            + field("SV2") + field("MV2") + "\r\n" + row("10:00:00", {"1", "101", "0.1", "", "", ""})
            + row("10:00:10", {"2", "102", "0.2", "7", "107", "0.7"})
            + row("10:00:20", {"3", "102.5", "0.3", "-8.25", "108", "0.8"})
            + row("10:01:00", {"4", "104", "0.4", "", "", ""});
        QCOMPARE(f.readAll(), expected);
    }

    void textByTime()
    {
        QTemporaryDir dir;
        ViewerDocument doc = twoDays(XLayout::ByTime);
        doc.setLabelFormat(XLabelFormat::ElapsedTime);
        const OverlaySamples samples(OverlayColumns::build(doc));
        // By full time nothing lines up across the two days, so the four and two samples give six
        // rows.
        QCOMPARE(samples.count(), qsizetype(6));
        const QString path = dir.filePath("both.txt");
        QVERIFY(TextExport::write(path, samples, ',').ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Each line ends in CRLF, so splitting on the line feed keeps the carriage return on each
        // piece, which is why the expected rows drop only their last byte.
        QCOMPARE(lines.size(), 8); // header, six rows, nothing after the last line end
        QCOMPARE(lines[1], row("0:00:00", {"1", "101", "0,1", "", "", ""}).chopped(1));
        // Elapsed labels count from the first sample, 2024-05-01 10:00:00, and do not wrap at a
        // day, so 2024-05-02 10:00:10 is 24:00:10; the comma point also replaces the point in
        // -8.25.
        QCOMPARE(lines[5], row("24:00:10", {"", "", "", "7", "107", "0,7"}).chopped(1));
        QCOMPARE(lines[6], row("24:00:20", {"", "", "", "-8,25", "108", "0,8"}).chopped(1));
    }

    void workbookReadBack()
    {
        QTemporaryDir dir;
        const ViewerDocument doc = twoDays(XLayout::ByTime);
        const OverlaySamples samples(OverlayColumns::build(doc));
        const QString path = dir.filePath("both.xlsx");
        QVERIFY(ExcelExport::write(path, samples).ok());
        const QJsonArray sheets = readWorkbook(path);
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets[0].toArray();
        // One header row plus the six samples; the first column holds the date and time as text
        // while the values stay numbers.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0].toArray(),
                 (QJsonArray{"Date/Time", "PV Meter 01 2024-05-01", "SV Meter 01 2024-05-01", "MV Meter 01 2024-05-01",
                             "PV Meter 02 2024-05-02", "SV Meter 02 2024-05-02", "MV Meter 02 2024-05-02"}));
        QCOMPARE(rows[1].toArray(),
                 (QJsonArray{"2024-05-01 10:00:00", 1, 101, 0.1, QJsonValue(), QJsonValue(), QJsonValue()}));
        QCOMPARE(rows[6].toArray(),
                 (QJsonArray{"2024-05-02 10:00:20", QJsonValue(), QJsonValue(), QJsonValue(), -8.25, 108, 0.8}));
    }
};

QTEST_GUILESS_MAIN(tst_OverlayExports)
#include "tst_OverlayExports.moc"
