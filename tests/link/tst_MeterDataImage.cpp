#include "protocol/FrameCodec.h"
#include "link/MonitoringTable.h"
#include "link/ParameterMap.h"
#include "protocol/RequestCode.h"

#include <QTest>

namespace {

/// A read reply carrying hex values for each register, with a correct checksum when asked.
QByteArray readReply(const QStringList& hexValues, int checksumLength = 0)
{
    QByteArray f(1, mdlVZ3::STX);
    f += "01DRR,OK";
    for (const QString& v : hexValues)
        f += ',' + v.toLatin1();
    if (checksumLength > 0)
        f += "00";
    f += "\r\n";
    if (checksumLength > 0)
        mdlVZ3::AppendChecksum(f);
    return f;
}

QStringList hexOf(const QList<int>& values)
{
    QStringList r;
    for (int v : values)
        r << mdlVZ3::EncodeValue(mdlVZ3::RegisterValue::of(v).value());
    return r;
}

} // namespace

class tst_MeterDataImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monitoringReplyFillsItsRowAroundTheStateColumn()
    {
        MonitoringTable t;
        t.addRow(1);
        t.addRow(5);
        QList<int> values;
        for (int k = 1; k <= 19; ++k)
            values << k * 10;
        values[3] = -1;    // NPV "FFFF"
        values[4] = 32768; // NSV "8000"
        for (int c : {0, 2}) {
            QVERIFY(t.StoreMonitoringReply(1, readReply(hexOf(values), c), c));
            QCOMPARE(t.cell(2, MonitoringTable::ColAddress), QStringLiteral("5"));
            QCOMPARE(t.cell(2, MonitoringTable::ColInp), QStringLiteral("10"));
            QCOMPARE(t.cell(2, MonitoringTable::ColNpv), QStringLiteral("-1"));
            QCOMPARE(t.cell(2, MonitoringTable::ColNsv), QStringLiteral("32768"));
            QCOMPARE(t.cell(2, MonitoringTable::ColModsts), QStringLiteral("120"));
            QCOMPARE(t.cell(2, MonitoringTable::ColComsts), QStringLiteral("OK"));
            QCOMPARE(t.cell(2, MonitoringTable::ColSvno), QStringLiteral("130"));
            QCOMPARE(t.cell(2, MonitoringTable::ColSpd), QStringLiteral("190"));
            QCOMPARE(t.cell(1, MonitoringTable::ColNpv), QString()); // the other meter untouched
        }
    }

    void okEvenWithMeterErrorBits()
    {
        MonitoringTable t;
        t.addRow(3);
        QList<int> values(19, 0);
        values[10] = 0x10F; // ERRSTS
        QVERIFY(t.StoreMonitoringReply(0, readReply(hexOf(values)), 0));
        QCOMPARE(t.cell(1, MonitoringTable::ColErrsts), QStringLiteral("271"));
        QCOMPARE(t.cell(1, MonitoringTable::ColComsts), QStringLiteral("OK"));
    }

    void shortReplyStoresWhatCameAndKeepsTheRest()
    {
        MonitoringTable t;
        t.addRow(1);
        for (int col = 1; col < MonitoringTable::kColumns; ++col)
            t.setCell(1, col, QStringLiteral("777"));
        t.setExchangeState(1, QStringLiteral("NG"));
        QVERIFY(!t.StoreMonitoringReply(0, readReply({"0003", "0000", "0001"}, 2), 2));
        QCOMPARE(t.cell(1, MonitoringTable::ColInp), QStringLiteral("3"));
        QCOMPARE(t.cell(1, MonitoringTable::ColDpp), QStringLiteral("1"));
        QCOMPARE(t.cell(1, MonitoringTable::ColNpv), QStringLiteral("777"));
        QCOMPARE(t.cell(1, MonitoringTable::ColComsts), QStringLiteral("NG"));
    }

    void outsideTheTableIsEmptyAndIgnored()
    {
        MonitoringTable t;
        QVERIFY(!t.StoreMonitoringReply(0, readReply(QStringList(19, "0001")), 0));
        t.addRow(1);
        t.setCell(2, 1, QStringLiteral("x"));
        t.setCell(1, 21, QStringLiteral("x"));
        QCOMPARE(t.cell(0, 0), QString());
        QCOMPARE(t.cell(2, 1), QString());
        QCOMPARE(t.cell(1, -1), QString());
    }

    void registerLayout_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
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
    }

    void everyBlockStoresItsRegistersInOrder()
    {
        ParameterMap map;
        for (int block = 1; block <= 4; ++block) {
            const QList<int>& regs = RequestCode::parameterBlock(block);
            QList<int> values;
            for (int r : regs)
                values << (r % 2 ? -r : r);
            QVERIFY(map.StoreParameterBlock(block, readReply(hexOf(values), 2), 2));
            for (int i = 0; i < regs.size(); ++i) {
                QCOMPARE(map.value(regs[i]), QString::number(values[i]));
                QCOMPARE(map.number(regs[i]), std::optional<int>(values[i]));
            }
        }
        // The name columns and the program group are never written.
        for (int row = 1; row <= ParameterMap::kRows; ++row) {
            for (int g = 1; g <= ParameterMap::kGroups; ++g)
                QCOMPARE(map.cell(row, 2 * g - 1), QString());
            QCOMPARE(map.cell(row, 6), QString());
        }
        QCOMPARE(map.value(105), QString()); // not in any block
        QCOMPARE(map.number(105), std::nullopt);
    }

    void shortBlockStopsAtTheFirstMissingValue()
    {
        ParameterMap map;
        map.setValue(3, QStringLiteral("77"));
        QVERIFY(!map.StoreParameterBlock(1, readReply({"0001", "0002"}), 0));
        QCOMPARE(map.value(1), QStringLiteral("1"));
        QCOMPARE(map.value(2), QStringLiteral("2"));
        QCOMPARE(map.value(3), QStringLiteral("77"));
        QVERIFY(!map.StoreParameterBlock(5, readReply({"0001"}), 0));
        QVERIFY(!map.StoreParameterBlock(1, QByteArray(), 0));
    }
};

QTEST_GUILESS_MAIN(tst_MeterDataImage)
#include "tst_MeterDataImage.moc"
