/*
 * Checks ParameterMap, which places parameter registers on a grid of rows and columns and stores
 * the values read in the four parameter blocks. cellOf and registerAt convert between a register
 * and its cell. StoreParameterBlock decodes a read reply into the registers that
 * RequestCode::parameterBlock lists for that block. beginMeter decides whether the values already
 * held survive a change of meter.
 */
#include "ReadReplies.h"
#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"

#include <QTest>

class tst_ParameterMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registerLayout_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        // For example, register 1 sits at column 2, row 2 and 510 at column 12, row 11, while 610
        // shares that row in column 14.
        QTest::newRow("NPV") << 1 << 2 << 2;
        QTest::newRow("ZONE") << 102 << 4 << 3;
        QTest::newRow("P-RS") << 510 << 12 << 11;
        QTest::newRow("ADR") << 515 << 12 << 16;
        QTest::newRow("RP.T") << 516 << 12 << 17;
        QTest::newRow("YEAR") << 520 << 12 << 21;
        QTest::newRow("SEC") << 525 << 12 << 26;
        QTest::newRow("INP") << 610 << 14 << 11;
        QTest::newRow("3.DB") << 337 << 8 << 38;
        QTest::newRow("last row") << 637 << 14 << 38;
        // A register with no cell comes back as column 0, row 0.
        QTest::newRow("past a group") << 638 << 0 << 0;
        QTest::newRow("past the table") << 700 << 0 << 0;
        QTest::newRow("negative") << -1 << 0 << 0;
    }
    void registerLayout()
    {
        QFETCH(int, reg);
        QFETCH(int, column);
        QFETCH(int, row);
        const ParameterMap::Cell c = ParameterMap::cellOf(reg);
        QCOMPARE(c.column, column);
        QCOMPARE(c.row, row);
        // For each case that has a cell, registerAt maps the cell back to the same register.
        if (c.valid())
            QCOMPARE(ParameterMap::registerAt(row, column), reg);
    }

    void everyBlockStoresItsRegistersInOrder()
    {
        ParameterMap map;
        for (int block = 1; block <= 4; ++block) {
            const QList<int>& regs = RequestCode::parameterBlock(block);
            QList<int> values;
            for (int r : regs)
                values << (r % 2 ? -r : r);
            QVERIFY(map.StoreParameterBlock(block, readReplyOf(hexFieldsOf(values), 2), 2));
            for (int i = 0; i < regs.size(); ++i) {
                QCOMPARE(map.number(regs[i]), std::optional<qint64>(values[i]));
                const ParameterMap::Cell c = ParameterMap::cellOf(regs[i]);
                // The same value must be reachable both by register number and by the cell that
                // cellOf gives for it.
                QCOMPARE(map.cell(c.row, c.column), std::optional<qint64>(values[i]));
            }
        }
        // The name columns and the program group are never written.
        for (int row = 1; row <= ParameterMap::kRows; ++row) {
            for (int g = 1; g <= ParameterMap::kGroups; ++g)
                QCOMPARE(map.cell(row, 2 * g - 1), std::nullopt);
            QCOMPARE(map.cell(row, 6), std::nullopt);
        }
        QCOMPARE(map.number(105), std::nullopt); // not in any block
        // A register that no block covers has no number, yet raw() reads it as 0.
        QCOMPARE(map.raw(105), qint64(0));
    }

    /// The number is decoded once, as the meter means it: only a leading "F" is negative, so a value
    /// kept in 16 signed or unsigned bits would be wrong at one end or the other.
    void blockValuesAreTheMetersNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("number");
        QTest::newRow("zero") << "0000" << qint64(0);
        QTest::newRow("7FFF") << "7FFF" << qint64(32767);
        QTest::newRow("8000 stays positive") << "8000" << qint64(32768);
        QTest::newRow("EFFF") << "EFFF" << qint64(61439);
        // F000 is 61440 less 65536, giving -4096, while EFFF has no leading F and stays 61439.
        QTest::newRow("F000") << "F000" << qint64(-4096);
        QTest::newRow("FE0C") << "FE0C" << qint64(-500);
        QTest::newRow("FFFF") << "FFFF" << qint64(-1);
        // Z and the lowercase a count as 0, which leaves 0010, or 16.
        QTest::newRow("a stray character counts 0") << "0a1Z" << qint64(16);
    }
    void blockValuesAreTheMetersNumbers()
    {
        QFETCH(QString, field);
        QFETCH(qint64, number);
        // The field stands at SV1 (block 2's second register), between two plain values.
        QStringList fields = hexFieldsOf(QList<int>(RequestCode::parameterBlock(2).size(), 7));
        fields[1] = field;
        ParameterMap map;
        QVERIFY(map.StoreParameterBlock(2, readReplyOf(fields), 0));
        QCOMPARE(map.number(301), std::optional<qint64>(number));
        // Both neighbours must still read 7, so the field at SV1 is decoded without disturbing the
        // fields beside it.
        QCOMPARE(map.number(300), std::optional<qint64>(7));
        QCOMPARE(map.number(302), std::optional<qint64>(7));
        // The text a reader makes of it is the decimal text the codec gives for the field.
        QCOMPARE(QString::number(*map.number(301)), mdlVZ3::DecodeValue(field));
    }

    void shortBlockStopsAtTheFirstMissingValue()
    {
        ParameterMap map;
        map.set(3, 77);
        // With only two fields, block 1 stores registers 1 and 2 and returns false, and register 3
        // keeps the 77 set before.
        QVERIFY(!map.StoreParameterBlock(1, readReplyOf({"0001", "0002"}), 0));
        QCOMPARE(map.number(1), std::optional<qint64>(1));
        QCOMPARE(map.number(2), std::optional<qint64>(2));
        QCOMPARE(map.number(3), std::optional<qint64>(77));
        // A block number 5 and an empty reply both return false.
        QVERIFY(!map.StoreParameterBlock(5, readReplyOf({"0001"}), 0));
        QVERIFY(!map.StoreParameterBlock(1, QByteArray(), 0));
    }

    void anotherMeterStartsFromNothing()
    {
        ParameterMap map;
        map.beginMeter(1);
        for (int block = 1; block <= 4; ++block)
            QVERIFY(map.StoreParameterBlock(
                block, readReplyOf(hexFieldsOf(QList<int>(RequestCode::parameterBlock(block).size(), 5))), 0));
        QVERIFY(map.holdsAllOf(1));
        map.beginMeter(1); // the same meter keeps what it has
        QCOMPARE(map.number(614), std::optional<qint64>(5));
        map.beginMeter(2);
        // Switching to meter 2 drops everything: neither meter counts as fully held, and the whole
        // map equals a fresh one started on meter 2.
        QVERIFY(!map.holdsAllOf(2) && !map.holdsAllOf(1));
        QCOMPARE(map.number(614), std::nullopt);
        QCOMPARE(map, [] {
            ParameterMap fresh;
            fresh.beginMeter(2);
            return fresh;
        }());
    }
};

QTEST_GUILESS_MAIN(tst_ParameterMap)
#include "tst_ParameterMap.moc"
