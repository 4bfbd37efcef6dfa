/*
 * Tests how MonitoringTable stores a monitoring read reply in the row of the meter it came from.
 * Replies of up to 19 hexadecimal values are built with readReplyOf and hexFieldsOf and passed to
 * StoreMonitoringReply with a 0-based row index and a checksum length. The tests check which
 * column each value lands in, and that the table itself sets the communication state column. They
 * also check that a short reply changes only the columns it reached, and that rows or columns
 * outside the table are ignored.
 */
#include "ReadReplies.h"
#include "link/MonitoringTable.h"

#include <QTest>

class tst_MeterDataImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monitoringReplyFillsItsRowAroundTheStateColumn()
    {
        MonitoringTable t;
        t.addRow(1);
        t.addRow(5);
        QList<int> values;
        // Values 10, 20 … 190 make each column show which of the 19 positions it came from.
        for (int k = 1; k <= 19; ++k)
            values << k * 10;
        values[3] = -1;    // NPV "FFFF"
        values[4] = 32768; // NSV "8000"
        // Runs once without a checksum and once with two checksum characters; the same values must
        // land either way.
        for (int c : {0, 2}) {
            // Index 1 is the second meter, address 5. Table rows count from 1, so its values show
            // in row 2.
            QVERIFY(t.StoreMonitoringReply(1, readReplyOf(hexFieldsOf(values), c), c));
            QCOMPARE(t.cell(2, MonitoringTable::ColAddress), QStringLiteral("5"));
            QCOMPARE(t.cell(2, MonitoringTable::ColInp), QStringLiteral("10"));
            QCOMPARE(t.cell(2, MonitoringTable::ColNpv), QStringLiteral("-1"));
            QCOMPARE(t.cell(2, MonitoringTable::ColNsv), QStringLiteral("32768"));
            // The state column is skipped when values are laid out: the 12th value, 120, goes to
            // ColModsts, and the 13th, 130, to ColSvno after the state column.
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
        // 0x10F is 271. Error bits inside the reply do not turn the exchange state to NG.
        values[10] = 0x10F; // ERRSTS
        QVERIFY(t.StoreMonitoringReply(0, readReplyOf(hexFieldsOf(values)), 0));
        QCOMPARE(t.cell(1, MonitoringTable::ColErrsts), QStringLiteral("271"));
        QCOMPARE(t.cell(1, MonitoringTable::ColComsts), QStringLiteral("OK"));
    }

    void shortReplyStoresWhatCameAndKeepsTheRest()
    {
        MonitoringTable t;
        t.addRow(1);
        // Every data column is prefilled with 777 and the state with NG, so cells the reply did
        // not reach can be told apart.
        for (int col = 1; col < MonitoringTable::kColumns; ++col)
            t.setCell(1, col, QStringLiteral("777"));
        t.setExchangeState(1, QStringLiteral("NG"));
        // The three values fill ColInp, the next column and ColDpp. Later columns and the NG state
        // stay as they were, and the store returns false.
        QVERIFY(!t.StoreMonitoringReply(0, readReplyOf({"0003", "0000", "0001"}, 2), 2));
        QCOMPARE(t.cell(1, MonitoringTable::ColInp), QStringLiteral("3"));
        QCOMPARE(t.cell(1, MonitoringTable::ColDpp), QStringLiteral("1"));
        QCOMPARE(t.cell(1, MonitoringTable::ColNpv), QStringLiteral("777"));
        QCOMPARE(t.cell(1, MonitoringTable::ColComsts), QStringLiteral("NG"));
    }

    void outsideTheTableIsEmptyAndIgnored()
    {
        MonitoringTable t;
        // Storing into an empty table fails. setCell and cell ignore row 0, rows past the end,
        // negative columns and column 21.
        QVERIFY(!t.StoreMonitoringReply(0, readReplyOf(QStringList(19, "0001")), 0));
        t.addRow(1);
        t.setCell(2, 1, QStringLiteral("x"));
        t.setCell(1, 21, QStringLiteral("x"));
        QCOMPARE(t.cell(0, 0), QString());
        QCOMPARE(t.cell(2, 1), QString());
        QCOMPARE(t.cell(1, -1), QString());
    }
};

QTEST_GUILESS_MAIN(tst_MeterDataImage)
#include "tst_MeterDataImage.moc"
