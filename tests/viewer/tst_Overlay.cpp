#include "ParsedBytes.h"
#include "viewer/DataFileName.h"
#include "viewer/DataFolder.h"
#include "viewer/OverlayColumns.h"
#include "viewer/ViewerDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "HH:MM:SS PV" pairs of one day as data lines (SV = PV + 100, MV = PV / 10).
QByteArray day(const char* date, std::initializer_list<std::pair<const char*, double>> samples)
{
    QByteArray b;
    for (const auto& [time, pv] : samples)
        b += QByteArray(date) + '\t' + time + '\t' + QByteArray::number(pv + 100) + '\t' + QByteArray::number(pv) + '\t'
            + QByteArray::number(pv / 10) + "\r\n";
    return b;
}

std::shared_ptr<const SampleStore> store(const QString& path, const QByteArray& bytes)
{
    std::shared_ptr<SampleStore> s = parse(bytes);
    s->FilePath = path;
    return s;
}

// Meter 1 on May 1st: four samples with a gap; meter 2 on May 2nd: two samples.
std::shared_ptr<const SampleStore> meter1()
{
    return store(QStringLiteral("/log/VZ3_01_20240501.DAT"),
                 day("2024-05-01", {{"10:00:00", 1}, {"10:00:10", 2}, {"10:00:20", 3}, {"10:01:00", 4}}));
}
std::shared_ptr<const SampleStore> meter2()
{
    return store(QStringLiteral("/log/VZ3_02_20240502.DAT"), day("2024-05-02", {{"10:00:10", 7}, {"10:00:20", 8}}));
}

ViewerDocument documentIn(const QTemporaryDir& dir)
{
    return ViewerDocument([path = dir.path()](const QString& name) -> QString { return path + u'/' + name; });
}

QList<double> xs(const OverlayColumns::File& f)
{
    QList<double> x;
    for (std::size_t i = 0; i < f.x.size(); ++i)
        x.append(f.x[i]);
    return x;
}

} // namespace

class tst_Overlay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("daily") << "/log/VZ3_07_20240501.DAT"
                               << "Meter 07 2024-05-01";
        QTest::newRow("one file per meter") << "D/Kiln_12.DAT"
                                            << "Meter 12";
        QTest::newRow("lower case") << "a/vz3_03_20231231.dat"
                                    << "Meter 03 2023-12-31";
        QTest::newRow("meter 00 is none") << "a/VZ3_00.DAT"
                                          << "VZ3_00.DAT";
        QTest::newRow("other name") << "a/export.DAT"
                                    << "export.DAT";
        QTest::newRow("three digits") << "a/VZ3_123.DAT"
                                      << "VZ3_123.DAT";
        QTest::newRow("no real date") << "a/VZ3_05_20240231.DAT"
                                      << "Meter 05";
    }
    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QCOMPARE(DataFileName::parse(path).caption(), caption);
    }

    // Two files of different lengths, one with a gap, laid on one axis: by time each keeps its day,
    // by the time of day the second day lies over the first.
    void columnsByLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("format");
        QTest::addColumn<QList<double>>("second");
        QTest::addColumn<QStringList>("texts"); // of X 36000 and of the second file's first point
        const QList<double> nextDay{86400 + 36010, 86400 + 36020}, sameDay{36010, 36020};
        QTest::newRow("by time, date and time") << int(XLayout::ByTime) << int(XLabelFormat::DateTime) << nextDay
                                                << QStringList{"2024-05-01 10:00:00", "2024-05-02 10:00:10"};
        QTest::newRow("by time, time") << int(XLayout::ByTime) << int(XLabelFormat::Time) << nextDay
                                       << QStringList{"10:00:00", "10:00:10"};
        QTest::newRow("by time, elapsed")
            << int(XLayout::ByTime) << int(XLabelFormat::ElapsedTime) << nextDay << QStringList{"0:00:00", "24:00:10"};
        QTest::newRow("by time of day") << int(XLayout::ByTimeOfDay) << int(XLabelFormat::DateTime) << sameDay
                                        << QStringList{"10:00:00", "10:00:10"};
        QTest::newRow("by time of day, elapsed") << int(XLayout::ByTimeOfDay) << int(XLabelFormat::ElapsedTime)
                                                 << sameDay << QStringList{"0:00:00", "0:00:10"};
    }
    void columnsByLayout()
    {
        QFETCH(int, layout);
        QFETCH(int, format);
        QFETCH(QList<double>, second);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        ViewerDocument doc = documentIn(dir);
        doc.selectAll(meter1());
        QVERIFY(doc.addFile(meter2()));
        doc.setLayout(XLayout(layout));
        doc.setLabelFormat(XLabelFormat(format));
        const auto c = OverlayColumns::build(doc);
        QCOMPARE(c->files().size(), std::size_t(2));
        QCOMPARE(xs(c->files()[0]), (QList<double>{36000, 36010, 36020, 36060}));
        QCOMPARE(xs(c->files()[1]), second);
        QCOMPARE(c->files()[1].values[0][1], 8.0);
        QCOMPARE(c->files()[1].values[1][1], 108.0);
        QCOMPARE(c->files()[0].caption, QStringLiteral("Meter 01 2024-05-01"));
        QCOMPARE(c->xText(36000), texts[0]);
        QCOMPARE(c->xText(second[0]), texts[1]);
        // Under the cursor: the nearest point inside a file's span, none outside it.
        QCOMPARE(c->pointAt(0, 36045), qsizetype(3));
        QCOMPARE(c->pointAt(0, 36039), qsizetype(2));
        QCOMPARE(c->pointAt(1, 36000), qsizetype(-1));
        QCOMPARE(c->pointAt(1, second[1] + 1), qsizetype(-1));
    }

    // A sample whose time is no date and time has no X: it is left out, and the values of the others
    // stay with their own X.
    void samplesWithoutTimeLeftOut()
    {
        QTemporaryDir dir;
        ViewerDocument doc = documentIn(dir);
        doc.selectAll(meter1());
        QByteArray bytes = day("2024-05-02", {{"10:00:10", 7}});
        bytes += "2024-05-02\tnoon\t109\t9\t0.9\r\n";
        bytes += day("2024-05-02", {{"10:00:30", 5}});
        QVERIFY(doc.addFile(store(QStringLiteral("/log/VZ3_02_20240502.DAT"), bytes)));
        const auto c = OverlayColumns::build(doc);
        const OverlayColumns::File& f = c->files()[1];
        QCOMPARE(xs(f), (QList<double>{86400 + 36010, 86400 + 36030}));
        QCOMPARE((QList<double>{f.values[0][0], f.values[0][1], f.values[1][1], f.values[2][1]}),
                 (QList<double>{7, 5, 105, 0.5}));
    }

    // Files long enough to be filled side by side: each file still gets its own X and values.
    void longFilesKeepTheirColumns()
    {
        constexpr int kLines = 86000; // a second each, within the day
        const auto longDay = [](const char* date, int pvBase) {
            QByteArray b;
            for (int i = 0; i < kLines; ++i)
                b += QByteArray(date)
                    + QStringLiteral("\t%1:%2:%3\t0\t%4\t0\r\n")
                          .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                          .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(i % 60, 2, 10, QLatin1Char('0'))
                          .arg(pvBase + i % 1000)
                          .toLatin1();
            return b;
        };
        QTemporaryDir dir;
        ViewerDocument doc = documentIn(dir);
        doc.selectAll(store(QStringLiteral("/log/VZ3_01_20240501.DAT"), longDay("2024-05-01", 0)));
        QVERIFY(doc.addFile(store(QStringLiteral("/log/VZ3_02_20240503.DAT"), longDay("2024-05-03", 5000))));
        QVERIFY(doc.addFile(store(QStringLiteral("/log/VZ3_03_20240502.DAT"), longDay("2024-05-02", 9000))));
        QVERIFY(doc.addFile(store(QStringLiteral("/log/VZ3_04_20240501.DAT"), longDay("2024-05-01", 2000))));
        const auto c = OverlayColumns::build(doc);
        const int days[] = {0, 2, 1, 0}, bases[] = {0, 5000, 9000, 2000};
        for (int f = 0; f < 4; ++f) {
            const OverlayColumns::File& file = c->files()[std::size_t(f)];
            QCOMPARE(file.count(), qsizetype(kLines));
            QVERIFY(file.sorted);
            for (int i : {0, 1, 999, 1000, kLines - 1}) {
                QCOMPARE(file.x[std::size_t(i)], double(days[f] * 86400 + i));
                QCOMPARE(file.values[0][i], double(bases[f] + i % 1000));
            }
        }
    }

    // The time window holds for every file: by the time of day moved to each file's own day; a file
    // with nothing in it shows nothing, and comes back when the window covers it again.
    void timeWindowFollowsEachFile()
    {
        QTemporaryDir dir;
        ViewerDocument doc = documentIn(dir);
        doc.selectAll(meter1());
        doc.addFile(meter2());
        doc.range.RangeStart = QStringLiteral("2024-05-01 10:00:10");
        doc.range.RangeEnd = QStringLiteral("2024-05-01 10:00:15");
        doc.setLayout(XLayout::ByTimeOfDay);
        QVERIFY(doc.applyRange());
        QCOMPARE(doc.fileRange(0).Count(), qsizetype(1));
        QVERIFY(doc.isFileInWindow(1));
        QCOMPARE(doc.fileRange(1).Count(), qsizetype(1));
        QCOMPARE(doc.fileRange(1).XLabel(0), QStringLiteral("2024-05-02 10:00:10"));

        doc.setLayout(XLayout::ByTime); // the window applies again, now to the first day only
        QVERIFY(!doc.isFileInWindow(1));
        QCOMPARE(OverlayColumns::build(doc)->files()[1].count(), qsizetype(0));

        doc.range.RangeEnd = QStringLiteral("2024-05-02 23:00:00");
        QVERIFY(doc.applyRange());
        QVERIFY(doc.isFileInWindow(1));
        QCOMPARE(doc.fileRange(1).Count(), qsizetype(2));
        QCOMPARE(doc.fileRange(0).Count(), qsizetype(3));
        // A file added while a window holds gets it too.
        QVERIFY(doc.addFile(meter1()));
        QCOMPARE(doc.fileRange(2).Count(), qsizetype(3));
    }

    void addRemoveAndOrder()
    {
        QTemporaryDir dir;
        ViewerDocument doc = documentIn(dir);
        doc.loadSettings();
        QVERIFY(doc.addFile(meter1())); // the first file as Open would give it
        QCOMPARE(doc.fileCount(), 1);
        QVERIFY(!doc.isOverlay());
        for (int i = 1; i < kMaxFiles; ++i)
            QVERIFY(doc.addFile(i % 2 ? meter2() : meter1()));
        QVERIFY(!doc.addFile(meter2()));
        QCOMPARE(doc.fileCount(), kMaxFiles);

        doc.moveFile(1, 0);
        QCOMPARE(doc.range.store()->FilePath, QStringLiteral("/log/VZ3_02_20240502.DAT"));
        QCOMPARE(doc.fileRange(1).store()->FilePath, QStringLiteral("/log/VZ3_01_20240501.DAT"));
        for (int i = kMaxFiles - 1; i >= 1; --i)
            doc.removeFile(i);
        QCOMPARE(doc.fileCount(), 1);
        QCOMPARE(doc.fileCaption(0), QStringLiteral("Meter 02 2024-05-02"));
        doc.addFile(meter1());
        doc.removeFile(0); // the next file moves up into the first place
        QCOMPARE(doc.range.store()->FilePath, QStringLiteral("/log/VZ3_01_20240501.DAT"));
        QCOMPARE(doc.fileCount(), 1);
        // Open replaces every file.
        doc.addFile(meter2());
        doc.selectAll(meter2());
        QCOMPARE(doc.fileCount(), 1);
    }

    // Layout, colours and the files' order come back at the next start; a folder written before the
    // settings file existed keeps the defaults.
    void settingsKept()
    {
        QTemporaryDir dir;
        {
            ViewerDocument fresh = documentIn(dir);
            fresh.loadSettings();
            QCOMPARE(fresh.layout(), XLayout::ByTime);
            QCOMPARE(fresh.fileColor(1), OverlaySettings().colors[1]);
            QVERIFY(!QFile::exists(dir.filePath(kOverlayFile)));
            fresh.selectAll(meter1());
            fresh.addFile(meter2());
            QVERIFY(fresh.setFileColor(1, QColor(10, 20, 30)));
            QVERIFY(fresh.setLayout(XLayout::ByTimeOfDay));
        }
        ViewerDocument doc = documentIn(dir);
        doc.loadSettings();
        QCOMPARE(doc.layout(), XLayout::ByTimeOfDay);
        QCOMPARE(doc.fileColor(1), QColor(10, 20, 30));
        QCOMPARE(doc.inRememberedOrder({"/x/other.DAT", "/log/VZ3_02_20240502.DAT", "/log/VZ3_01_20240501.DAT"}),
                 (QStringList{"/log/VZ3_01_20240501.DAT", "/log/VZ3_02_20240502.DAT", "/x/other.DAT"}));
        // Junk in the file keeps the defaults.
        QFile f(dir.filePath(kOverlayFile));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Layout=sideways\r\nColor1=not a colour\r\n");
        f.close();
        const OverlaySettings junk = loadOverlaySettings(dir.filePath(kOverlayFile));
        QCOMPARE(junk.layout, XLayout::ByTime);
        QCOMPARE(junk.colors[0], OverlaySettings().colors[0]);
    }

    // The folder list reads only the first and the last complete line of each file.
    void folderList()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        QByteArray longFile;
        for (int i = 0; i < 500; ++i)
            longFile += day("2024-05-01", {{"08:00:00", double(i)}});
        longFile += day("2024-05-01", {{"23:59:59", 1}});
        write("VZ3_01_20240501.DAT", longFile);
        // A last line still being written does not count.
        write("vz3_02.dat", day("2024-05-02", {{"00:00:01", 1}, {"00:00:02", 2}}) + "2024-05-02\t00:00");
        write("notes.txt", "x");
        write("empty.DAT", "");
        const QList<DataFolder::Entry> entries = DataFolder::list(dir.path());
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name.baseName, QStringLiteral("empty.DAT"));
        QVERIFY(entries[0].firstTime.isEmpty() && entries[0].lastTime.isEmpty());
        QCOMPARE(entries[1].name.caption(), QStringLiteral("Meter 01 2024-05-01"));
        QCOMPARE(entries[1].size, qint64(longFile.size()));
        QCOMPARE(entries[1].firstTime, QStringLiteral("2024-05-01 08:00:00"));
        QCOMPARE(entries[1].lastTime, QStringLiteral("2024-05-01 23:59:59"));
        QCOMPARE(entries[2].name.baseName, QStringLiteral("vz3_02.dat"));
        QCOMPARE(entries[2].firstTime, QStringLiteral("2024-05-02 00:00:01"));
        QCOMPARE(entries[2].lastTime, QStringLiteral("2024-05-02 00:00:02"));
    }
};

QTEST_GUILESS_MAIN(tst_Overlay)
#include "tst_Overlay.moc"
