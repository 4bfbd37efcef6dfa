/*
 * Tests how a meter's input type, unit and decimal point setting choose its number of decimals,
 * and how a raw reading is turned into text with that many decimals. The texts are checked under a
 * French default locale, so the formatting must not follow the default locale's separators.
 */
#include "protocol/MeterDecimals.h"

#include <QLocale>
#include <QTest>

using namespace mdlVZ3;

class tst_MeterDecimals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // French uses a comma as decimal separator, so a "." in the expected texts shows the default
    // locale is not used.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void decimalPlaces_data()
    {
        QTest::addColumn<int>("inp");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("dpp");
        QTest::addColumn<int>("d");
        // With unit 0 these inputs always show one decimal, whatever the decimal point setting (3
        // here).
        for (int inp : {2, 3, 4, 5, 9, 11, 20, 21})
            QTest::addRow("celsius one decimal inp %d", inp) << inp << 0 << 3 << 1;
        for (int inp : {0, 1, 6, 7, 8, 10, 12, 19, 22, 29, -5})
            QTest::addRow("celsius whole inp %d", inp) << inp << 0 << 3 << 0;
        // Fahrenheit on input 3 shows no decimal, though input 3 shows one in Celsius.
        QTest::newRow("fahrenheit inp 3") << 3 << 1 << 2 << 0;
        QTest::newRow("fahrenheit inp 20") << 20 << 1 << 0 << 1;
        QTest::newRow("odd unit inp 20") << 20 << 2 << 0 << 1;
        // Inputs 30 and 31 take the decimal point setting as the count, whatever the unit.
        QTest::newRow("voltage takes dpp") << 30 << 0 << 2 << 2;
        QTest::newRow("millivolt takes dpp") << 31 << 1 << 3 << 3;
        QTest::newRow("dpp zero") << 40 << 0 << 0 << 0;
    }
    void decimalPlaces()
    {
        QFETCH(int, inp);
        QFETCH(int, unit);
        QFETCH(int, dpp);
        QFETCH(int, d);
        QCOMPARE(DecimalPlaces(inp, unit, dpp), d);
    }

    void valueFormat()
    {
        // A negative count gives the same format as no decimals.
        QCOMPARE(ValueFormat(-1), QStringLiteral("0"));
        QCOMPARE(ValueFormat(0), QStringLiteral("0"));
        QCOMPARE(ValueFormat(1), QStringLiteral("0.0"));
        QCOMPARE(ValueFormat(3), QStringLiteral("0.000"));
    }

    void scaledText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("text");
        QTest::newRow("123.4") << 1234.0 << 1 << "123.4";
        QTest::newRow("whole") << 1234.0 << 0 << "1234";
        // The raw value is divided by 10 to the power of d: -150 with 2 decimals is -1.50.
        QTest::newRow("-1.50") << -150.0 << 2 << "-1.50";
        QTest::newRow("0.005") << 5.0 << 3 << "0.005";
        QTest::newRow("zero one decimal") << 0.0 << 1 << "0.0";
        QTest::newRow("-0.5") << -5.0 << 1 << "-0.5";
        QTest::newRow("mv 100.0") << 1000.0 << 1 << "100.0";
        // No group separator appears, even for five whole digits.
        QTest::newRow("no thousands separator") << 1234567.0 << 2 << "12345.67";
        QTest::newRow("negative d is whole") << 12.0 << -3 << "12";
        // The count is capped at 15 decimals, so an absurd count still ends at the 15th place.
        QTest::newRow("absurd d is bounded") << 1.0 << 65535 << "0.000000000000001";
    }
    void scaledText()
    {
        QFETCH(double, value);
        QFETCH(int, d);
        QFETCH(QString, text);
        QCOMPARE(scaledValueText(value, d), text);
    }
};

QTEST_GUILESS_MAIN(tst_MeterDecimals)
#include "tst_MeterDecimals.moc"
