/*
 * Feeds byte texts through the parse helper from ParsedBytes.h and checks the sample store it
 * returns: which tab-separated lines become samples and what time text each keeps, how the SV, PV
 * and MV fields are read as numbers, the first and last times, the line-length limit and a file of
 * random bytes. A separate case checks that fieldNumber reads generated decimal texts to the same
 * bits as std::from_chars. Several cases parse the same bytes whole and again in small chunks, so
 * a line cut between chunks must give the same store as one read in a single piece.
 */
#include "viewer/DataFileParser.h"
#include "viewer/FieldNumber.h"
#include "viewer/ViewerTypes.h"
#include "ParsedBytes.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cstring>

// Each slot builds its own store from bytes held in memory, so the slots share no state and can
// run in any order.
class tst_DataFileParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The short cut for the data files' own number shape must read every value to the same bits as the
    // general conversion.
    void plainDecimalsReadExactly()
    {
        // A fixed seed makes every run generate the same 200000 texts, so the text printed with a
        // failure can be tried again.
        QRandomGenerator random(20261214);
        for (int i = 0; i < 200000; ++i) {
            // bounded(16) gives 0 to 15, so each text has 1 to 16 digits.
            const int digits = 1 + int(random.bounded(16));
            std::string text = random.bounded(2) ? "-" : "";
            // The point goes before the digit at index point, and only when 0 < point < digits.
            // With point 0 or point equal to digits the text is a whole number. For example,
            // digits 3 and point 1 give "d.dd".
            const int point = int(random.bounded(digits + 1));
            for (int d = 0; d < digits; ++d) {
                // The d > 0 test keeps a text from starting with a point. That form is checked
                // separately in values_data.
                if (d == point && d > 0)
                    text += '.';
                text += char('0' + random.bounded(10));
            }
            // Comparing the bytes rather than the doubles also checks the sign of zero. For "-0",
            // from_chars gives -0.0, and a plain == would also accept +0.0.
            double expected = 0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            const double read = fieldNumber(text);
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit, as from_chars reads it
            QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0, text.c_str());
        }
    }
    // Which lines are samples, and what their time text becomes.
    void acceptedLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("times");
        // kLine is shared test data. The other cases show that its time text is "2024-05-01
        // 10:00:00" and its values are 25, 24.8 and 12.5.
        QTest::newRow("CR LF") << kLine << QStringList{"2024-05-01 10:00:00"};
        QTest::newRow("LF") << QByteArray("2024-05-01\t10:00:00\t25\t24.8\t12.5\n")
                            << QStringList{"2024-05-01 10:00:00"};
        QTest::newRow("no line end at the end")
            << QByteArray("2024-05-01\t10:00:00\t25\t24.8\t12.5") << QStringList{"2024-05-01 10:00:00"};
        // The trailing TAB adds a sixth, empty field, so the line is dropped. Together with the
        // four-field and six-field rows, this shows a sample needs exactly five fields.
        QTest::newRow("trailing TAB") << QByteArray("2024-05-01\t10:00:00\t25\t24.8\t12.5\t\r\n") << QStringList{};
        QTest::newRow("four fields") << QByteArray("2024-05-01\t10:00:00\t25\t24.8\r\n") << QStringList{};
        QTest::newRow("six fields") << QByteArray("a\tb\tc\td\te\tf\r\n") << QStringList{};
        QTest::newRow("empty lines") << QByteArray("\r\n\n\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Leading blanks are stripped from the date and the time, which are then joined with one
        // space.
        QTest::newRow("blanks before date and time")
            << QByteArray("   2024-05-01\t  10:00:00\t25\t24.8\t12.5\r\n") << QStringList{"2024-05-01 10:00:00"};
        // Trailing blanks survive. "2024-05-01 " plus the joining space plus "10:00:00 " gives two
        // blanks in the middle and one at the end.
        QTest::newRow("trailing blanks kept")
            << QByteArray("2024-05-01 \t10:00:00 \t1\t2\t3\r\n") << QStringList{"2024-05-01  10:00:00 "};
        QTest::newRow("not a date kept as read")
            << QByteArray("yesterday\tnoon\t1\t2\t3\n") << QStringList{"yesterday noon"};
        QTest::newRow("impossible date kept")
            << QByteArray("2023-02-29\t10:00:00\t1\t2\t3\n") << QStringList{"2023-02-29 10:00:00"};
        // Both lines are dropped. The first has five empty fields; the second has values but an
        // empty date and an empty time.
        QTest::newRow("empty fields: neither date nor time")
            << QByteArray("\t\t\t\t\n\t\t1\t2\t3\r\n") << QStringList{};
        // Fields holding only blanks count as empty once the blanks are stripped, so this line is
        // dropped like an empty one.
        QTest::newRow("blanks for date and time") << QByteArray("  \t \t1\t2\t3\n") << QStringList{};
        // One empty field of the two is enough to keep the line, and the join still adds its
        // space.
        QTest::newRow("a time without a date") << QByteArray("\t10:00:00\t1\t2\t3\n") << QStringList{" 10:00:00"};
        QTest::newRow("a date without a time") << QByteArray("2024-05-01\t\t1\t2\t3\n") << QStringList{"2024-05-01 "};
        // Times past the day or not in the two-digit form are kept as read, not as times.
        QTest::newRow("times that are no time")
            << QByteArray("2024-05-01\t24:00:00\t1\t2\t3\n2024-05-01\t23:60:00\t1\t2\t3\n"
                          "2024-05-01\t23:59:60\t1\t2\t3\n2024-05-01\t9:00:00\t1\t2\t3\n"
                          "2024-05-01\t09-00-00\t1\t2\t3\n2024-05-01\t0x:00:00\t1\t2\t3\n"
                          "2024-05-01\t23:59:59\t1\t2\t3\n2024-05-01\t00:00:00\t1\t2\t3\n")
            << QStringList{"2024-05-01 24:00:00", "2024-05-01 23:60:00", "2024-05-01 23:59:60", "2024-05-01 9:00:00",
                           "2024-05-01 09-00-00", "2024-05-01 0x:00:00", "2024-05-01 23:59:59", "2024-05-01 00:00:00"};
        // The junk line between two good lines is skipped without affecting its neighbours.
        QTest::newRow("mixed") << (kLine + "junk\r\n" + QByteArray("2024-05-01\t10:00:01\t1\t2\t3\n"))
                               << QStringList{"2024-05-01 10:00:00", "2024-05-01 10:00:01"};
    }
    void acceptedLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, times);
        // Whole, and cut at every byte: a line split between chunks reads the same.
        for (int chunk : {0, 1, 7}) {
            // Chunk 0 parses the bytes whole. Chunks of 1 and 7 bytes split most lines, and every
            // CR LF pair, across reads.
            const auto store = parse(bytes, chunk);
            QStringList got;
            for (qsizetype i = 0; i < store->SampleCount(); ++i)
                got << store->TimeText(i);
            QCOMPARE(got, times);
        }
    }

    // The number rule on the value fields.
    void values_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QByteArray("24.8") << 24.8;
        QTest::newRow("negative") << QByteArray("-0.05") << -0.05;
        QTest::newRow("leading blanks") << QByteArray("  7.5") << 7.5;
        // Blanks inside the digits are skipped, so "1 2.5" reads as 12.5.
        QTest::newRow("blank inside") << QByteArray("1 2.5") << 12.5;
        // Reading stops at the first character that cannot continue the number, and the digits
        // before it are kept.
        QTest::newRow("comma stops") << QByteArray("25,3") << 25.0;
        QTest::newRow("not a number") << QByteArray("abc") << 0.0;
        QTest::newRow("empty") << QByteArray("") << 0.0;
        QTest::newRow("plus sign") << QByteArray("+3") << 3.0;
        QTest::newRow("second point stops") << QByteArray("1.2.3") << 1.2;
        QTest::newRow("exponent") << QByteArray("2.5E+2") << 250.0;
        // An E with no digits after it is ignored, and the mantissa stands.
        QTest::newRow("exponent without digits") << QByteArray("4E") << 4.0;
        // This text and the next read as NoValue rather than as a number; the next row writes the
        // same magnitude in another form.
        QTest::newRow("no value mark") << QByteArray("1E+308") << NoValue;
        QTest::newRow("no value mark written long") << QByteArray("10E307") << NoValue;
        // One power of ten lower is read as an ordinary number.
        QTest::newRow("1E+307 kept") << QByteArray("1E+307") << 1e307;
        // Words that other readers accept as infinity or NaN are not numbers here and read as 0.
        QTest::newRow("inf is not a number") << QByteArray("inf") << 0.0;
        QTest::newRow("-inf is not a number") << QByteArray("-inf") << 0.0;
        QTest::newRow("nan is not a number") << QByteArray("nan") << 0.0;
        QTest::newRow("trailing blank") << QByteArray("12 ") << 12.0;
        QTest::newRow("point first") << QByteArray(".5") << 0.5;
    }
    void values()
    {
        QFETCH(QByteArray, field);
        QFETCH(double, value);
        // The field in each of the three value places.
        const auto store = parse("2024-05-01\t10:00:00\t" + field + "\t" + field + "\t" + field + "\r\n");
        QCOMPARE(store->SampleCount(), 1);
        QCOMPARE(store->SV()[0], value);
        QCOMPARE(store->PV()[0], value);
        QCOMPARE(store->MV()[0], value);
    }

    // The third, fourth and fifth fields go to SV, PV and MV in that order, as kLine's 25, 24.8
    // and 12.5 show.
    void fieldOrderIsSvPvMv()
    {
        const auto store = parse(kLine);
        QCOMPARE(store->SV()[0], 25.0);
        QCOMPARE(store->PV()[0], 24.8);
        QCOMPARE(store->MV()[0], 12.5);
    }

    void firstAndLastTime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        const QByteArray a = "2024-05-01\t10:00:00\t1\t2\t3\r\n";
        const QByteArray b = "2024-05-01\t11:00:00\t1\t2\t3\r\n";
        const QByteArray c = "2024-05-02\t09:00:00\t1\t2\t3\r\n";
        QTest::newRow("in order") << (a + b + c) << "2024-05-01 10:00:00"
                                  << "2024-05-02 09:00:00";
        // The first and last times are the smallest and largest time texts, not those of the first
        // and last lines.
        QTest::newRow("out of order") << (b + c + a) << "2024-05-01 10:00:00"
                                      << "2024-05-02 09:00:00";
        // With no sample, both times are empty strings.
        QTest::newRow("none") << QByteArray("x\r\n") << ""
                              << "";
        // Texts that are not dates still take part in plain character order.
        QTest::newRow("odd texts sort too") << (a + "zz\tq\t1\t2\t3\n" + "0\t0\t1\t2\t3\n" + b) << "0 0"
                                            << "zz q";
    }
    void firstAndLastTime()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto store = parse(bytes);
        QCOMPARE(store->FirstTime(), first);
        QCOMPARE(store->LastTime(), last);
    }

    // A data line is short; a line longer than the limit is skipped whatever its fields, and a line
    // split between chunks is judged by its whole length.
    void longLine()
    {
        // head is 24 bytes and ends where the fifth field, MV, begins.
        const QByteArray head = "2024-05-01\t10:00:01\t1\t2\t";
        const qsizetype limit = DataFileParser::kMaxLineBytes;
        // atLimit is head, then limit - 25 sevens, then CR: exactly kMaxLineBytes bytes before the
        // LF. over is one seven longer.
        const QByteArray atLimit = head + QByteArray(limit - head.size() - 1, '7') + "\r";
        const QByteArray over = head + QByteArray(limit - head.size(), '7') + "\r";
        // Chunks of 1000 and 3 bytes cut the long line, so the limit must be applied to the whole
        // line across chunks.
        for (int chunk : {0, 1000, 3}) {
            const auto kept = parse(kLine + atLimit + "\n" + kLine, chunk);
            QCOMPARE(kept->SampleCount(), 3);
            QCOMPARE(kept->TimeText(1), QString("2024-05-01 10:00:01"));
            // The MV field is a long run of sevens, so it is read as a very large value; only that
            // it is large is checked.
            QVERIFY(kept->MV()[1] > 1e300);
            QCOMPARE(parse(kLine + over + "\n" + kLine, chunk)->SampleCount(), 2);
            // Without its CR, the line at the end of the file is limit - 1 bytes long with no line
            // end, and it is still kept.
            QCOMPARE(parse(kLine + atLimit.chopped(1), chunk)->SampleCount(), 2); // at the end of the file
            // Dropping the CR and adding a seven keeps the length at limit + 1, so the
            // unterminated last line is skipped.
            QCOMPARE(parse(kLine + over.chopped(1) + "7", chunk)->SampleCount(), 1);
        }
    }

    void binaryFile()
    {
        // One MiB of bytes from the global generator is different on every run. The case checks
        // that the parser completes and that no accepted line reads back a null time.
        QByteArray bytes(1 << 20, '\0');
        auto* rng = QRandomGenerator::global();
        for (char& c : bytes)
            c = char(rng->bounded(256));
        const auto store = parse(bytes, 4096);
        // Whatever was accepted reads back as five fields would.
        for (qsizetype i = 0; i < store->SampleCount(); ++i)
            QVERIFY(!store->TimeText(i).isNull());
    }
};

// The parser needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_DataFileParser)
#include "tst_DataFileParser.moc"
