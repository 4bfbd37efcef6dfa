/*
 * Simulates one controller as two register maps plus a live process state. Registers that follow
 * the display decimals sit in m_scaled as engineering values, converted to raw 16-bit integers on
 * read() and back on write(), while the rest sit raw in m_plain. The constructor seeds both maps
 * from a profile and the input tables, and read() computes registers 1..18 and the clock fields on
 * the fly. write() applies the decimal setup before scaling the rest of the same request, and
 * step() cuts time into slices that run the PID, the first-order process, the auto-tuning timeout
 * and both alarms.
 */
#include "MeterModel.h"

#include "protocol/MeterDecimals.h"
#include "shared/Clock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInp = 610;
constexpr int kUnit = 611;
constexpr int kFrH = 612;
constexpr int kFrL = 613;
constexpr int kDpp = 614;
constexpr int kSlH = 615;
constexpr int kSlL = 616;
constexpr int kSvNo = 300;
constexpr int kAt = 306;
constexpr int kPrint = 501;
constexpr int kYear = 520;
constexpr int kSecond = 525;
constexpr double kProcessSeconds = 40;    // time constant of the simulated oven
constexpr double kHeaterReach = 0.8;      // share of the way from ambient to range top at 100 % MV
constexpr double kNoiseShare = 0.0002;    // measurement noise, of the span
constexpr double kAutoTuningSeconds = 60; // a real tuning run ends by itself
// The longest slice stepOnce gets; step() cuts larger spans into pieces of this size, so the Euler
// updates stay short against the filter and process time constants.
constexpr double kMaxStep = 0.1;

/// Full-scale range of a sensor input and its decimal setting, for Celsius and Fahrenheit.
struct InputRange {
    int inp;
    double highC, lowC;
    int dppC;
    double highF, lowF;
    int dppF;
};

// Looked up by INP in applyInputDefaults; an INP found neither here nor in kAnalogRanges leaves
// the range registers and DP-P as they were.
const InputRange kSensorRanges[] = {
    {1, 1370, -200, 0, 2500, -300, 0},     {2, 999.9, -199.9, 1, 2300, 0, 0},
    {3, 999.9, -199.9, 1, 2300, -300, 0},  {4, 999.9, -199.9, 1, 1800, -300, 0},
    {5, 400.0, -199.9, 1, 750, -300, 0},   {6, 1700, 0, 0, 3100, 32, 0},
    {7, 1800, 0, 0, 3300, 32, 0},          {8, 1700, 0, 0, 3100, 32, 0},
    {9, 900.0, -199.9, 1, 1300, -300, 0},  {10, 1300, -200, 0, 2400, -300, 0},
    {11, 400.0, -199.9, 1, 750, -300, 0},  {12, 2300, 0, 0, 4200, 32, 0},
    {13, 1390, 0, 0, 2500, 32, 0},         {20, 500.0, -199.9, 1, 999.9, -199.9, 1},
    {21, 640.0, -199.9, 1, 1180, -300, 0},
};

/// Analog inputs: signal range and a 0..100 scale.
struct AnalogRange {
    int inp;
    double high, low;
};
const AnalogRange kAnalogRanges[] = {{30, 5.0, 1.0}, {32, 20.0, -10.0}, {33, 100.0, 0.0}};

/// The starting setup of each profile, so that neighbouring meters show different decimals.
struct Profile {
    int inp, unit, dpp;
    double sv1, sv2, sv3, al1, al2, hys;
};
const Profile kProfiles[MeterModel::kProfileCount] = {
    {3, 0, 1, 150.0, 200.0, 250.0, 170.0, 50.0, 0.5},    // J thermocouple, 0.1 °C
    {7, 0, 0, 600, 800, 1000, 650, 200, 2},              // B thermocouple, 1 °C
    {30, 0, 2, 40.00, 55.00, 70.00, 50.00, 10.00, 0.10}, // 1-5 V, scale 0.00 .. 100.00
    {20, 1, 1, 300.0, 350.0, 400.0, 330.0, 150.0, 1.0},  // KSPt100 in °F, 0.1 °F
};

// The registers kept in m_scaled, so read() multiplies them by 10^decimals and write() divides by
// it; every other stored register is raw in m_plain.
const int kScaledRegisters[] = {301, 302, 303, 318, 328, 416, 417, 418, 604, 612, 613, 615, 616, 618};

/// Alarm type codes as this simulator reads them; every other non-zero code is a high alarm.
enum AlarmType { AlarmOff = 0, AlarmLow = 2, DeviationHigh = 3, DeviationLow = 4 };

} // namespace

MeterModel::MeterModel(int address, int profile, const Clock& clock)
    : m_address(address)
    , m_clock(clock)
    , m_random(static_cast<std::mt19937::result_type>(address))
{
    // The double modulo maps any profile index, negative ones too, into 0..kProfileCount-1;
    // profile -1 gives ((-1 % 4) + 4) % 4 = 3.
    const Profile& p = kProfiles[((profile % kProfileCount) + kProfileCount) % kProfileCount];
    // Seeding every scaled register first means the later at() lookups on them cannot throw.
    for (int reg : kScaledRegisters)
        m_scaled[reg] = 0;

    // Process registers that are computed live are not kept here; see read().
    for (int reg : {100, 101, 102, 103, 104, 106, 108, 109, 110})
        m_plain[reg] = 0;
    m_plain[kSvNo] = 1;
    m_scaled[301] = p.sv1;
    m_scaled[302] = p.sv2;
    m_scaled[303] = p.sv3;
    m_plain[305] = 0;
    m_plain[kAt] = 0;
    // Three PID sets: P in 0.1 %, I and D in seconds, MR, cooling side, dead band.
    for (int set = 0; set < 3; ++set) {
        const int base = 310 + 10 * set;
        m_plain[base + 0] = 50;
        m_plain[base + 1] = 120;
        m_plain[base + 2] = 30;
        m_plain[base + 3] = 0;
        m_plain[base + 4] = 50;
        m_plain[base + 5] = 120;
        m_plain[base + 6] = 30;
        m_plain[base + 7] = 0;
    }
    m_plain[400] = 0;
    m_plain[401] = 0;
    m_plain[402] = 0;
    m_plain[410] = 1;
    m_plain[411] = AlarmLow;
    m_plain[412] = AlarmOff;
    m_plain[413] = 2;
    m_plain[414] = 2;
    m_plain[415] = 0;
    m_scaled[416] = p.al1;
    m_scaled[417] = p.al2;
    for (int reg = 501; reg <= 505; ++reg)
        m_plain[reg] = 0;
    m_plain[506] = 50;
    m_plain[510] = 0;
    m_plain[511] = 2; // 9600 baud
    m_plain[512] = 0; // no parity
    m_plain[513] = 1;
    m_plain[514] = 8;
    m_plain[515] = address;
    m_plain[516] = 0;
    m_plain[600] = 0;
    m_plain[601] = 0;
    m_plain[602] = 20;
    m_plain[603] = 20;
    m_scaled[604] = p.hys;
    m_plain[605] = 0;
    m_plain[606] = 0;
    m_plain[607] = 1000;
    m_plain[608] = 0;
    m_plain[kInp] = p.inp;
    m_plain[kUnit] = p.unit;
    // Sets the range registers and a DP-P from the sensor table; the profile's own DP-P on the
    // next line then overrides that default.
    applyInputDefaults();
    m_plain[kDpp] = p.dpp;
    m_plain[617] = 0;
    m_plain[619] = 1; // burn-out upscale
    // Set only after the range is known. For profile 0 (INP 3, °C) register 318 gets (-199.9 +
    // 999.9) / 2 = 400.
    m_scaled[318] = (rangeLow() + rangeHigh()) / 2;
    m_scaled[328] = rangeHigh();

    // The process starts at rest, so the first derivative step sees no jump.
    m_pv = m_lastPv = m_shownPv = ambient();
}

double MeterModel::scale() const
{
    // Two decimals give 100, so an engineering 40.00 reads as raw 4000.
    return std::pow(10.0, decimals());
}

int MeterModel::decimals() const
{
    // A damaged DP-P must not blow the raw values out of their 16 bits.
    return std::clamp(mdlVZ3::DecimalPlaces(plain(kInp), plain(kUnit), plain(kDpp)), 0, 4);
}

int MeterModel::plain(int reg) const
{
    // find() rather than operator[], so reading an unknown register never inserts it and
    // hasRegister stays accurate.
    const auto it = m_plain.find(reg);
    return it == m_plain.end() ? 0 : it->second;
}

double MeterModel::rangeLow() const
{
    // Inputs of type 30 and above use the kSlH/kSlL pair, and sensor inputs use kFrH/kFrL.
    return m_scaled.at(plain(kInp) >= 30 ? kSlL : kFrL);
}

double MeterModel::rangeHigh() const
{
    const double low = rangeLow();
    const double high = m_scaled.at(plain(kInp) >= 30 ? kSlH : kFrH);
    // A range written inverted or flat still gives a span of at least 1, so the PID band in
    // stepOnce cannot be zero.
    return high > low ? high : low + 1;
}

double MeterModel::ambient() const
{
    // Analog inputs idle 5 % up the scale. Sensors idle at 25 °C or 77 °F by UNIT, clamped into
    // the range: profile 1 (B, 0..1800 °C) stays at 25.
    const double room = plain(kInp) >= 30 ? rangeLow() + 0.05 * (rangeHigh() - rangeLow())
                                          : (plain(kUnit) != 0 ? 77.0 : 25.0);
    return std::clamp(room, rangeLow(), rangeHigh());
}

double MeterModel::setValue() const
{
    const int svNo = plain(kSvNo);
    // An SV number outside 1..3 falls back to register 301.
    return m_scaled.at(300 + (svNo >= 1 && svNo <= 3 ? svNo : 1));
}

void MeterModel::applyInputDefaults()
{
    const int inp = plain(kInp);
    const bool fahrenheit = plain(kUnit) != 0;
    for (const InputRange& r : kSensorRanges) {
        if (r.inp != inp)
            continue;
        // Both register pairs get the sensor's range, and INP >= 30 decides which pair the rest of
        // the code reads.
        m_scaled[kFrH] = m_scaled[kSlH] = fahrenheit ? r.highF : r.highC;
        m_scaled[kFrL] = m_scaled[kSlL] = fahrenheit ? r.lowF : r.lowC;
        m_plain[kDpp] = fahrenheit ? r.dppF : r.dppC;
        return;
    }
    for (const AnalogRange& r : kAnalogRanges) {
        if (r.inp != inp)
            continue;
        // The analog signal range goes to kFrH/kFrL, and a fixed 0..100 scale goes to kSlH/kSlL,
        // which rangeLow/rangeHigh read.
        m_scaled[kFrH] = r.high;
        m_scaled[kFrL] = r.low;
        m_scaled[kSlH] = 100.0;
        m_scaled[kSlL] = 0.0;
        m_plain[kDpp] = 1;
        return;
    }
}

bool MeterModel::hasRegister(int reg) const
{
    // Registers 1..18 and the clock fields are computed in read() instead of stored, so they are
    // listed explicitly.
    return (reg >= 1 && reg <= 18) || (reg >= kYear && reg <= kSecond) || m_plain.count(reg) > 0
        || m_scaled.count(reg) > 0;
}

int MeterModel::read(int reg) const
{
    const double s = scale();
    // Rounds to the current decimals and saturates to signed 16 bits; 1370 at two decimals would
    // be 137000 and reads as 32767.
    const auto raw = [s](double v) { return static_cast<int>(std::clamp(std::lround(v * s), -32768L, 32767L)); };
    const int svNo = plain(kSvNo);
    // MV is reported in tenths of a percent, so 42.37 % reads as 424.
    const int mvTenths = static_cast<int>(std::lround(m_mv * 10));
    switch (reg) {
    case 1:
        return raw(m_shownPv);
    case 2:
    case 3:
    case 4:
        return raw(setValue());
    case 5:
    case 6:
        return mvTenths;
    case 8:
        return svNo >= 1 && svNo <= 3 ? svNo : 1;
    case 9:
        return m_alarmBits;
    case 12:
        return mvTenths > 0 ? 1 : 0;
    case 18:
        // Bit 0 reports a running auto-tuning, and bit 8 reports kPrint being non-zero.
        return (plain(kAt) != 0 ? 0x0001 : 0) | (plain(kPrint) != 0 ? 0x0100 : 0);
    default:
        break;
    }
    if (reg >= 1 && reg <= 18)
        return 0; // channel 2, program steps, heater currents, error status: idle on this meter
    if (reg >= kYear && reg <= kSecond) {
        // The meter clock is the shared clock shifted by the offset applyClockWrites keeps, so it
        // runs on without a timer of its own.
        const QDateTime t = m_clock.now().addMSecs(m_clockOffsetMs);
        const int fields[] = {t.date().year(), t.date().month(),  t.date().day(),
                              t.time().hour(), t.time().minute(), t.time().second()};
        return fields[reg - kYear];
    }
    const auto scaled = m_scaled.find(reg);
    if (scaled != m_scaled.end())
        return raw(scaled->second);
    return plain(reg);
}

void MeterModel::write(const QList<RegisterWrite>& writes)
{
    const int oldInp = plain(kInp);
    const int oldUnit = plain(kUnit);
    // INP, UNIT and DP-P are applied first. If one request writes the same setup register twice,
    // its last write wins.
    for (int setupReg : {kInp, kUnit, kDpp})
        for (const RegisterWrite& w : writes)
            if (w.reg == setupReg)
                m_plain[w.reg] = w.value;
    if (plain(kInp) != oldInp || plain(kUnit) != oldUnit) {
        // Keep the physical temperature of the simulated process across a unit change.
        if (plain(kInp) < 30 && oldInp < 30 && (plain(kUnit) != 0) != (oldUnit != 0)) {
            const auto convert = [&](double v) { return plain(kUnit) != 0 ? v * 9 / 5 + 32 : (v - 32) * 5 / 9; };
            m_pv = convert(m_pv);
            m_lastPv = convert(m_lastPv);
            m_shownPv = convert(m_shownPv);
        }
        // A change of type or unit resets the range registers and DP-P to the new type's defaults.
        applyInputDefaults();
        // A DP-P written together with the new type still wins over the type's default.
        for (const RegisterWrite& w : writes)
            if (w.reg == kDpp)
                m_plain[kDpp] = w.value;
    }

    std::map<int, int> clockFields;
    // The scale is read after the setup writes, so the rest of this request is divided by the new
    // decimals: with DP-P 2, raw 4000 is stored as 40.00.
    const double s = scale();
    for (const RegisterWrite& w : writes) {
        // Setup was handled above, and writes to 1..18 are dropped.
        if (w.reg == kInp || w.reg == kUnit || w.reg == kDpp || (w.reg >= 1 && w.reg <= 18))
            continue;
        if (w.reg >= kYear && w.reg <= kSecond) {
            // Clock fields are collected and applied together, so a year, month and day written in
            // one request form a single date.
            clockFields[w.reg] = w.value;
        } else if (auto it = m_scaled.find(w.reg); it != m_scaled.end()) {
            // A register found in neither map falls through both branches and is ignored.
            it->second = w.value / s;
        } else if (auto p = m_plain.find(w.reg); p != m_plain.end()) {
            // AT going from 0 to non-zero starts a new run; rewriting a running AT keeps its
            // elapsed time.
            if (w.reg == kAt && w.value != 0 && p->second == 0)
                m_atSeconds = 0;
            p->second = w.value;
        }
    }
    if (!clockFields.empty())
        applyClockWrites(clockFields);
}

void MeterModel::applyClockWrites(const std::map<int, int>& fields)
{
    const QDateTime now = m_clock.now();
    // Fields that are not written keep the meter's shown values, not those of the shared clock.
    const QDateTime shown = now.addMSecs(m_clockOffsetMs);
    const auto field = [&](int reg, int current) {
        const auto it = fields.find(reg);
        return it == fields.end() ? current : it->second;
    };
    const int year = field(kYear, shown.date().year());
    const int month = field(kYear + 1, shown.date().month());
    const QDate firstOfMonth(year, month, 1);
    // An invalid year or month discards the whole clock write, and so does an invalid time below.
    if (!firstOfMonth.isValid())
        return;
    // Writing a month first and a day later must not fail on 31 February in between.
    const int day = std::clamp(field(kYear + 2, shown.date().day()), 1, firstOfMonth.daysInMonth());
    const QTime time(field(kYear + 3, shown.time().hour()), field(kYear + 4, shown.time().minute()),
                     field(kSecond, shown.time().second()));
    if (!time.isValid())
        return;
    const QDateTime target(QDate(year, month, day), time, now.timeSpec());
    // Only the offset changes, so the clock runs on from the new time.
    m_clockOffsetMs = now.msecsTo(target);
}

void MeterModel::step(double seconds)
{
    // The 1e-9 threshold stops rounding leftovers from forcing an extra near-zero step; 0.25 s
    // runs as 0.1, 0.1 and 0.05.
    while (seconds > 1e-9) {
        const double dt = std::min(seconds, kMaxStep);
        stepOnce(dt);
        seconds -= dt;
    }
}

void MeterModel::stepOnce(double dt)
{
    const double low = rangeLow();
    const double high = rangeHigh();
    const double span = high - low;
    const int set = std::clamp(plain(kSvNo), 1, 3) - 1;
    const int pidBase = 310 + 10 * set;
    // P is in 0.1 % of span, with a floor of 0.1 %. For profile 0, P 50 over a span of 1199.8
    // gives a band of 59.99 units, and the next line gives a gain of about 1.67 % MV per unit.
    const double band = std::max(0.1, plain(pidBase) / 10.0) / 100.0 * span; // proportional band, input units
    const double gain = 100.0 / band;                                        // % MV per input unit
    const double integralSeconds = plain(pidBase + 1);
    const double derivativeSeconds = plain(pidBase + 2);
    const double manualReset = plain(pidBase + 3) / 10.0;
    const double outLow = plain(608) / 10.0;
    // Registers 607 and 608 give the output limits in tenths; a high limit below the low one
    // collapses onto it.
    const double outHigh = std::max(outLow, plain(607) / 10.0);

    // The controller sees the process without noise, so D does not amplify it.
    const double error = setValue() - m_pv;
    // Derivative through a lag of D/8, as controllers do: unfiltered, D rings the loop at this step.
    const double lag = std::max(derivativeSeconds / 8, 1.0);
    // Each step moves the slope estimate dt/(lag+dt) of the way toward the raw slope; with D 30
    // the lag is 3.75 s, and 0.1/3.85 is about 2.6 %.
    m_derivative += ((m_pv - m_lastPv) / dt - m_derivative) * dt / (lag + dt);
    m_lastPv = m_pv;
    const double derivative = m_derivative;
    double mv = gain * (error - derivativeSeconds * derivative) + (integralSeconds > 0 ? m_integral : manualReset);
    // The integral freezes while the output sits at a limit and the error would push it further
    // out.
    const bool saturatedHigh = mv >= outHigh && error > 0;
    const bool saturatedLow = mv <= outLow && error < 0;
    if (integralSeconds > 0 && !saturatedHigh && !saturatedLow)
        m_integral = std::clamp(m_integral + gain * error * dt / integralSeconds, -100.0, 100.0);
    m_mv = std::clamp(mv, outLow, outHigh);

    const double base = ambient();
    // At 50 % MV, an ambient of 25 and a top of 999.9 give a target of 25 + 0.5 * 0.8 * 974.9 =
    // 414.96.
    const double target = base + m_mv / 100.0 * kHeaterReach * (high - base);
    m_pv += (target - m_pv) * dt / kProcessSeconds;
    std::uniform_real_distribution<double> noise(-kNoiseShare * span, kNoiseShare * span);
    // The alarms below judge this noisy value, and their hysteresis band absorbs the noise.
    m_shownPv = m_pv + noise(m_random);

    if (plain(kAt) != 0) {
        m_atSeconds += dt;
        if (m_atSeconds >= kAutoTuningSeconds)
            m_plain[kAt] = 0;
    }
    // Alarm 1 is bit 0 with registers 410, 416 and 413; alarm 2 is bit 1 with 411, 417 and 414.
    updateAlarm(0, 410, 416, 413);
    updateAlarm(1, 411, 417, 414);
}

void MeterModel::updateAlarm(int bit, int typeReg, int pointReg, int bandReg)
{
    const int type = plain(typeReg);
    const double point = m_scaled.at(pointReg);
    // The band is stored raw, and a negative band counts as zero; band 2 at one decimal means 0.2.
    const double band = std::max(0, plain(bandReg)) / scale();
    const bool wasOn = (m_alarmBits >> bit) & 1;
    // How far the PV stands beyond the alarm point, positive on the alarm side.
    double beyond = 0;
    switch (type) {
    case AlarmOff:
        m_alarmBits &= ~(1 << bit);
        return;
    case AlarmLow:
        beyond = point - m_shownPv;
        break;
    case DeviationHigh:
        beyond = (m_shownPv - setValue()) - point;
        break;
    case DeviationLow:
        beyond = (setValue() - m_shownPv) - point;
        break;
    default:
        beyond = m_shownPv - point;
        break;
    }
    // A low alarm at 170.0 with band 0.2 turns on below 170.0 and turns off only at 170.2 or
    // above.
    const bool on = wasOn ? beyond > -band : beyond > 0;
    m_alarmBits = on ? (m_alarmBits | (1 << bit)) : (m_alarmBits & ~(1 << bit));
}
