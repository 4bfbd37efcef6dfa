/*
 * Checks ValueText::general, which writes a double with up to fifteen significant digits in the
 * manner of printf's %.15g, using an upper-case exponent and a chosen decimal point. A table of
 * edge cases pins down rounding, the switch to exponent form and the special values. A random run
 * then compares the result with snprintf itself over many magnitudes.
 */
#include "viewer/export/ValueText.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <limits>

class tst_ValueText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void general_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal") << 25.3 << "."
                                 << "25.3";
        QTest::newRow("whole") << 100.0 << "."
                               << "100";
        QTest::newRow("negative fraction") << -0.5 << "."
                                           << "-0.5";
        QTest::newRow("zero") << 0.0 << "."
                              << "0";
        // Negative zero is written as 0, without the minus sign printf would give.
        QTest::newRow("negative zero") << -0.0 << "."
                                       << "0";
        // 0.1 + 0.2 is 0.30000000000000004 as a double; fifteen significant digits round the tail
        // away.
        QTest::newRow("binary noise rounded away") << 0.1 + 0.2 << "."
                                                   << "0.3";
        QTest::newRow("15 digits") << 1.0 / 3 << "."
                                   << "0.333333333333333";
        QTest::newRow("15th digit rounds up") << 2.0 / 3 << "."
                                              << "0.666666666666667";
        // Exponent form begins when the decimal exponent reaches fifteen: fifteen nines still fit,
        // 1e15 does not, and 999999999999999.9 rounded to fifteen digits becomes 1e15 as well.
        QTest::newRow("largest plain") << 999999999999999.0 << "."
                                       << "999999999999999";
        QTest::newRow("1E+15") << 1e15 << "."
                               << "1E+15";
        QTest::newRow("rounding reaches 1E+15") << 999999999999999.9 << "."
                                                << "1E+15";
        // Sixteen digits are rounded to fifteen, so the final 56 becomes 6.
        QTest::newRow("long mantissa") << 1234567890123456.0 << "."
                                       << "1.23456789012346E+15";
        QTest::newRow("NoValue") << 1e108 << "."
                                 << "1E+108";
        QTest::newRow("smallest plain") << 0.0001 << "."
                                        << "0.0001";
        // At the small end an exponent of -4 stays plain and -5 goes to exponent form, always with
        // at least two exponent digits.
        QTest::newRow("small exponent") << 0.00001 << "."
                                        << "1E-05";
        QTest::newRow("negative small") << -1.5e-7 << "."
                                        << "-1.5E-07";
        QTest::newRow("three-digit exponent") << 2.5e-300 << "."
                                              << "2.5E-300";
        QTest::newRow("locale comma") << 24.8 << ","
                                      << "24,8";
        // The chosen point replaces the dot in exponent form as well.
        QTest::newRow("comma in exponent form") << 1.25e20 << ","
                                                << "1,25E+20";
        // Infinities come out in lower case, although the exponent letter is upper case.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "."
                                  << "inf";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "."
                                        << "-inf";
    }
    void general()
    {
        QFETCH(double, value);
        QFETCH(QString, point);
        QFETCH(QString, expected);
        QCOMPARE(ValueText::general(value, point[0]), expected);
    }

    // The C library's %.15g is the same conversion written differently (lower-case exponent); over
    // many magnitudes and digit counts the two must agree.
    void agreesWithPrintf()
    {
        auto* random = QRandomGenerator::global();
        char expected[64];
        for (int i = 0; i < 60000; ++i) {
            // bounded excludes its upper end: from 1 to 17 digits, and a mantissa from 1 up to one
            // less than ten to that power.
            const int digits = random->bounded(1, 18);
            const double mantissa = double(random->bounded(quint64(1), quint64(std::pow(10.0, digits))));
            // Every third value as a data file holds them: a few decimals, read from text.
            double value = i % 3 == 0
                ? std::strtod(
                    qPrintable(QStringLiteral("%1e-%2").arg(quint64(mantissa) % 1000000000).arg(random->bounded(0, 8))),
                    nullptr)
                : mantissa * std::pow(10.0, random->bounded(-25, 25));
            if (random->bounded(2))
                value = -value;
            // The one-argument call is compared with printf's text after only the exponent letter
            // is changed.
            std::snprintf(expected, sizeof expected, "%.15g", value);
            QString want = QString::fromLatin1(expected);
            want.replace(u'e', u'E');
            QVERIFY2(ValueText::general(value) == want,
                     qPrintable(QStringLiteral("%1 gave %2").arg(want, ValueText::general(value))));
        }
    }
};

QTEST_GUILESS_MAIN(tst_ValueText)
#include "tst_ValueText.moc"
