/*
 * Tests the number-reading helpers under a comma-decimal default locale. leadingNumber reads an
 * optional sign and digits with at most one point, after leading blanks, and stops at the first
 * other character. It gives 0 when no digit comes first. viewerNumber also skips blanks, tabs and
 * line breaks between characters and reads an exponent. roundHalfEven rounds ties to the even
 * neighbour, clamps to the int range and maps NaN to 0. Oversized text clamps instead of
 * overflowing.
 */
#include "shared/NumberText.h"

#include <QLocale>
#include <QTest>
#include <limits>

class tst_NumberText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A comma-decimal locale must not change how numbers are read.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "1234" << 1234.0;
        QTest::newRow("negative") << "-1999" << -1999.0;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("leading blanks") << "   12.5" << 12.5;
        QTest::newRow("leading tab") << "\t3" << 3.0;
        QTest::newRow("point whatever the locale") << "25.75" << 25.75;
        QTest::newRow("comma stops") << "25,3" << 25.0;
        QTest::newRow("trailing text") << "42abc" << 42.0;
        // Reading stops at the second point, leaving 1.2.
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("inner blank stops") << "1 2" << 1.0;
        // leadingNumber does not read an exponent, so "1E3" gives 1 where viewerNumber would give
        // 1000.
        QTest::newRow("exponent not read") << "1E3" << 1.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(NumberText::leadingNumber(text), expected);
    }

    void viewerNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("value") << "24.8" << 24.8;
        // Inner blanks are dropped before reading, so "1 2.5" reads as 12.5.
        QTest::newRow("inner blank skipped") << "1 2.5" << 12.5;
        QTest::newRow("tabs and line feeds skipped") << "\t1\n2\r" << 12.0;
        QTest::newRow("exponent") << "1E+308" << 1e308;
        QTest::newRow("lower exponent") << "2.5e-3" << 2.5e-3;
        // An E with no digits after it is ignored, and the mantissa 7 stands.
        QTest::newRow("exponent without digits") << "7E" << 7.0;
        QTest::newRow("comma stops") << "25,3" << 25.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        // The blank after the sign is skipped too, giving -5.
        QTest::newRow("sign then blank") << "- 5" << -5.0;
    }
    void viewerNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(NumberText::viewerNumber(text), expected);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("0.5") << 0.5 << 0;
        // Ties go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2, and negatives mirror them.
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("-2.5") << -2.5 << -2;
        // Values off the tie round normally: 2.4999 goes down and 2.5001 goes up.
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
        QTest::newRow("-2.6") << -2.6 << -3;
        // Results beyond the int range clamp to its limits instead of overflowing.
        QTest::newRow("huge saturates") << 1e300 << std::numeric_limits<int>::max();
        QTest::newRow("tiny saturates") << -1e300 << std::numeric_limits<int>::min();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(NumberText::roundHalfEven(value), expected);
    }

    void wholeNumberOfHugeText()
    {
        // A settings line of a million digits must neither crash nor overflow.
        QCOMPARE(NumberText::wholeNumber(QString(1'000'000, u'9')), std::numeric_limits<int>::max());
        // An exponent far beyond the double range yields infinity.
        QCOMPARE(NumberText::viewerNumber(QStringLiteral("1E99999999999")), std::numeric_limits<double>::infinity());
    }
};

QTEST_GUILESS_MAIN(tst_NumberText)
#include "tst_NumberText.moc"
