/*
 * Checks SelectedRange, a selection of samples from a shared SampleStore. selectAll takes a whole
 * store, and ApplyRange narrows it to the samples whose time lies in [RangeStart, RangeEnd].
 * selectLonger moves the selection onto a grown store, and Relabel chooses how X labels are
 * written. Helpers build stores by feeding tab-separated lines to a DataFileParser, and insideOf
 * recomputes the expected indices by scanning every sample. The tests can therefore compare the
 * class against a brute-force answer, even when the selection is not one run of the store.
 */
#include "viewer/DataFileLoader.h"
#include "viewer/SelectedRange.h"
#include "viewer/TimeStamp.h"

#include <QTest>

namespace {

// A store from "date time" texts; the values count up from 1 in file order (PV), SV = 10 × PV.
std::shared_ptr<const SampleStore> storeOf(const QStringList& times)
{
    DataFileParser parser;
    int n = 0;
    for (const QString& t : times) {
        ++n;
        // Each line is date, time, SV, PV and a trailing 0, tab separated and ended by CR LF. The
        // text is split at its first space, so "soon later" becomes date "soon" and time "later".
        const QByteArray line = t.section(u' ', 0, 0).toLatin1() + '\t' + t.section(u' ', 1).toLatin1() + '\t'
            + QByteArray::number(n * 10) + '\t' + QByteArray::number(n) + "\t0\r\n";
        parser.feed(line.constData(), line.size());
    }
    // finish returns the store of every fed line in file order; with no times fed it is an empty
    // store.
    return parser.finish();
}

// A store that grew as a followed file does: each later read's lines are added to the samples
// read before. "date time=no value" stands for a line whose PV is the no value mark.
std::shared_ptr<const SampleStore> grownStore(const std::shared_ptr<const SampleStore>& head, const QStringList& times)
{
    DataFileParser parser;
    for (const QString& t : times) {
        const QString when = t.section(u'=', 0, 0);
        // "1E+308" is written as the PV of a no-value line and 250 for every other line, while SV
        // is 240 throughout.
        const QByteArray pv = t.contains(u'=') ? "1E+308" : "250";
        const QByteArray line = when.section(u' ', 0, 0).toLatin1() + '\t' + when.section(u' ', 1).toLatin1()
            + "\t240\t" + pv + "\t0\r\n";
        parser.feed(line.constData(), line.size());
    }
    std::unique_ptr<SampleStore> tail = parser.finish();
    // On the first read the new samples stand alone; after that, extended puts the earlier samples
    // first and the new ones after them, the way a followed file grows.
    if (!head)
        return tail;
    return SampleStore::extended(head, *tail);
}

// The store indices inside [from, to], read from every sample's time.
QList<qsizetype> insideOf(const SampleStore& store, const QString& from, const QString& to)
{
    // Both ends are dereferenced, so callers pass texts that parse. A sample whose time does not
    // parse has no seconds and is never counted inside.
    const auto a = TimeStamp::parse(QStringView(from)), b = TimeStamp::parse(QStringView(to));
    QList<qsizetype> out;
    for (qsizetype i = 0; i < store.SampleCount(); ++i)
        if (const auto t = store.seconds(i); t && *t >= *a && *t <= *b)
            out << i;
    return out;
}

// These three helpers list, for each selected position k, the store index, the X label and the PV.
QList<qsizetype> indicesOf(const SelectedRange& r)
{
    QList<qsizetype> out;
    for (qsizetype k = 0; k < r.Count(); ++k)
        out << r.storeIndex(k);
    return out;
}

QStringList labelsOf(const SelectedRange& r)
{
    QStringList out;
    for (qsizetype k = 0; k < r.Count(); ++k)
        out << r.XLabel(k);
    return out;
}

QList<double> pvs(const SelectedRange& r)
{
    QList<double> out;
    for (qsizetype k = 0; k < r.Count(); ++k)
        out << r.PV(k);
    return out;
}

} // namespace

class tst_SelectedRange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The Relabel call made before any store does not survive selectAll, which returns to DateTime
    // labels. With the whole file selected, the range texts are its first and last times.
    void wholeFileAfterLoad()
    {
        SelectedRange r;
        r.Relabel(XLabelFormat::ElapsedTime);
        r.selectAll(storeOf({"2024-05-01 10:00:00", "2024-05-01 10:00:10"}));
        QCOMPARE(r.RangeStart, QString("2024-05-01 10:00:00"));
        QCOMPARE(r.RangeEnd, QString("2024-05-01 10:00:10"));
        QCOMPARE(r.FirstIndex(), 0);
        QCOMPARE(r.LastIndex(), 1);
        QCOMPARE(r.Count(), 2);
        QCOMPARE(r.format(), XLabelFormat::DateTime);
        QCOMPARE(labelsOf(r), (QStringList{"2024-05-01 10:00:00", "2024-05-01 10:00:10"}));
        // The second sample has PV 2, so its SV is 2 × 10 = 20.
        QCOMPARE(r.SV(1), 20.0);
    }

    void emptyStore()
    {
        SelectedRange r;
        QCOMPARE(r.Count(), 0);
        // An empty store leaves no selection and empty range texts, and ApplyRange then returns
        // false whatever range is typed.
        r.selectAll(storeOf({}));
        QCOMPARE(r.Count(), 0);
        QVERIFY(r.RangeStart.isEmpty());
        r.RangeStart = "2024-05-01 00:00:00";
        r.RangeEnd = "2024-05-02 00:00:00";
        QVERIFY(!r.ApplyRange());
        QCOMPARE(r.Count(), 0);
    }

    // storeOf numbers PV by file position, so PV − 1 is the store index. Both ends of a range are
    // inclusive. A range between samples takes the samples inside it, and a text that does not
    // parse is never inside.
    void applyRange_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<double>>("selected"); // PV = 1-based file position
        const QStringList day{"2024-05-01 10:00:00", "2024-05-01 10:00:10", "2024-05-01 10:00:20",
                              "2024-05-01 10:00:30"};
        QTest::newRow("both ends inclusive") << day << "2024-05-01 10:00:10"
                                             << "2024-05-01 10:00:20" << QList<double>{2, 3};
        QTest::newRow("whole file") << day << "2024-05-01 10:00:00"
                                    << "2024-05-01 10:00:30" << QList<double>{1, 2, 3, 4};
        QTest::newRow("one sample") << day << "2024-05-01 10:00:20"
                                    << "2024-05-01 10:00:20" << QList<double>{3};
        QTest::newRow("between samples") << day << "2024-05-01 10:00:05"
                                         << "2024-05-01 10:00:25" << QList<double>{2, 3};
        const QStringList shuffled{"2024-05-01 10:00:30", "2024-05-01 10:00:00", "2024-05-01 10:00:20",
                                   "2024-05-01 10:00:10"};
        // The times are 30, 0, 20 and 10 seconds past 10:00, so the range 0..10 takes the second
        // and fourth lines, PV 2 and 4, which are not adjacent in the store.
        QTest::newRow("out of order: exactly the samples inside") << shuffled << "2024-05-01 10:00:00"
                                                                  << "2024-05-01 10:00:10" << QList<double>{2, 4};
        QTest::newRow("a text that is no time is outside every range")
            << QStringList{"2024-05-01 10:00:00", "soon later", "2024-05-01 10:00:20"} << "0001-01-01 00:00:00"
            << "9999-12-31 23:59:59" << QList<double>{1, 3};
    }
    void applyRange()
    {
        QFETCH(QStringList, times);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<double>, selected);
        SelectedRange r;
        r.selectAll(storeOf(times));
        r.RangeStart = from;
        r.RangeEnd = to;
        QVERIFY(r.ApplyRange());
        QCOMPARE(pvs(r), selected);
        // FirstIndex and LastIndex are the store indices of the first and last selected samples,
        // for example 1 and 3 for PV 2 and 4.
        QCOMPARE(r.FirstIndex(), qsizetype(selected.first()) - 1);
        QCOMPARE(r.LastIndex(), qsizetype(selected.last()) - 1);
        // Labels belong to the selected samples, also when they are not one run of the file.
        for (qsizetype k = 0; k < r.Count(); ++k)
            QCOMPARE(r.XLabel(k), times[qsizetype(selected[k]) - 1]);
    }

    // A file that grows while followed: after each read the range applied to the longer store
    // selects exactly the samples whose time lies inside, as reading every time would. "end" as a
    // window end is the last time read so far.
    void growingStoreSelectsWhatAFullReadSelects_data()
    {
        QTest::addColumn<QList<QStringList>>("reads");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QStringList start{"2024-05-01 10:00:00", "2024-05-01 10:00:01", "2024-05-01 10:00:02"};
        QTest::newRow("in order, window at the end")
            << QList<QStringList>{start, {"2024-05-01 10:00:03"}, {"2024-05-01 10:00:04", "2024-05-01 10:00:05"}}
            << "2024-05-01 10:00:00"
            << "end";
        // The no-value line still has a valid time, so it lies inside the window and is selected
        // like any other sample.
        QTest::newRow("a point without value")
            << QList<QStringList>{start, {"2024-05-01 10:00:03=no value"}, {"2024-05-01 10:00:04"}}
            << "2024-05-01 10:00:01"
            << "end";
        QTest::newRow("a gap in time, narrow window")
            << QList<QStringList>{start, {"2024-05-01 12:00:00"}, {"2024-05-01 12:00:01"}} << "2024-05-01 10:00:02"
            << "2024-05-01 12:00:00";
        // Repeated times count as separate samples, so all three copies of 10:00:02 fall inside
        // the window.
        QTest::newRow("same times twice")
            << QList<QStringList>{start, {"2024-05-01 10:00:02", "2024-05-01 10:00:02"}, {"2024-05-01 10:00:03"}}
            << "2024-05-01 10:00:02"
            << "end";
        // A late point is added after later times, so the store stops being in time order. The one
        // before the window must stay out without breaking the run of samples that lie inside.
        QTest::newRow("a point before the window comes late")
            << QList<QStringList>{start, {"2024-05-01 10:00:03"}, {"2024-05-01 09:00:00"}, {"2024-05-01 10:00:04"}}
            << "2024-05-01 10:00:01"
            << "end";
        // Here the late point lies inside the window, so the selection jumps over 10:00:05's
        // neighbour and is no longer one run; isRun must then be false.
        QTest::newRow("a point inside the window comes late")
            << QList<QStringList>{start, {"2024-05-01 10:00:05"}, {"2024-05-01 10:00:01"}, {"2024-05-01 10:00:06"}}
            << "2024-05-01 10:00:01"
            << "2024-05-01 10:00:05";
        // The "soon later" line has no time, so it is never inside the window even though it sits
        // between selected lines.
        QTest::newRow("a text that is no time comes")
            << QList<QStringList>{start, {"2024-05-01 10:00:03"}, {"soon later"}, {"2024-05-01 10:00:04"}}
            << "2024-05-01 10:00:00"
            << "end";
        // The window holds only 10:00:01, and later reads add nothing inside, so the selection
        // stays that one sample.
        QTest::newRow("nothing new inside a window in the past")
            << QList<QStringList>{start, {"2024-05-01 10:00:03"}, {"2024-05-01 10:00:04"}} << "2024-05-01 10:00:01"
            << "2024-05-01 10:00:01";
    }
    void growingStoreSelectsWhatAFullReadSelects()
    {
        QFETCH(QList<QStringList>, reads);
        QFETCH(QString, from);
        QFETCH(QString, to);
        SelectedRange r;
        std::shared_ptr<const SampleStore> store;
        // The first read is taken with selectAll, and each later, longer store goes through
        // selectLonger before the range is applied again.
        for (qsizetype step = 0; step < reads.size(); ++step) {
            store = grownStore(store, reads[step]);
            if (step == 0)
                r.selectAll(store);
            else
                r.selectLonger(store);
            // "end" is replaced by the store's lastRealTime at this step, so the window widens as
            // reads arrive.
            const QString end = to == "end" ? store->lastRealTime() : to;
            r.RangeStart = from;
            r.RangeEnd = end;
            const QList<qsizetype> inside = insideOf(*store, from, end);
            // ApplyRange returns true exactly when some sample lies inside. Every row keeps at
            // least one sample inside at each step, which first() and last() below rely on.
            QCOMPARE(r.ApplyRange(), !inside.isEmpty());
            QCOMPARE(indicesOf(r), inside);
            QCOMPARE(r.FirstIndex(), inside.first());
            QCOMPARE(r.LastIndex(), inside.last());
            // isRun holds exactly when the selected indices are consecutive: indices 1, 2, 3 make
            // a run, but 1, 2, 4 do not.
            QCOMPARE(r.isRun(), inside.last() - inside.first() + 1 == inside.size());
            QCOMPARE(r.XLabel(0), store->TimeText(inside.first()));
        }
    }

    void noSampleKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("start after end") << "2024-05-01 10:00:20"
                                         << "2024-05-01 10:00:10";
        QTest::newRow("between two samples") << "2024-05-01 10:00:11"
                                             << "2024-05-01 10:00:19";
        QTest::newRow("not a time") << "2024-05-01 10:00"
                                    << "2024-05-01 10:00:20";
    }
    // A range that takes no sample makes ApplyRange return false and keep the earlier selection of
    // PV 2 and 3 with FirstIndex 1. RangeStart still keeps the text typed. "2024-05-01 10:00"
    // lacks seconds and so is not a time.
    void noSampleKeepsTheSelection()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        SelectedRange r;
        r.selectAll(storeOf({"2024-05-01 10:00:00", "2024-05-01 10:00:10", "2024-05-01 10:00:20"}));
        r.RangeStart = "2024-05-01 10:00:10";
        r.RangeEnd = "2024-05-01 10:00:20";
        QVERIFY(r.ApplyRange());
        r.RangeStart = from;
        r.RangeEnd = to;
        QVERIFY(!r.ApplyRange());
        QCOMPARE(r.RangeStart, from);
        QCOMPARE(pvs(r), (QList<double>{2, 3}));
        QCOMPARE(r.FirstIndex(), 1);
    }

    // Time labels show the clock part; a text with no time shows from its 12th character if it has
    // one, so "someday at noon" gives "noon". Elapsed labels are H:MM:SS from the first real time,
    // with 0 for the first sample. Hours run past 24, earlier times get a minus sign, and texts
    // with no time are kept as written.
    void labels_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("expected");
        const QStringList example{"2024-05-01 10:00:00", "2024-05-01 10:00:10", "2024-05-01 11:02:05"};
        QTest::newRow("date/time") << example << int(XLabelFormat::DateTime) << example;
        QTest::newRow("time") << example << int(XLabelFormat::Time) << QStringList{"10:00:00", "10:00:10", "11:02:05"};
        QTest::newRow("elapsed") << example << int(XLabelFormat::ElapsedTime) << QStringList{"0", "0:00:10", "1:02:05"};
        QTest::newRow("elapsed over midnight")
            << QStringList{"2024-05-01 23:59:50", "2024-05-02 00:00:00", "2024-05-02 00:00:20"}
            << int(XLabelFormat::ElapsedTime) << QStringList{"0", "0:00:10", "0:00:30"};
        QTest::newRow("elapsed 27 hours") << QStringList{"2024-05-01 00:00:00", "2024-05-02 03:03:09"}
                                          << int(XLabelFormat::ElapsedTime) << QStringList{"0", "27:03:09"};
        QTest::newRow("elapsed across a leap day") << QStringList{"2024-02-28 12:00:00", "2024-03-01 12:00:00"}
                                                   << int(XLabelFormat::ElapsedTime) << QStringList{"0", "48:00:00"};
        QTest::newRow("elapsed in a file out of order")
            << QStringList{"2024-05-01 10:00:10", "2024-05-01 10:00:00"} << int(XLabelFormat::ElapsedTime)
            << QStringList{"0", "-0:00:10"};
        QTest::newRow("time of midnight")
            << QStringList{"2024-05-02 00:00:00"} << int(XLabelFormat::Time) << QStringList{"00:00:00"};
        QTest::newRow("no time: from the 12th character, or as it is")
            << QStringList{"2024-05-01 10:00:00", "someday at noon", "later on"} << int(XLabelFormat::Time)
            << QStringList{"10:00:00", "noon", "later on"};
        QTest::newRow("no time: elapsed keeps the text")
            << QStringList{"2024-05-01 10:00:00", "later on", "2024-05-01 10:00:05"} << int(XLabelFormat::ElapsedTime)
            << QStringList{"0", "later on", "0:00:05"};
        QTest::newRow("no time first: elapsed counts from the first real time")
            << QStringList{"later on", "2024-05-01 10:00:00", "2024-05-01 10:00:05"} << int(XLabelFormat::ElapsedTime)
            << QStringList{"0", "0:00:00", "0:00:05"};
    }
    void labels()
    {
        QFETCH(QStringList, times);
        QFETCH(int, format);
        QFETCH(QStringList, expected);
        SelectedRange r;
        r.selectAll(storeOf(times));
        r.Relabel(XLabelFormat(format));
        QCOMPARE(labelsOf(r), expected);
        QByteArray bytes;
        // appendXLabel writes the same label as bytes, read back here as Latin-1 for the last
        // selected sample.
        r.appendXLabel(r.Count() - 1, bytes);
        QCOMPARE(QString::fromLatin1(bytes), expected.last());
    }

    // Elapsed labels count from the first selected sample, not from the typed RangeStart: 10:00:10
    // shows 0 and 10:00:25 shows 25 − 10 = 15 seconds. Counting from 10:00:05 would give 5 and 20
    // instead. Unlike selectAll, ApplyRange keeps the ElapsedTime format.
    void elapsedCountsFromTheRangeStart()
    {
        SelectedRange r;
        r.selectAll(storeOf({"2024-05-01 10:00:00", "2024-05-01 10:00:10", "2024-05-01 10:00:25"}));
        r.Relabel(XLabelFormat::ElapsedTime);
        r.RangeStart = "2024-05-01 10:00:05";
        r.RangeEnd = "2024-05-01 10:00:25";
        QVERIFY(r.ApplyRange());
        QCOMPARE(labelsOf(r), (QStringList{"0", "0:00:15"}));
        QCOMPARE(r.format(), XLabelFormat::ElapsedTime);
    }
};

QTEST_GUILESS_MAIN(tst_SelectedRange)
#include "tst_SelectedRange.moc"
