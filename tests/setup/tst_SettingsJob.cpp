/*
 * Drives SettingsJob, which restores a settings file to meters or backs one up, on a real engine
 * over a fake serial line in virtual time, and checks the frames it puts on the line, their order
 * and pause, and the MeterRestoreResult reported for each meter. Each test builds a Rig, fills the
 * fake meters' registers, starts monitoring, clears the recorded writes and only then starts the
 * job, so the frames compared are the job's and the engine's reads they trigger. exchangesWith
 * reduces the line to one meter's block reads and writes, and runUntilIdle advances the clock
 * timer by timer until the job stops.
 */
#include "EngineRig.h"
#include "MeterSetups.h"
#include "setup/SettingsJob.h"
#include "setup/SettingsRegisters.h"

#include <QSignalSpy>
#include <QTest>

using namespace EngineRig;

namespace {

/// Settings of a B thermocouple meter in whole degrees.
QMap<int, int> bSetup()
{
    // Starts from the J setup and moves the input type, range, decimals and the values tied to
    // them into B terms, so a meter given it differs from jSetup in twelve registers.
    QMap<int, int> v = jSetup();
    v[610] = 7;
    v[612] = v[615] = 1800;
    v[613] = v[616] = 0;
    v[614] = 0;
    v[301] = 600;
    v[302] = 800;
    v[318] = 900;
    v[328] = 1800;
    v[416] = 650;
    v[604] = 2;
    return v;
}

void give(FakeMeterLine& line, int meter, const QMap<int, int>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        line.setRegister(meter, it.key(), it.value());
}

MeterSettings fileOf(const QMap<int, int>& values, int meter = 1)
{
    // Only meter and values are set; every other field keeps its default.
    MeterSettings s;
    s.meter = meter;
    for (auto it = values.begin(); it != values.end(); ++it)
        s.values[it.key()] = it.value();
    return s;
}

/// The frames to one meter other than monitoring reads, as text: "DRR21".."DRR24" for the parameter
/// blocks, the whole body for writes.
QStringList exchangesWith(const Rig& rig, int meter)
{
    QStringList out;
    // Frames to one meter start with STX and the two-digit address; the body drops those three
    // bytes and the last two.
    const QByteArray head = fmt("\x02%02d", meter);
    for (const QByteArray& f : rig.port.frames()) {
        if (!f.startsWith(head))
            continue;
        const QByteArray body = f.mid(3, f.size() - 5);
        if (body.startsWith("DRR")) {
            // A read counts only if it equals one of the four whole block reads, named by position
            // from DRR21 to DRR24; other reads, such as monitoring polls, are left out.
            const QList<QList<int>> blocks{kBlock1, kBlock2, kBlock3, kBlock4};
            for (int b = 0; b < 4; ++b)
                if (f == drr(meter, blocks[b]))
                    out << QStringLiteral("DRR%1").arg(21 + b);
        } else if (body.startsWith("DWR")) {
            out << QString::fromLatin1(body);
        }
    }
    return out;
}

void runUntilIdle(Rig& rig, const SettingsJob& job)
{
    // Stops when the job ends, when no timer is left, or after 600000 ms (ten minutes) of virtual
    // time, so a job that never ends cannot hang the test.
    while (job.running() && rig.clock.advanceToNextTimer() && rig.clock.elapsedMs() < 600000) { }
}

const QStringList kFullRead{"DRR21", "DRR22", "DRR23", "DRR24"};

} // namespace

/// A restore on the engine and a fake line in virtual time: the writes and reads it puts on the line,
/// in order, and what it makes of a meter that refuses or goes silent.
class tst_SettingsJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoreWritesTypeFirstThenPausesThenTheRest()
    {
        Rig rig({1, 2});
        give(rig.meters, 1, jSetup());
        give(rig.meters, 2, bSetup());
        rig.goMonitoring();
        QMap<int, int> file = jSetup();
        file[313] = 5; // one PID register alone
        file[302] = 2100;
        SettingsJob job(*rig.engine);
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        // Recording starts here, after monitoring began, so earlier frames do not count.
        rig.port.clearWrites();
        // Only meter 2 is restored; meter 1 stays the monitored one.
        QVERIFY(job.restore(fileOf(file), {2}));
        runUntilIdle(rig, job);

        QCOMPARE(done.size(), 1);
        const auto result = done[0][0].value<MeterRestoreResult>();
        QCOMPARE(result.outcome, MeterRestoreResult::Outcome::Written);
        QVERIFY(result.mismatches.isEmpty());
        QVERIFY(result.ok());
        // Read, the input group in two steps, then one frame per group: a lone register on its own,
        // two or more in their group's frame with the meter's other values; each followed by the
        // engine's read of the blocks, and all four read again at the end.
        const QStringList pid{"DWR,27,0104,0000,0310,0032,0311,0078,0312,001E,0313,0005,0314,0000,0315,0000,0316,0000,"
                              "0317,0000,0318,0FA0,0320,0032,0321,0078,0322,001E,0323,0000,0324,0000,0325,0000,"
                              "0326,0000,0327,0000,0328,270F,0330,0032,0331,0078,0332,001E,0333,0000,0334,0000,"
                              "0335,0000,0336,0000,0337,0000"};
        // Traced: four block reads; the type frame DWR,02 (610, 611); after the pause the range
        // frame DWR,08 (612 to 619); reads; 604 alone with blocks 3 and 4 read again; the PID
        // frame with 313 = 0005 among the meter's values; 416 alone; the set value frame with 302
        // = 0834, which is 2100; then the final reads.
        const QStringList expected = kFullRead
            + QStringList{"DWR,02,0610,0003,0611,0000",
                          "DWR,08,0612,270F,0613,F831,0614,0001,0615,270F,0616,F831,0617,0000,0618,0000,0619,0001"}
            + kFullRead + QStringList{"DWR,01,0604,0005", "DRR23", "DRR24"} + pid + kFullRead
            + QStringList{"DWR,01,0416,06A4", "DRR23", "DRR24"}
            + QStringList{"DWR,04,0300,0001,0301,05DC,0302,0834,0303,09C4"} + kFullRead + kFullRead;
        QCOMPARE(exchangesWith(rig, 2), expected);
        // sent lists only registers whose values differ from the meter, in the order they went
        // out; unchanged values carried in the same frames, such as 611, 617 to 619 and 300, are
        // not counted.
        QCOMPARE(result.sent, (QList<int>{610, 612, 613, 614, 615, 616, 604, 313, 318, 328, 416, 301, 302}));
        // The meter's pause: the range write leaves at least 2000 ms after the type write's answer.
        qint64 typeAt = -1, rangeAt = -1;
        for (const auto& [ms, bytes] : rig.sent()) {
            if (bytes.contains("02DWR,02,0610"))
                typeAt = ms;
            if (bytes.contains("02DWR,08,0612"))
                rangeAt = ms;
        }
        QVERIFY(typeAt >= 0 && rangeAt > typeAt);
        QVERIFY2(rangeAt - typeAt >= 20 + 150 + 2000, qPrintable(QString::number(rangeAt - typeAt)));
        // Meter 1, selected before, is selected and read again.
        QCOMPARE(rig.ctx.poll.TargetMeter, 1);
        rig.runUntilFrames(int(rig.port.frames().size()) + 4);
        QCOMPARE(exchangesWith(rig, 1), kFullRead);
    }

    void meterThatRefusesOrFallsSilentGetsNothingMore_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("repeats"); // how often the failed write went out
        QTest::addColumn<MeterRestoreResult::Outcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("NG") << false << 1 << MeterRestoreResult::Outcome::RefusedByMeter
                            << "refused by the meter: AL-1 not written";
        // A silent meter has its write sent again at each of the three time-outs, then given up.
        QTest::newRow("silent") << true << 3 << MeterRestoreResult::Outcome::NoAnswer << "no answer: AL-1 not written";
    }
    void meterThatRefusesOrFallsSilentGetsNothingMore()
    {
        QFETCH(bool, silent);
        QFETCH(int, repeats);
        QFETCH(MeterRestoreResult::Outcome, outcome);
        QFETCH(QString, text);
        Rig rig({1, 2, 3});
        for (int m : {1, 2, 3})
            give(rig.meters, m, jSetup());
        rig.goMonitoring();
        QMap<int, int> file = jSetup();
        file[604] = 7;
        file[416] = 1800;
        file[301] = 1600;
        // Meter 2 takes the first write, then refuses or stops answering at the alarm point.
        const QByteArray failing = "\x02"
                                   "02DWR,01,0416";
        bool failed = false;
        // failed latches on the first 416 write to meter 2; from then on every frame to meter 2
        // gets a refusal echoing its command, or no reply, while other frames go to the fake
        // meters.
        rig.port.setResponder([&](const QByteArray& request) -> std::optional<FakeSerialPort::Reply> {
            failed = failed || request.startsWith(failing);
            if (failed
                && request.startsWith("\x02"
                                      "02")) {
                if (silent)
                    return std::nullopt;
                return FakeSerialPort::Reply{FakeMeterLine::refusal(2, request.mid(3, 3), 0)};
            }
            return rig.meters(request);
        });
        SettingsJob job(*rig.engine);
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        QSignalSpy finished(&job, &SettingsJob::finished);
        rig.port.clearWrites();
        QVERIFY(job.restore(fileOf(file), {2, 3}));
        runUntilIdle(rig, job);

        // One result per meter, in the order the meters were given.
        QCOMPARE(done.size(), 2);
        const auto two = done[0][0].value<MeterRestoreResult>();
        QCOMPARE(two.meter, 2);
        QCOMPARE(two.outcome, outcome);
        QCOMPARE(two.text(), text);
        // Only 604 went through before 416 failed, so it alone counts as sent and 301 is never
        // tried on meter 2.
        QCOMPARE(two.sent, QList<int>{604});
        // Nothing after the failed write went to meter 2; meter 3 was written whole.
        const QStringList toTwo = exchangesWith(rig, 2);
        // 416's value 1800 goes out as 0708; the refused case sees it once, the silent case three
        // times.
        QCOMPARE(toTwo.count(QStringLiteral("DWR,01,0416,0708")), repeats);
        const qsizetype last = toTwo.lastIndexOf(QStringLiteral("DWR,01,0416,0708"));
        // After the last try only reads go to meter 2, no writes.
        for (const QString& later : toTwo.mid(last + 1))
            QVERIFY2(!later.startsWith(u"DWR"), qPrintable(later));
        const auto three = done[1][0].value<MeterRestoreResult>();
        QCOMPARE(three.meter, 3);
        QCOMPARE(three.text(), QStringLiteral("written"));
        // Meter 3 takes each of the three changed registers alone, each followed by reads of
        // blocks 3 and 4.
        const QStringList toThree = kFullRead
            + QStringList{"DWR,01,0604,0007", "DRR23", "DRR24", "DWR,01,0416,0708", "DRR23", "DRR24",
                          "DWR,01,0301,0640", "DRR23", "DRR24"}
            + kFullRead;
        QCOMPARE(exchangesWith(rig, 3), toThree);
        QCOMPARE(finished.size(), 1);
        // finished carries false because one meter failed.
        QCOMPARE(finished[0][0].toBool(), false);
    }

    void refusedWriteToTheSelectedMeterIsNotSentAgain()
    {
        // Nothing else is placed after it here (no other meter, no meter to select again): the engine
        // alone would send the refused write again at once, for ever.
        Rig rig({1});
        give(rig.meters, 1, jSetup());
        rig.goMonitoring();
        // Every write to meter 1 gets a refusal.
        rig.port.setResponder([&](const QByteArray& request) -> std::optional<FakeSerialPort::Reply> {
            if (request.startsWith("\x02"
                                   "01DWR"))
                return FakeSerialPort::Reply{FakeMeterLine::refusal(1, "DWR", 0)};
            return rig.meters(request);
        });
        QMap<int, int> file = jSetup();
        file[301] = 1600;
        SettingsJob job(*rig.engine);
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        rig.port.clearWrites();
        QVERIFY(job.restore(fileOf(file), {1}));
        runUntilIdle(rig, job);
        // Three more virtual seconds, so a write sent again would show up.
        const qint64 end = rig.clock.elapsedMs() + 3000;
        while (rig.clock.elapsedMs() < end && rig.clock.advanceToNextTimer()) { }
        QCOMPARE(done.last()[0].value<MeterRestoreResult>().text(),
                 QStringLiteral("refused by the meter: SV1 not written"));
        // The refused write is followed by a block read and goes out only once.
        QCOMPARE(exchangesWith(rig, 1).mid(0, 6), (kFullRead + QStringList{"DWR,01,0301,0640", "DRR21"}));
        QCOMPARE(exchangesWith(rig, 1).count(QStringLiteral("DWR,01,0301,0640")), 1);
    }

    void meterOutOfReachIsReportedWithoutAFrame()
    {
        // The second list sets which meters answered when the link was opened; meter 7 is not in
        // the roster at all.
        Rig rig({1, 2, 3}, {1, 2});
        give(rig.meters, 1, jSetup());
        rig.goMonitoring();
        SettingsJob job(*rig.engine);
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        rig.port.clearWrites();
        // Both results come from restore() itself, before the clock moves, and no frame is sent.
        QVERIFY(job.restore(fileOf(jSetup()), {3, 7}));
        QCOMPARE(done.size(), 2);
        QCOMPARE(done[0][0].value<MeterRestoreResult>().text(),
                 QStringLiteral("no answer: meter 3 did not answer when the link was opened"));
        QCOMPARE(done[1][0].value<MeterRestoreResult>().text(),
                 QStringLiteral("no answer: meter 7 is not in the roster"));
        QVERIFY(!job.running());
        QVERIFY(rig.port.frames().isEmpty());
    }

    void everyRegisterThatReadsBackDifferentIsReported()
    {
        Rig rig({1, 2});
        give(rig.meters, 1, jSetup());
        give(rig.meters, 2, jSetup());
        rig.goMonitoring();
        // Meter 2 acknowledges SV1 but keeps its old value.
        rig.port.setResponder([&](const QByteArray& request) -> std::optional<FakeSerialPort::Reply> {
            if (request.startsWith("\x02"
                                   "02DWR,01,0301"))
                return FakeSerialPort::Reply{FakeMeterLine::writeAck(2, 0)};
            return rig.meters(request);
        });
        QMap<int, int> file = jSetup();
        file[301] = 1600;
        file[604] = 7;
        SettingsJob job(*rig.engine);
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        QSignalSpy finished(&job, &SettingsJob::finished);
        QVERIFY(job.restore(fileOf(file), {2}));
        runUntilIdle(rig, job);
        const auto result = done.last()[0].value<MeterRestoreResult>();
        QCOMPARE(result.text(), QStringLiteral("written; 1 read back different"));
        // A mismatch holds the register, its name, the file's value and the value read back.
        QCOMPARE(result.mismatches, (QList<ReadBackMismatch>{{301, QStringLiteral("SV1"), 1600, 1500}}));
        QVERIFY(!result.ok());
        QCOMPARE(finished.last()[0].toBool(), false);
    }

    void lockedOrDryRunSendsNoWrite()
    {
        Rig rig({1, 2});
        give(rig.meters, 1, jSetup());
        give(rig.meters, 2, bSetup());
        rig.goMonitoring();
        bool locked = true;
        // The second argument is asked whether writes are locked.
        SettingsJob job(*rig.engine, [&locked] { return locked; });
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        QSignalSpy compared(&job, &SettingsJob::differencesFound);
        rig.port.clearWrites();
        // While locked, restore still returns true, but the meter's result is a refusal.
        QVERIFY(job.restore(fileOf(jSetup()), {2}));
        runUntilIdle(rig, job);
        QCOMPARE(done.last()[0].value<MeterRestoreResult>().text(), QStringLiteral("refused while locked"));

        locked = false;
        // With true in the last position the job only compares: it reports the twelve registers
        // where the J file differs from the B meter and sends no write.
        QVERIFY(job.restore(fileOf(jSetup()), {2}, std::nullopt, false, true));
        runUntilIdle(rig, job);
        const auto dry = done.last()[0].value<MeterRestoreResult>();
        QCOMPARE(dry.outcome, MeterRestoreResult::Outcome::Compared);
        QCOMPARE(dry.differences.size(), 12);
        QCOMPARE(compared.size(), 1);
        for (const QByteArray& f : rig.port.frames())
            QVERIFY2(!f.contains("DWR"), f.constData());
    }

    void strictRestoreSendsNothingWhenAValueCannotGo()
    {
        Rig rig({1, 2});
        give(rig.meters, 1, jSetup());
        give(rig.meters, 2, jSetup());
        rig.goMonitoring();
        MeterSettings file = fileOf(jSetup());
        file.values[302] = 2100;
        file.values[310] = 10000; // 1000.0: above the P field's 999.9
        SettingsJob job(*rig.engine);
        QSignalSpy done(&job, &SettingsJob::meterFinished);
        rig.port.clearWrites();
        // With true in the fourth position one value that cannot go stops the whole meter, so only
        // block reads appear.
        QVERIFY(job.restore(file, {2}, std::nullopt, true));
        runUntilIdle(rig, job);
        QCOMPARE(done.last()[0].value<MeterRestoreResult>().text(),
                 QStringLiteral("not written: 1.P: 1000.0 cannot be written."));
        QCOMPARE(exchangesWith(rig, 2), kFullRead);

        // Not strict (the differences table): what can be written is, the rest is left.
        QVERIFY(job.restore(file, {2}));
        runUntilIdle(rig, job);
        QCOMPARE(done.last()[0].value<MeterRestoreResult>().sent, QList<int>{302});
    }

    void backupReadsTheMeterAgain()
    {
        Rig rig({1, 2});
        give(rig.meters, 1, jSetup());
        give(rig.meters, 2, bSetup());
        rig.goMonitoring();
        SettingsJob job(*rig.engine);
        QSignalSpy read(&job, &SettingsJob::settingsRead);
        rig.port.clearWrites();
        // The time given is passed in by the test.
        QVERIFY(job.backup(2, QDateTime(QDate(2026, 12, 15), QTime(1, 0))));
        runUntilIdle(rig, job);
        QCOMPARE(read.size(), 1);
        const auto s = read[0][0].value<MeterSettings>();
        QCOMPARE(s.meter, 2);
        const QMap<int, int> b = bSetup();
        // Values come back as qint64; each register of the B setup must match.
        for (auto it = b.begin(); it != b.end(); ++it)
            QCOMPARE(s.values.value(it.key()), qint64(it.value()));
        // A backup sends no write, only the four block reads, and the target returns to meter 1.
        QCOMPARE(exchangesWith(rig, 2), kFullRead);
        QCOMPARE(rig.ctx.poll.TargetMeter, 1);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsJob)
#include "tst_SettingsJob.moc"
