// The window's statistics against a reference worked out here from the raw lines, and their text.
#include "ParsedBytes.h"
#include "viewer/SelectedRange.h"
#include "viewer/WindowStats.h"
#include "viewer/export/StatsText.h"

#include <QTest>

namespace {

/// What the statistics of one series must be: straight from the lines' fields, without the loader.
struct Reference {
    // Count of lines that carried a value; every other field is meaningful only when this is above
    // zero.
    qsizetype samples = 0;
    double min = 0, max = 0, sum = 0, first = 0, last = 0;
    // Time text of the first line that reached the extreme, in the "date time" form of the window
    // bounds.
    QString minTime, maxTime;
};

// Takes only lines with exactly five tab-separated fields, whose date and time join into 19
// characters within [from, to], and skips "1e308". The strict < and > keep the first of equal
// extremes. The field index is 2 for SV, 3 for PV and 4 for MV.
Reference reference(const QByteArray& bytes, int field, const QString& from, const QString& to)
{
    Reference r;
    for (QByteArray text : bytes.split('\n')) {
        if (text.endsWith('\r'))
            text.chop(1);
        const QList<QByteArray> f = text.split('\t');
        if (f.size() != 5)
            continue;
        const QString time = QString::fromLatin1(f[0] + ' ' + f[1]);
        // Plain string comparison works as time comparison here only because the fixed
        // 19-character "yyyy-MM-dd hh:mm:ss" form sorts in time order; the length check rejects a
        // time such as "yesterday noon".
        if (time.size() != 19 || time < from || time > to)
            continue;
        if (f[field] == "1e308")
            continue; // a point without a value
        const double v = f[field].toDouble();
        if (r.samples == 0 || v < r.min)
            r.min = v, r.minTime = time;
        if (r.samples == 0 || v > r.max)
            r.max = v, r.maxTime = time;
        if (r.samples == 0)
            r.first = v;
        r.last = v;
        r.sum += v;
        ++r.samples;
    }
    return r;
}

QByteArray line(QByteArray time, const QByteArray& sv, const QByteArray& pv, const QByteArray& mv)
{
    // The space between date and time becomes a tab, so "2024-05-01 10:00:00" turns into the first
    // two of the five fields.
    return time.replace(' ', '\t') + '\t' + sv + '\t' + pv + '\t' + mv + "\r\n";
}

} // namespace

class tst_WindowStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void againstTheLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QByteArray ramp;
        for (int i = 0; i < 500; ++i) {
            // Hours run 10..18 and minutes 10..59, so times repeat and jump back: i = 0 and i = 50
            // both give 10:10:00.
            const QByteArray t = "2024-05-01 1" + QByteArray::number(i / 60 % 10) + ":"
                + QByteArray::number(10 + i % 50) + ":00";
            // PV is missing whenever i % 37 == 5 (i = 5, 42, …) and MV whenever i % 11 == 0, so
            // both series have gaps at different points.
            const QByteArray pv = i % 37 == 5 ? "1e308" : QByteArray::number(20 + (i * 7919) % 301 / 10.0);
            ramp += line(t, QByteArray::number(i % 90), pv, i % 11 == 0 ? "1e308" : QByteArray::number(-i / 4.0));
        }
        QTest::newRow("whole file with missing values") << ramp << "2024-05-01 00:00:00"
                                                        << "2024-05-01 23:59:59";
        QTest::newRow("a window inside") << ramp << "2024-05-01 12:20:00"
                                         << "2024-05-01 15:40:00";
        // Equal extremes: the first of them names the time; a junk line and an irregular time are no
        // part of a window.
        const QByteArray ties = line("2024-05-01 10:00:00", "5", "3", "1") + "junk\r\n"
            + line("yesterday noon", "1", "-9", "1") + line("2024-05-01 10:00:05", "5", "9", "1")
            + line("2024-05-01 10:00:10", "5", "9", "1e308") + line("2024-05-01 10:00:15", "5", "3", "1");
        QTest::newRow("ties and junk") << ties << "2024-05-01 10:00:00"
                                       << "2024-05-01 10:00:15";
        QTest::newRow("only missing values") << line("2024-05-01 10:00:00", "1e308", "1e308", "1e308")
                + line("2024-05-01 10:00:01", "1e308", "1e308", "1e308")
                                             << "2024-05-01 10:00:00"
                                             << "2024-05-01 10:00:01";
    }
    void againstTheLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, from);
        QFETCH(QString, to);
        SelectedRange range;
        range.selectAll(parse(bytes));
        range.RangeStart = from;
        range.RangeEnd = to;
        QVERIFY(range.ApplyRange());
        for (int series = 0; series < 3; ++series) {
            // Series order is PV, SV, MV, but the line stores SV before PV, so fields 3, 2 and 4
            // are used.
            const int field = series == 0 ? 3 : series == 1 ? 2 : 4; // PV, SV, MV
            const Reference want = reference(bytes, field, from, to);
            const SeriesStats got = WindowStats::compute(range, series);
            QCOMPARE(got.samples, want.samples);
            // With no samples, min, max and the rest carry no meaning, so only the count is
            // compared.
            if (want.samples == 0)
                continue;
            QCOMPARE(got.min, want.min);
            QCOMPARE(got.max, want.max);
            QCOMPARE(got.mean, want.sum / double(want.samples));
            QCOMPARE(got.first, want.first);
            QCOMPARE(got.last, want.last);
            // The reported indices go through the store's time text so that they can be compared
            // with the times the reference recorded.
            QCOMPARE(range.store()->TimeText(got.minIndex), want.minTime);
            QCOMPARE(range.store()->TimeText(got.maxIndex), want.maxTime);
        }
    }

    void textLines()
    {
        SelectedRange range;
        range.selectAll(parse(line("2024-05-01 10:00:00", "25", "24.5", "1e308")
                              + line("2024-05-01 10:00:01", "25", "-0.5", "1e308")
                              + line("2024-05-01 10:00:02", "25", "100", "1e308")));
        // The tab in the file name is written as "\x09" so that the row's own tabs remain the
        // column separators. The mean is (24.5 - 0.5 + 100) / 3 = 41.3333333333333, and first and
        // last are 24.5 and 100.
        QCOMPARE(
            StatsText::line(StatsText::row("a\tb.DAT", range, 0)),
            QByteArray(
                "a\\x09b.DAT\tPV\t3\t-0.5\t2024-05-01 10:00:01\t100\t2024-05-01 10:00:02\t41.3333333333333\t24.5\t100"));
        // A series with no values still gives a row with its name and a count of 0, and every
        // value column left empty.
        QCOMPARE(StatsText::line(StatsText::row("x.DAT", range, 2)), QByteArray("x.DAT\tMV\t0\t\t\t\t\t\t\t"));
        // Nine tabs make ten heading columns, one for each field of a row.
        QCOMPARE(StatsText::heading().count('\t'), 9);
    }
};

QTEST_GUILESS_MAIN(tst_WindowStats)
#include "tst_WindowStats.moc"
