#include "protocol/WireTime.h"

#include <QTest>

/// Wire times and reply time-outs: a slow line or a wide character must leave a meter as long to
/// answer as a fast line does.
class tst_WireTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timesFollowTheLine_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bits");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("ms");
        QTest::addColumn<int>("wholeMs");
        QTest::newRow("9600 8N1, one byte") << 9600 << 10 << qint64(1) << 10.0 / 9.6 << 2;
        QTest::newRow("9600 8N1, 96 bytes") << 9600 << 10 << qint64(96) << 100.0 << 100;
        QTest::newRow("1200 7E2, 12 bytes") << 1200 << 11 << qint64(12) << 110.0 << 110;
        QTest::newRow("115200, no bytes is still 1 ms") << 115200 << 10 << qint64(0) << 0.0 << 1;
    }
    void timesFollowTheLine()
    {
        QFETCH(int, baud);
        QFETCH(int, bits);
        QFETCH(qint64, bytes);
        QFETCH(double, ms);
        QFETCH(int, wholeMs);
        const WireTime::Line line{baud, bits};
        QCOMPARE(WireTime::ms(bytes, line), ms);
        QCOMPARE(WireTime::wholeMs(bytes, line), wholeMs);
    }

    void replyTimeoutIsTheAnswerTimePlusBothWireTimes()
    {
        // A 23-byte request and its 106-byte answer at 9600 baud: 129 characters of 10 bits, 134.4 ms.
        QCOMPARE(WireTime::replyTimeoutMs({9600, 10}, 23, 106), 500 + 135);
        QCOMPARE(WireTime::replyTimeoutMs({600, 11}, 23, 106), 500 + 2365);
        QCOMPARE(WireTime::replyTimeoutMs({}, 0, 0), WireTime::kAnswerMs);
    }
};

QTEST_GUILESS_MAIN(tst_WireTime)
#include "tst_WireTime.moc"
