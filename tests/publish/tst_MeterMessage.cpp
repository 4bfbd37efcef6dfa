/*
 * Tests MeterMessage, which turns one monitored meter's row into a JSON message for the broker,
 * and forAllMeters, which builds one topic and message per meter. The fixture Plant fills the
 * roster, the meter data and the monitoring table the same way a poll would, and the tests read
 * the JSON back to compare fields. Values must match the data file's line at the same instant. A
 * failed or not yet read meter must publish null values. Time stamps must carry their UTC offset.
 */
#include "PublishFixtures.h"
#include "logging/DataFile.h"
#include "publish/MeterMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

namespace {

// A fixed instant at +02:00, so the offset shows in the time text.
const QDateTime kAt(QDate(2024, 5, 1), QTime(13, 5, 9), QTimeZone(2 * 3600));

// On bad JSON this warns with the text and returns an empty object, so the following comparisons
// fail instead of crashing.
QJsonObject parsed(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s (%s)", json.constData(), qPrintable(error.errorString()));
    return doc.object();
}

} // namespace

class tst_MeterMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /// The values are those of a data line written at the same instant, with the meter's decimals kept.
    void valuesAsTheDataLineHasThem_data()
    {
        QTest::addColumn<QByteArray>("inp");
        QTest::addColumn<QByteArray>("dpp");
        QTest::addColumn<QByteArray>("npv");
        QTest::addColumn<QByteArray>("mvout");
        QTest::addColumn<QByteArray>("fields");
        // The defaults of addMeter give SV 2500; input 3 in Celsius shows one decimal, so 2500
        // becomes 250.0 and 2487 becomes 248.7.
        QTest::newRow("one decimal") << QByteArray("3") << QByteArray("0") << QByteArray("2487") << QByteArray("355")
                                     << QByteArray(R"("sv":250.0,"pv":248.7,"mv":35.5)");
        // Input 7 shows no decimals for SV and PV, while MV keeps one decimal: 0 becomes 0.0.
        QTest::newRow("no decimals") << QByteArray("7") << QByteArray("0") << QByteArray("2487") << QByteArray("0")
                                     << QByteArray(R"("sv":2500,"pv":2487,"mv":0.0)");
        QTest::newRow("volts, two decimals, negative")
            << QByteArray("30") << QByteArray("2") << QByteArray("-5") << QByteArray("-12")
            << QByteArray(R"("sv":25.00,"pv":-0.05,"mv":-1.2)");
    }
    void valuesAsTheDataLineHasThem()
    {
        QFETCH(QByteArray, inp);
        QFETCH(QByteArray, dpp);
        QFETCH(QByteArray, npv);
        QFETCH(QByteArray, mvout);
        QFETCH(QByteArray, fields);
        Plant p;
        const int row = p.addMeter(7, QStringLiteral("Oven 3"));
        p.set(row, MonitoringTable::ColInp, inp.constData());
        p.set(row, MonitoringTable::ColDpp, dpp.constData());
        p.set(row, MonitoringTable::ColNpv, npv.constData());
        p.set(row, MonitoringTable::ColMvout, mvout.constData());
        const QByteArray json = MeterMessage::json(kAt, p.roster, p.meters, row);
        QVERIFY2(json.contains(fields), json.constData());

        // Monitoring rows count from 1 and meters from 0, hence row - 1; fields 2, 3 and 4 of the
        // tab-separated line are SV, PV and MV.
        const QList<QByteArray> line = DataFile::dataLine(p.meters.at(row - 1).reading, kAt).trimmed().split('\t');
        const QJsonObject o = parsed(json);
        QCOMPARE(o.value("sv").toDouble(), line[2].toDouble());
        QCOMPARE(o.value("pv").toDouble(), line[3].toDouble());
        QCOMPARE(o.value("mv").toDouble(), line[4].toDouble());
    }

    void wholeMessage()
    {
        Plant p;
        p.addMeter(1);
        // Quotes, a backslash, a tab and a non-ASCII sign must all survive JSON escaping.
        const int row = p.addMeter(12, QStringLiteral("Kiln \"A\" \\ zone\t1 ℃"));
        p.set(row, MonitoringTable::ColAlmsts, "2");   // AL2
        p.set(row, MonitoringTable::ColModsts, "1");   // AT
        p.set(row, MonitoringTable::ColSvno, "3");     // SV3
        p.set(row, MonitoringTable::ColErrsts, "256"); // AT ERR
        const QByteArray json = MeterMessage::json(kAt, p.roster, p.meters, row);
        const QJsonObject o = parsed(json);
        // The time is ISO 8601 with its offset, taken from kAt.
        QCOMPARE(o.value("time").toString(), QStringLiteral("2024-05-01T13:05:09+02:00"));
        QCOMPARE(o.value("address").toInt(), 12);
        QCOMPARE(o.value("description").toString(), QStringLiteral("Kiln \"A\" \\ zone\t1 ℃"));
        QCOMPARE(o.value("link").toString(), QStringLiteral("OK"));
        // Unit 0, set by addMeter, is shown as the Celsius sign.
        QCOMPARE(o.value("unit").toString(), QStringLiteral("℃"));
        QCOMPARE(o.value("alarms").toObject(), (QJsonObject{{"AL1", false}, {"AL2", true}}));
        QCOMPARE(o.value("status").toObject(),
                 (QJsonObject{{"SV2", false}, {"SV3", true}, {"AT", true}, {"OUT", true}}));
        QCOMPARE(
            o.value("errors").toObject(),
            (QJsonObject{
                {"PV BOUT", false}, {"RJC ERR", false}, {"PV POVR", false}, {"PV MOVR", false}, {"AT ERR", true}}));
    }

    /// A meter that stopped answering must not leave its last values standing as current.
    void failedMeterCarriesNoValues()
    {
        Plant p;
        // A meter whose exchange state is NG still gets a message, but with null values and no
        // alarms object.
        const int row = p.addMeter(5, QString(), true, QStringLiteral("NG"));
        const QJsonObject o = parsed(MeterMessage::json(kAt, p.roster, p.meters, row));
        QCOMPARE(o.value("link").toString(), QStringLiteral("NG"));
        QVERIFY(o.value("pv").isNull());
        QVERIFY(o.value("sv").isNull());
        QVERIFY(o.value("mv").isNull());
        QVERIFY(!o.contains("alarms"));

        // Answered the identify pass, no monitoring reading yet.
        const int fresh = p.addMeter(6);
        // Clears every reading column but the exchange state, as if only identify had run; link
        // stays OK yet values are null.
        for (int c = MonitoringTable::ColInp; c < MonitoringTable::kColumns; ++c)
            if (c != MonitoringTable::ColComsts)
                p.monitoring.setCell(fresh, c, QString());
        const QJsonObject f = parsed(MeterMessage::json(kAt, p.roster, p.meters, fresh));
        QCOMPARE(f.value("link").toString(), QStringLiteral("OK"));
        QVERIFY(f.value("pv").isNull());
    }

    void oneMessagePerIdentifiedMeter()
    {
        Plant p;
        p.addMeter(1);
        // A meter that is not responding gets no message at all, while an NG meter does.
        p.addMeter(2, QString(), false, QString()); // never answered the identify pass
        p.addMeter(9, QString(), true, QStringLiteral("NG"));
        const auto messages = MeterMessage::forAllMeters(QStringLiteral("vz3/line1"), kAt, p.roster, p.meters);
        QCOMPARE(messages.size(), 2);
        // The topic is the prefix, "/meter/" and the address; statusTopic puts "/status" after the
        // prefix.
        QCOMPARE(messages[0].topic, QStringLiteral("vz3/line1/meter/1"));
        QCOMPARE(messages[1].topic, QStringLiteral("vz3/line1/meter/9"));
        QCOMPARE(MeterMessage::statusTopic(QStringLiteral("vz3/line1")), QStringLiteral("vz3/line1/status"));
    }

    void timeWithItsOffset_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        const QDate d(2024, 12, 31);
        const QTime t(23, 59, 59);
        // UTC is written as +00:00, not Z.
        QTest::newRow("UTC") << QDateTime(d, t, QTimeZone::utc()) << "2024-12-31T23:59:59+00:00";
        // Half-hour offsets keep their minutes: -03:30.
        QTest::newRow("west") << QDateTime(d, t, QTimeZone(-(3 * 3600 + 30 * 60))) << "2024-12-31T23:59:59-03:30";
        QTest::newRow("east") << QDateTime(d, t, QTimeZone(9 * 3600)) << "2024-12-31T23:59:59+09:00";
    }
    void timeWithItsOffset()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, text);
        QCOMPARE(MeterMessage::TimeText(at), text);
    }
};

QTEST_GUILESS_MAIN(tst_MeterMessage)
#include "tst_MeterMessage.moc"
