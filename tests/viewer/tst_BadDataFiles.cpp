// Data files copied from other machines hold anything: NUL bytes, text in other encodings, a line of
// 100 MB, millions of lines of junk. The viewer's loader, its window and its command-line exports
// must take what the line rules accept, skip the rest, and end in bounded time and memory.
#include "TestFiles.h"
#include "viewer/DataFileLoader.h"
#include "viewer/SelectedRange.h"
#include "viewer/ui/frmGV_Main.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A literal's bytes, NULs included.
template <std::size_t N> QByteArray raw(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

const QByteArray kFirst = "2024-05-01\t10:00:00\t25.0\t24.8\t12.5\r\n";
const QByteArray kLast = "2024-05-01\t11:00:00\t26.0\t25.8\t13.5\r\n";
constexpr qint64 kHugeLine = 100 << 20;
constexpr int kJunkLines = 3000000;

/// Lines of junk in turn; only the last kind has five fields. Cut lines, NULs and bytes that are no
/// UTF-8 all among them.
const QByteArray kJunk[] = {
    "junk", "\t\t\t",       "a\tb\tc\td\te\tf",       raw("\0\0\0\t\0"), "\xff\xfe\t\xc3\x28", "", "2024-05-01\t10:00",
    "\r",   "\x80\x81\t\t", "x\ty\t\x01\t-\t\xe2\x82"};
constexpr int kJunkKinds = int(std::size(kJunk));

/// Streams a file of the first line, one line of size bytes (TABs at the given offsets), the last line.
void writeHugeLineFile(const QString& path, qint64 size, const QList<qint64>& tabs)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kFirst);
    QByteArray block(1 << 20, '7');
    for (qint64 at = 0; at < size; at += block.size()) {
        QByteArray piece = block.left(qMin<qint64>(block.size(), size - at));
        for (qint64 t : tabs)
            if (t >= at && t < at + piece.size())
                piece[t - at] = '\t';
        QCOMPARE(f.write(piece), piece.size());
    }
    f.write("\r\n" + kLast);
}

void writeJunkFile(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kFirst);
    QByteArray block;
    for (int i = 0; i < kJunkLines; ++i) {
        block += kJunk[i % kJunkKinds] + "\r\n";
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block + kLast);
}

/// The store of a file fed to the parser in chunks of a quarter MiB, as the loader reads it, and the most
/// bytes it held of an unfinished line.
std::pair<std::unique_ptr<SampleStore>, qsizetype> parseFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    DataFileParser parser;
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    for (qint64 n; (n = f.read(chunk.data(), chunk.size())) > 0;)
        parser.feed(chunk.constData(), qsizetype(n));
    const qsizetype held = parser.peakHeldBytes();
    return {parser.finish(), held};
}

struct Run {
    int status;
    QByteArray err;
};

Run vz3GView(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/VZ3_GView"), arguments);
    if (!p.waitForFinished(120000))
        qFatal("VZ3_GView did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

QStringList textLines(const QString& path)
{
    QStringList lines = QString::fromLatin1(readFile(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class tst_BadDataFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // NULs and bytes that are no UTF-8 inside a line: the fields are still split at TABs, a time text
    // that is no date and time is kept as read (byte for byte), a value stops where its number does.
    void oddBytesInLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("time"); ///< empty: the line is skipped
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("NUL in a value") << raw("2024-05-01\t10:00:01\t2\x00"
                                               "5.0\t24.8\t12.5")
                                        << "2024-05-01 10:00:01" << QList<double>{2, 24.8, 12.5};
        QTest::newRow("NUL in the date") << raw("2024-05\x00-01\t10:00:02\t25.0\t24.8\t12.5")
                                         << QString::fromLatin1(raw("2024-05\0-01 10:00:02"))
                                         << QList<double>{25, 24.8, 12.5};
        QTest::newRow("NULs only") << QByteArray(12, '\0') << QString() << QList<double>{};
        QTest::newRow("no UTF-8 in the time")
            << QByteArray("2024-05-01\t10:00:\xff\xfe\t25.0\t24.8\t12.5")
            << QString::fromLatin1("2024-05-01 10:00:\xff\xfe") << QList<double>{25, 24.8, 12.5};
        QTest::newRow("no UTF-8 in every field") << QByteArray("\xc3\x28\t\xe2\x82\t\xf0\x9f\x98\t2\xc3"
                                                               "5\t\x80")
                                                 << QString::fromLatin1("\xc3\x28 \xe2\x82") << QList<double>{0, 2, 0};
        QTest::newRow("NUL instead of a TAB") << raw("2024-05-01\t10:00:03\t25.0\x00"
                                                     "24.8\t12.5")
                                              << QString() << QList<double>{};
    }
    void oddBytesInLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, time);
        QFETCH(QList<double>, values);
        for (int chunk : {1 << 20, 1}) {
            DataFileParser parser;
            const QByteArray bytes = kFirst + line + "\r\n" + kLast;
            for (qsizetype at = 0; at < bytes.size(); at += chunk)
                parser.feed(bytes.constData() + at, qMin<qsizetype>(chunk, bytes.size() - at));
            const std::shared_ptr<const SampleStore> store = parser.finish();
            QCOMPARE(store->SampleCount(), time.isEmpty() ? 2 : 3);
            if (time.isEmpty())
                continue;
            QCOMPARE(store->TimeText(1), time);
            QCOMPARE((QList<double>{store->SV()[1], store->PV()[1], store->MV()[1]}), values);

            // An odd time text is no time: the first and last times still come from the good lines
            // where they sort there, and a time window holds only samples with a time.
            SelectedRange range;
            range.selectAll(store);
            for (XLabelFormat format : {XLabelFormat::DateTime, XLabelFormat::Time, XLabelFormat::ElapsedTime}) {
                range.Relabel(format);
                QVERIFY(!range.XLabel(1).isEmpty());
            }
            range.RangeStart = QStringLiteral("2024-05-01 00:00:00");
            range.RangeEnd = QStringLiteral("2024-05-01 23:59:59");
            QVERIFY(range.ApplyRange());
            const bool isTime = store->seconds(1).has_value();
            QCOMPARE(range.Count(), isTime ? 3 : 2);
        }
    }

    // One line of 100 MB: skipped whatever its fields, without ever being held whole.
    void hugeSingleLine_data()
    {
        QTest::addColumn<QList<qint64>>("tabs");
        QTest::newRow("no TAB") << QList<qint64>{};
        QTest::newRow("five fields") << QList<qint64>{10, 19, 24, 29};
        QTest::newRow("five fields, the last one 100 MB")
            << QList<qint64>{(1 << 20) - 4, (1 << 20) - 3, (1 << 20) - 2, (1 << 20) - 1};
        QTest::newRow("a TAB every 4 KiB") << [] {
            QList<qint64> t;
            for (qint64 at = 0; at < kHugeLine; at += 4096)
                t << at;
            return t;
        }();
    }
    void hugeSingleLine()
    {
        QFETCH(QList<qint64>, tabs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.DAT"));
        writeHugeLineFile(path, kHugeLine, tabs);
        const auto [store, held] = parseFile(path);
        QVERIFY(store);
        QVERIFY2(held <= DataFileParser::kMaxLineBytes, qPrintable(QString::number(held)));
        QCOMPARE(store->SampleCount(), 2);
        QCOMPARE(store->TimeText(1), QString("2024-05-01 11:00:00"));
        QCOMPARE(LoadDataFile(path).store->SampleCount(), 2);
    }

    // Three million lines of junk end in a store of exactly the lines with five fields.
    void millionsOfMalformedLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("junk.DAT"));
        writeJunkFile(path);
        const LoadResult loaded = LoadDataFile(path);
        QFile::remove(path);
        QCOMPARE(loaded.outcome, LoadOutcome::Loaded);
        const SampleStore& store = *loaded.store;
        const qsizetype fiveFields = kJunkLines / kJunkKinds;
        QCOMPARE(store.SampleCount(), 2 + fiveFields);
        QCOMPARE(store.TimeText(1), QString::fromLatin1("x y"));
        QCOMPARE(store.MV()[1], 0.0);
        QCOMPARE(store.TimeText(store.SampleCount() - 1), QString("2024-05-01 11:00:00"));
        QCOMPARE(store.FirstTime(), QString("2024-05-01 10:00:00"));
        QCOMPARE(store.LastTime(), QString("x y"));

        SelectedRange range;
        range.selectAll(loaded.store);
        range.RangeStart = QStringLiteral("2024-05-01 10:00:00");
        range.RangeEnd = QStringLiteral("2024-05-01 11:00:00");
        QVERIFY(range.ApplyRange());
        QCOMPARE(range.Count(), 2);
        range.Relabel(XLabelFormat::ElapsedTime);
        QCOMPARE(range.XLabel(1), QString("1:00:00"));
    }

    // Lines of empty fields are no samples: a file of millions of them loads to the two real lines,
    // in a store far smaller than the file.
    void emptyFieldLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.DAT"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kFirst);
        const QByteArray block = QByteArray("\t\t\t\t\r\n \t \t\t\t\n").repeated(50000);
        for (int i = 0; i < 20; ++i)
            f.write(block);
        f.write(kLast);
        f.close();
        const LoadResult loaded = LoadDataFile(path);
        QCOMPARE(loaded.outcome, LoadOutcome::Loaded);
        QCOMPARE(loaded.store->SampleCount(), 2);
        QCOMPARE(loaded.store->FirstTime(), QString("2024-05-01 10:00:00"));
        QCOMPARE(loaded.store->LastTime(), QString("2024-05-01 11:00:00"));
        QVERIFY2(loaded.store->memoryBytes() < f.size() / 10, qPrintable(QString::number(loaded.store->memoryBytes())));
    }

    // The window opens such a file like any other: no message, the samples drawn.
    void windowOpensJunk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("junk.DAT"));
        writeJunkFile(path);
        QStringList messages;
        GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath(QStringLiteral("home"))), {}, {}, {}, {}, {}};
        env.message = [&](QWidget*, const QString& text) { messages << text; };
        env.today = [] { return QDate(2024, 5, 14); };
        frmGV_Main window(env);
        window.show();
        window.loadInBackground(path);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isLoading(), 120000);
        QCOMPARE(messages, QStringList());
        QCOMPARE(window.document().store().SampleCount(), 2 + kJunkLines / kJunkKinds);
        QCOMPARE(window.statusText(1), path);
    }

    // The command-line exports on such files: a whole output and status 0, nothing on standard error.
    void commandLineExports()
    {
        QTemporaryDir dir;
        const QString odd = dir.filePath(QStringLiteral("odd.DAT"));
        writeFile(odd,
                  kFirst + raw("2024-05\x00-01\t10:00:02\t1\t2\t3\r\n")
                      + raw("\xff\xfe\t10:00:\x1b\t4\t5\x00"
                            "6\t\x80\r\n")
                      + kLast);
        const QString huge = dir.filePath(QStringLiteral("huge.DAT"));
        writeHugeLineFile(huge, kHugeLine, {10, 19, 24, 29});
        const QString junk = dir.filePath(QStringLiteral("junk.DAT"));
        writeJunkFile(junk);

        const QString text = dir.filePath(QStringLiteral("out.TXT"));
        Run r = vz3GView({QStringLiteral("--export-text"), text, odd});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(readFile(text),
                 raw("Date/Time                   PV        SV        MV\r\n"
                     "2024-05-01 10:00:00       24.8        25      12.5\r\n"
                     "2024-05\x00-01 10:00:02          2         1         3\r\n"
                     "\xff\xfe 10:00:\x1b          5         4         0\r\n"
                     "2024-05-01 11:00:00       25.8        26      13.5\r\n"));

        r = vz3GView({QStringLiteral("--export-text"), text, huge});
        QCOMPARE(r.status, 0);
        QCOMPARE(textLines(text).size(), 3);
        r = vz3GView({QStringLiteral("--export-text"), text, QStringLiteral("--labels"), QStringLiteral("time"), junk});
        QCOMPARE(r.status, 0);
        QCOMPARE(textLines(text).size(), 1 + 2 + kJunkLines / kJunkKinds);

        // A workbook holds no NUL: that byte of a time text becomes U+FFFD, the rest stays as read
        // (a control character in the workbook's own escape, which the reader shows as written).
        const QString book = dir.filePath(QStringLiteral("out.xlsx"));
        r = vz3GView({QStringLiteral("--export-excel"), book, odd});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(workbookPrint(book, QStringLiteral("print(ascii([ws.cell(r, 1).value for r in range(2, 6)]))")),
                 QByteArray("['2024-05-01 10:00:00', '2024-05\\ufffd-01 10:00:02', '\\xff\\xfe 10:00:_x001B_', "
                            "'2024-05-01 11:00:00']"));
    }
};

QTEST_MAIN(tst_BadDataFiles)
#include "tst_BadDataFiles.moc"
