/*
 * Runs the main window against a simulated three-meter link and a local Mosquitto broker, and
 * checks that each meter's published messages carry the same SV, PV and MV text as the data line
 * saved for the same second. It then stops the broker while saving goes on, and requires the
 * dropped-message count and the data files to keep growing with no gap over two seconds. After a
 * restart, a late subscriber must see the retained and live messages. dataLines and published both
 * key their values by date and time so the two sources can be joined second by second.
 */
#include "MosquittoBroker.h"
#include "ProgramSettings.h"
#include "SimulatorProcess.h"
#include "link/PollEngine.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "publish/ui/PublishControl.h"
#include "publish/ui/PublishStatusPanel.h"
#include "shared/QtClock.h"
#include "shell/ui/frmVZ3_Main.h"
#include "TestFiles.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// SV, PV and MV texts at one second, as a data line or a message holds them.
struct Values {
    // Kept as text, so a saved value and a published value match only when they are formatted
    // identically.
    QString sv, pv, mv;
    bool operator==(const Values&) const = default;
};
using Series = QMap<QString, Values>; ///< by "YYYY-MM-DD HH:MM:SS"

// Lines that do not split into exactly five tab-separated fields are skipped, such as the empty
// piece after the final newline; a later line for the same second replaces an earlier one.
Series dataLines(const QByteArray& file)
{
    Series s;
    for (const QByteArray& line : file.split('\n')) {
        // trimmed drops the CR of the CR LF line end, so the MV field holds no trailing CR.
        const QList<QByteArray> f = line.trimmed().split('\t');
        if (f.size() == 5)
            s.insert(QString::fromLatin1(f[0] + ' ' + f[1]),
                     {QString::fromLatin1(f[2]), QString::fromLatin1(f[3]), QString::fromLatin1(f[4])});
    }
    return s;
}

// Takes fields out of the payload text by pattern, not by JSON parsing; the time's offset is
// dropped so the key matches a data line's local time. The pattern needs a comma after mv, and
// payloads that do not match are skipped.
Series published(const QList<BrokerSubscriber::Message>& messages)
{
    // The number texts as sent, so "250.0" and "250" differ.
    static const QRegularExpression fields(QStringLiteral(
        R"re("time":"(\d{4}-\d\d-\d\d)T(\d\d:\d\d:\d\d)[+-]\d\d:\d\d".*"sv":([^,]+),"pv":([^,]+),"mv":([^,]+),)re"));
    Series s;
    for (const BrokerSubscriber::Message& m : messages) {
        const QRegularExpressionMatch f = fields.match(QString::fromUtf8(m.payload));
        if (f.hasMatch())
            s.insert(f.captured(1) + u' ' + f.captured(2), {f.captured(3), f.captured(4), f.captured(5)});
    }
    return s;
}

/// The largest step between consecutive data lines, in seconds.
qint64 largestGap(const Series& lines)
{
    // Stays 0 when there are fewer than two lines.
    qint64 gap = 0;
    QDateTime previous;
    // QMap keys come in sorted order, and this text sorts by time; for example 12:00:01 then
    // 12:00:03 gives a step of 2.
    for (auto it = lines.keyBegin(); it != lines.keyEnd(); ++it) {
        const QDateTime t = QDateTime::fromString(*it, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (previous.isValid())
            gap = std::max(gap, previous.secsTo(t));
        previous = t;
    }
    return gap;
}

} // namespace

/// The main window publishing the simulated meters to a real broker while it saves them.
class tst_PublishE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void publishesWhatItSavesAndRidesOutTheBroker();
};

void tst_PublishE2E::publishesWhatItSavesAndRidesOutTheBroker()
{
    // Started first so its port can be written into Publish.CFG below.
    MosquittoBroker broker;
    QVERIFY2(broker.start(), qPrintable(broker.output()));
    SimulatorProcess sim({QStringLiteral("--meters"), QStringLiteral("1,2,3")});
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");

    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    writeProgramSettings(dir.filePath("CFG"), sim.path().toLocal8Bit(), {1, 2, 3}, data);
    writeFile(dir.filePath("CFG/Publish.CFG"),
              "Publish=1\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(broker.port())
                  + "\r\nTopicPrefix=vz3/e2e\r\nClientId=vz3-e2e\r\nInterval=1\r\n");
    // The file may hold a password: one that others can read is not used.
    QFile::setPermissions(dir.filePath("CFG/Publish.CFG"), QFile::ReadOwner | QFile::WriteOwner);
    // Subscribed before the window starts, so the first status message, "offline", is at index 0
    // and "online" at index 1.
    BrokerSubscriber sub(broker.port(), QStringLiteral("vz3/e2e/#"));
    QVERIFY(sub.ok());

    QtClock clock;
    Vz3Environment env = Vz3Environment::forRunningProgram(clock, nullptr);
    env.folder = ProgramFolder(dir.path(), dir.filePath(QStringLiteral("home")));
    // Any message box the window shows fails the test.
    env.message = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
    env.confirmQuit = [](QWidget*) { return true; };
    frmVZ3_Main w(std::move(env));
    w.show();
    const PublishStatusPanel* panel = w.publishing().panel();
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("MQTT connected"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sub.on("vz3/e2e/status").value(0).payload, QByteArray("offline"), 3000);

    w.run(MainCommand::PortOpenClose);
    QTRY_VERIFY_WITH_TIMEOUT(w.engine().online(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sub.on("vz3/e2e/status").value(1).payload, QByteArray("online"), 3000);
    w.dataSaveFrame()->findChild<QPushButton*>(QStringLiteral("btnDSave_Start"))->click();
    QVERIFY(w.logWriter().SavingActive());
    const auto file = [&](int meter) -> QString { return data + QStringLiteral("/LOG_0%1.DAT").arg(meter); };
    // Four lines in meter 3's file leaves room for the three common seconds each meter needs
    // below.
    QTRY_VERIFY_WITH_TIMEOUT(dataLines(readFile(file(3))).size() >= 4, 10000);

    // Same instants, same values: the message and the data line come from the same tick.
    for (int meter = 1; meter <= 3; ++meter) {
        const Series lines = dataLines(readFile(file(meter)));
        const Series sent = published(sub.on(QStringLiteral("vz3/e2e/meter/%1").arg(meter)));
        // Counts seconds present both in the file and among the messages; seconds found in only
        // one of them are not compared.
        int same = 0;
        for (auto it = lines.begin(); it != lines.end(); ++it)
            if (sent.contains(it.key())) {
                QCOMPARE(sent.value(it.key()).pv, it->pv);
                QCOMPARE(sent.value(it.key()).sv, it->sv);
                QCOMPARE(sent.value(it.key()).mv, it->mv);
                ++same;
            }
        // At least three, not all: the published and saved seconds need not start or end together.
        QVERIFY2(same >= 3, qPrintable(QStringLiteral("meter %1: %2 common seconds").arg(meter).arg(same)));
    }

    // The broker goes away for a while: saving keeps its cadence, messages are dropped, not kept.
    broker.stop();
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("MQTT retrying"), 5000);
    QVERIFY(panel->toolTip().contains(QStringLiteral("127.0.0.1:%1").arg(broker.port())));
    const int linesBefore = int(dataLines(readFile(file(1))).size());
    // Away for three save points: each one's three messages are dropped while its lines are written.
    const qint64 droppedBefore = w.publishing().publisher().droppedCount();
    // Nine is three save points times one message for each of the three meters.
    QTRY_VERIFY_WITH_TIMEOUT(w.publishing().publisher().droppedCount() >= droppedBefore + 9
                                 && dataLines(readFile(file(1))).size() >= linesBefore + 3,
                             10000);
    QVERIFY2(broker.start(), qPrintable(broker.output()));
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("MQTT connected"), 10000);
    const Series lines = dataLines(readFile(file(1)));
    QVERIFY2(lines.size() >= linesBefore + 3,
             qPrintable(QStringLiteral("%1 -> %2").arg(linesBefore).arg(lines.size())));
    // At most two seconds between saved lines shows saving kept its one-second cadence through the
    // outage, allowing one skipped second.
    QVERIFY2(largestGap(lines) <= 2, qPrintable(QString::number(largestGap(lines))));
    // A new subscriber after the restart: its first status is the retained "online", not a live
    // change.
    BrokerSubscriber late(broker.port(), QStringLiteral("vz3/e2e/#"));
    QVERIFY(late.ok());
    QTRY_COMPARE_WITH_TIMEOUT(late.on("vz3/e2e/status").value(0).payload, QByteArray("online"), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(late.on("vz3/e2e/meter/2").size() >= 2, 5000); // retained, then live again

    // The link closes: "offline".
    w.run(MainCommand::PortOpenClose);
    // The last status, not the first, must be "offline" once the port is closed.
    QTRY_VERIFY_WITH_TIMEOUT(
        !late.on("vz3/e2e/status").isEmpty() && late.on("vz3/e2e/status").last().payload == "offline", 3000);
    w.close();
}

QTEST_MAIN(tst_PublishE2E)
#include "tst_PublishE2E.moc"
