/*
 * Unit tests for the simulated meter. Each test builds a MeterModel on a ManualClock, writes
 * registers, moves time forward with step() or the clock, and then checks register reads. They
 * cover the register map per profile, decimals per profile, the process settling on the chosen set
 * value, measurement noise, the alarm bits in register 9, auto-tuning, the mode bits in register
 * 18, the calendar registers 520–525 and a change of unit.
 */
#include "ManualClock.h"
#include "MeterModel.h"
#include "protocol/RequestCode.h"

#include <QTest>
#include <cmath>

namespace {

using Writes = QList<RegisterWrite>;

double scaled(const MeterModel& meter, int reg)
{
    // Registers hold integers scaled by 10^decimals. With one decimal, a raw 1800 reads as 180.0.
    return meter.read(reg) / std::pow(10.0, meter.decimals());
}

/// The span of the PV range the profile starts with, in engineering units.
double span(const MeterModel& meter)
{
    // Picks one of two register pairs depending on register 610 and returns the first minus the
    // second, so tolerances scale with the profile's range.
    return meter.read(610) >= 30 ? scaled(meter, 615) - scaled(meter, 616) : scaled(meter, 612) - scaled(meter, 613);
}

} // namespace

class tst_MeterModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPolledRegisterExists_data()
    {
        QTest::addColumn<int>("profile");
        // One row per profile, so every profile's register map is checked.
        for (int p = 0; p < MeterModel::kProfileCount; ++p)
            QTest::addRow("profile %d", p) << p;
    }

    void everyPolledRegisterExists()
    {
        QFETCH(int, profile);
        ManualClock clock;
        MeterModel meter(7, profile, clock);
        // The host polls the monitoring list plus the four parameter blocks, and every one of
        // these registers must exist in every profile.
        QList<int> polled = RequestCode::monitoringRegisters();
        for (int block = 1; block <= 4; ++block)
            polled += RequestCode::parameterBlock(block);
        for (int reg : polled)
            QVERIFY2(meter.hasRegister(reg), qPrintable(QString::number(reg)));
        // Addresses outside the map report no register and read as 0 instead of failing.
        for (int reg : {0, 19, 200, 304, 419, 500, 526, 620, 9999}) {
            QVERIFY2(!meter.hasRegister(reg), qPrintable(QString::number(reg)));
            QCOMPARE(meter.read(reg), 0);
        }
        QCOMPARE(meter.read(515), 7); // its own address
    }

    void profilesDifferInDecimals()
    {
        ManualClock clock;
        QList<int> decimals;
        for (int p = 0; p < MeterModel::kProfileCount; ++p)
            decimals << MeterModel(1, p, clock).decimals();
        QCOMPARE(decimals, (QList<int>{1, 0, 2, 1}));
        QCOMPARE(MeterModel(1, MeterModel::kProfileCount, clock).decimals(), 1); // profiles repeat
    }

    void processFollowsSetValue_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<int>("svNo");
        for (int p = 0; p < MeterModel::kProfileCount; ++p)
            for (int sv = 1; sv <= 3; ++sv)
                QTest::addRow("profile %d SV%d", p, sv) << p << sv;
    }

    void processFollowsSetValue()
    {
        QFETCH(int, profile);
        QFETCH(int, svNo);
        ManualClock clock;
        MeterModel meter(1, profile, clock);
        // Writing 300 chooses which of the set values 301–303 is active, and register 2 then
        // mirrors that set value.
        meter.write(300, svNo);
        QCOMPARE(meter.read(2), meter.read(300 + svNo));
        const double sv = scaled(meter, 2);
        // The gap at start shows the model has to settle rather than starting at the set value.
        QVERIFY(std::abs(scaled(meter, 1) - sv) > 0.05 * span(meter)); // starts cold
        // 600 simulated seconds must bring PV within 1% of the span.
        meter.step(600);
        QVERIFY2(std::abs(scaled(meter, 1) - sv) < 0.01 * span(meter),
                 qPrintable(QStringLiteral("PV %1 SV %2").arg(scaled(meter, 1)).arg(sv)));
        // Holding a temperature above ambient takes some output, never more than all of it.
        QVERIFY(meter.read(5) > 0 && meter.read(5) < 1000);
        QCOMPARE(meter.read(6), meter.read(5));
    }

    void measurementIsNoisy()
    {
        ManualClock clock;
        MeterModel meter(1, 0, clock);
        // The process settles first, so any change in the readings below comes from noise, not
        // from the process still moving.
        meter.step(600);
        QSet<int> seen;
        for (int i = 0; i < 50; ++i) {
            meter.step(0.1);
            seen.insert(meter.read(1));
        }
        // More than one distinct raw value over 50 short steps means the measurement varies.
        QVERIFY(seen.size() > 1);
    }

    void newSetValueIsFollowed()
    {
        ManualClock clock;
        MeterModel meter(1, 0, clock);
        meter.step(600);
        meter.write(301, 1800); // 180.0
        meter.step(600);
        // A tolerance of 10 raw units is 1.0 at one decimal.
        QVERIFY2(std::abs(meter.read(1) - 1800) < 10, qPrintable(QString::number(meter.read(1))));
    }

    void alarmBits_data()
    {
        // The process stays at ambient 25.0 (the set value is 0, so the output is off).
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<int>("bits");
        // Register 410 holds alarm 1's type and 416 its value; 411 and 417 do the same for alarm
        // 2. Bit 0 of the result is alarm 1 and bit 1 is alarm 2. With PV at 25.0 (raw 250), type
        // 1 at 200 trips and type 2 at 300 trips, giving 3.
        QTest::newRow("high above, low below") << Writes{{410, 1}, {416, 200}, {411, 2}, {417, 300}} << 3;
        QTest::newRow("neither") << Writes{{410, 1}, {416, 300}, {411, 2}, {417, 200}} << 0;
        QTest::newRow("alarm 1 only") << Writes{{410, 1}, {416, 200}, {411, 2}, {417, 200}} << 1;
        QTest::newRow("alarm 2 only") << Writes{{410, 1}, {416, 300}, {411, 2}, {417, 300}} << 2;
        QTest::newRow("type 0 is off") << Writes{{410, 0}, {416, 0}, {411, 0}, {417, 900}} << 0;
        // The set value is 0, so the deviation is 250. A type 3 limit of 100 trips and 400 does
        // not, giving bit 0 only.
        QTest::newRow("deviation high") << Writes{{410, 3}, {416, 100}, {411, 3}, {417, 400}} << 1;
        QTest::newRow("deviation low") << Writes{{410, 4}, {416, 100}, {411, 4}, {417, -400}} << 2;
    }

    void alarmBits()
    {
        QFETCH(Writes, writes);
        QFETCH(int, bits);
        ManualClock clock;
        MeterModel meter(1, 0, clock);
        // With a set value of 0 the output stays off, so every limit is compared against a steady
        // 25.0.
        meter.write(301, 0);
        meter.write(writes);
        // A short step before reading lets register 9 reflect the new limits.
        meter.step(5);
        QCOMPARE(meter.read(9), bits);
    }

    void alarmFollowsTheProcess()
    {
        ManualClock clock;
        MeterModel meter(1, 0, clock);
        meter.write({{410, 1}, {416, 1000}}); // high alarm at 100.0, SV 150.0
        meter.step(0.1);
        // Just after start PV is still near ambient, below 100.0, so bit 0 is clear. After ten
        // minutes PV has reached 150.0 and the bit is set.
        QCOMPARE(meter.read(9) & 1, 0);
        meter.step(600);
        QCOMPARE(meter.read(9) & 1, 1);
        meter.write(301, 500); // back down to 50.0
        meter.step(600);
        QCOMPARE(meter.read(9) & 1, 0);
    }

    void autoTuningEndsByItself()
    {
        ManualClock clock;
        MeterModel meter(1, 0, clock);
        // Writing 306 sets bit 0 of register 18. After 61 s in total, both 306 and the bit have
        // gone back to 0, so in the model tuning outlasts 30 s and ends by 61 s.
        meter.write(306, 1);
        meter.step(30);
        QCOMPARE(meter.read(18), 0x0001);
        meter.step(31);
        QCOMPARE(meter.read(306), 0);
        QCOMPARE(meter.read(18), 0);
    }

    void modeStatusBits_data()
    {
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<int>("modsts");
        // No step happens before the read, so register 18 follows the writes at once. Bit 0
        // follows a nonzero 306 (the "both" row writes 4) and bit 8 follows 501; writes to 502,
        // 503 and 505 leave the register at 0.
        QTest::newRow("idle") << Writes{} << 0;
        QTest::newRow("tuning") << Writes{{306, 1}} << 0x0001;
        QTest::newRow("printing") << Writes{{501, 1}} << 0x0100;
        QTest::newRow("both") << Writes{{306, 4}, {501, 1}} << 0x0101;
        QTest::newRow("print stopped") << Writes{{501, 1}, {501, 0}} << 0;
        QTest::newRow("other printer keys") << Writes{{502, 1}, {503, 1}, {505, 1}} << 0;
    }

    void modeStatusBits()
    {
        QFETCH(Writes, writes);
        QFETCH(int, modsts);
        ManualClock clock;
        MeterModel meter(1, 0, clock);
        meter.write(writes);
        QCOMPARE(meter.read(18), modsts);
        QCOMPARE(meter.read(17), 0);
    }

    void clock_data()
    {
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<int>("advanceMs");
        QTest::addColumn<QList<int>>("expected");
        // The registers run year, month, day, hour, minute, second. Left unset, they follow the
        // ManualClock: 3,723,000 ms past midnight is 01:02:03.
        QTest::newRow("runs from the host clock") << Writes{} << 3'723'000 << QList<int>{2026, 1, 1, 1, 2, 3};
        // A written time keeps counting from the moment it was written: 2023-12-31 23:59:58 plus 3
        // s rolls over to 2024-01-01 00:00:01.
        QTest::newRow("set, then keeps running")
            << Writes{{520, 2023}, {521, 12}, {522, 31}, {523, 23}, {524, 59}, {525, 58}} << 3000
            << QList<int>{2024, 1, 1, 0, 0, 1};
        QTest::newRow("time only") << Writes{{523, 13}, {524, 5}, {525, 9}} << 0 << QList<int>{2026, 1, 1, 13, 5, 9};
        // A day too large for its month is clamped to the month's last day. An out-of-range month
        // or hour is dropped, leaving the host date.
        QTest::newRow("31st in February is its last day")
            << Writes{{521, 2}, {522, 31}} << 0 << QList<int>{2026, 2, 28, 0, 0, 0};
        QTest::newRow("invalid month is ignored") << Writes{{521, 13}} << 0 << QList<int>{2026, 1, 1, 0, 0, 0};
        QTest::newRow("invalid hour is ignored") << Writes{{523, 24}} << 0 << QList<int>{2026, 1, 1, 0, 0, 0};
    }

    void clock()
    {
        QFETCH(Writes, writes);
        QFETCH(int, advanceMs);
        QFETCH(QList<int>, expected);
        ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        MeterModel meter(1, 0, clock);
        meter.write(writes);
        // Only the ManualClock moves here, with no step(), and that is enough for the calendar.
        clock.advance(advanceMs);
        QList<int> fields;
        for (int reg = 520; reg <= 525; ++reg)
            fields << meter.read(reg);
        QCOMPARE(fields, expected);
    }

    void unitChangeKeepsTheProcessTemperature()
    {
        ManualClock clock;
        MeterModel meter(1, 0, clock); // J, °C, 25.0 at start
        meter.write(301, 0);
        meter.step(1);
        // Writing 1 to 611 converts PV rather than resetting it: 25 °C becomes 77, and decimals
        // drop to 0, so the raw value must be 77 ± 1.
        meter.write(611, 1);
        QCOMPARE(meter.decimals(), 0);
        QVERIFY2(std::abs(meter.read(1) - 77) <= 1, qPrintable(QString::number(meter.read(1))));
    }
};

// No widgets are involved, so the test runs without a GUI.
QTEST_GUILESS_MAIN(tst_MeterModel)
#include "tst_MeterModel.moc"
