// Checks the documents that the build puts beside the programs (VZ3_BIN_DIR): the help pages, their
// style sheet and pictures, and the PDF manual with its pages, texts and embedded pictures.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

// Every path the tests use is built from VZ3_BIN_DIR; an unset variable gives an empty string,
// which initTestCase rejects.
QString binDir()
{
    return qEnvironmentVariable("VZ3_BIN_DIR");
}

QString helpDir()
{
    return QDir(binDir()).filePath(QStringLiteral("Help"));
}

QString manualPdf()
{
    return QDir(binDir()).filePath(QStringLiteral("VZ3_ENG.pdf"));
}

// An unreadable file yields an empty string, which pageReferencesExist treats as a failure.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

/// Standard output of a poppler tool run on the manual, or nothing when the tool is missing.
std::optional<QString> runTool(const QString& tool, const QStringList& arguments)
{
    // The tool is looked up on PATH; a missing tool gives nullopt, so the PDF tests skip instead
    // of failing.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    // A run that times out after 60 s, crashes or exits non-zero gives an empty string, not
    // nullopt, so the test fails on its content checks rather than being skipped.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList attributeValues(const QString& html, const QString& attribute)
{
    QStringList values;
    // Matches the attribute as a whole word with optional spaces around '=' and a double-quoted
    // value, in any letter case: `SRC = "a.png"` yields a.png. Single-quoted or unquoted values
    // are not found.
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(attribute),
                                QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(html); it.hasNext();)
        values.append(it.next().captured(1));
    return values;
}

bool isLocalReference(const QString& ref)
{
    return !ref.isEmpty() && !ref.startsWith(u'#') && !ref.contains(QStringLiteral("://"))
        && !ref.startsWith(QStringLiteral("mailto:"));
}

} // namespace

class tst_Docs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots; if it fails, the whole run fails.
    void initTestCase()
    {
        QVERIFY2(!binDir().isEmpty(), "VZ3_BIN_DIR is not set");
        QVERIFY2(QFileInfo(binDir()).isDir(), qPrintable(binDir()));
    }

    void documentExists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("help") << QStringLiteral("Help/VZ3EV.html");
        QTest::newRow("viewer help") << QStringLiteral("Help/VZ3EV_GView.html");
        QTest::newRow("style sheet") << QStringLiteral("Help/vz3doc.css");
        QTest::newRow("manual") << QStringLiteral("VZ3_ENG.pdf");
    }

    void documentExists()
    {
        QFETCH(QString, path);
        const QFileInfo info(QDir(binDir()).filePath(path));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        // The 500-byte floor rejects empty or stub files that merely exist.
        QVERIFY2(info.size() > 500, qPrintable(info.filePath()));
    }

    void pageReferencesExist_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("minImages");
        // VZ3EV.html must name at least 7 pictures through src; the viewer page needs none.
        QTest::newRow("VZ3EV") << QStringLiteral("VZ3EV.html") << 7;
        QTest::newRow("VZ3EV_GView") << QStringLiteral("VZ3EV_GView.html") << 0;
    }

    /// Every picture, style sheet and linked page that a help page names lies beside it.
    void pageReferencesExist()
    {
        QFETCH(QString, page);
        QFETCH(int, minImages);
        const QString html = readText(QDir(helpDir()).filePath(page));
        QVERIFY(!html.isEmpty());
        const QStringList images = attributeValues(html, QStringLiteral("src"));
        QVERIFY2(images.size() >= minImages, qPrintable(QString::number(images.size())));
        QStringList refs = images + attributeValues(html, QStringLiteral("href"));
        QVERIFY(refs.contains(QStringLiteral("vz3doc.css")));
        for (QString ref : refs) {
            if (!isLocalReference(ref))
                continue;
            // The fragment is dropped before the file check: "VZ3EV_GView.html#top" becomes
            // "VZ3EV_GView.html".
            ref = ref.section(u'#', 0, 0);
            QVERIFY2(QFileInfo(QDir(helpDir()).filePath(ref)).isFile(), qPrintable(page + u": " + ref));
        }
        for (const QString& image : images) {
            const QFileInfo info(QDir(helpDir()).filePath(image));
            // The limit is 200 · 1024 = 204800 bytes per picture.
            QVERIFY2(info.size() < qint64(200) * 1024, qPrintable(image + u" is too large"));
        }
    }

    /// Every "#name" link of a page has its target on the same page.
    void pageAnchorsExist_data() { pageReferencesExist_data(); }

    // Reuses the rows of pageReferencesExist and ignores their minImages column. Targets are
    // counted only from id attributes.
    void pageAnchorsExist()
    {
        QFETCH(QString, page);
        const QString html = readText(QDir(helpDir()).filePath(page));
        const QStringList idList = attributeValues(html, QStringLiteral("id"));
        const QSet<QString> ids(idList.begin(), idList.end());
        for (const QString& ref : attributeValues(html, QStringLiteral("href")))
            if (ref.startsWith(u'#'))
                QVERIFY2(ids.contains(ref.mid(1)), qPrintable(page + u": " + ref));
    }

    void manualHasPages()
    {
        const auto info = runTool(QStringLiteral("pdfinfo"), {manualPdf()});
        if (!info)
            QSKIP("pdfinfo is not installed");
        // pdfinfo reports a "Pages: N" line; the manual needs at least 15 pages, and "A4" must
        // appear somewhere in the report.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*info);
        QVERIFY2(m.hasMatch(), qPrintable(*info));
        QVERIFY2(m.captured(1).toInt() >= 15, qPrintable(m.captured(1)));
        QVERIFY(info->contains(QStringLiteral("A4")));
    }

    void manualHasText_data()
    {
        QTest::addColumn<QString>("text");
        // Each row is named by the text it looks for.
        for (const char* text :
             {"VZ3 User Manual", "Port Setup",     "Usable Meter",     "Data Save Setting", "Check User",
              "Password Change", "Com. Data View", "Communication NG", "SUM Error",         "VZ3_01_20240501.DAT",
              "VZ3_01.DAT",      "YYYY-MM-DD",     "SaveData.INI",     "Comm.CFG",          "SetEnv.INI",
              "GrpMaxX.CFG",     "VZ3.PAS",        "Lock.CFG",         "HomePage.CFG",      "dialout",
              "/dev/ttyUSB0",    "vz3-meter-sim",  "--bad-sum-every",  "Page 2 of"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void manualHasText()
    {
        QFETCH(QString, text);
        // The static holds pdftotext's output, so the tool runs once for all rows; "-" sends the
        // text to standard output, and -layout keeps each line's columns together.
        static const std::optional<QString> plain = runTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), manualPdf(), QStringLiteral("-")});
        if (!plain)
            QSKIP("pdftotext is not installed");
        QVERIFY2(plain->contains(text), qPrintable(text));
    }

    /// The screenshots are in the PDF itself, not only referenced.
    void manualHasPictures()
    {
        const auto list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), manualPdf()});
        if (!list)
            QSKIP("pdfimages is not installed");
        // pdfimages -list prints two header lines, then one line per image. For example, 9
        // newlines count as 7 images, the minimum.
        const int images = int(list->count(u'\n')) - 2; // two header lines
        QVERIFY2(images >= 7, qPrintable(*list));
    }
};

QTEST_GUILESS_MAIN(tst_Docs)
#include "tst_Docs.moc"
