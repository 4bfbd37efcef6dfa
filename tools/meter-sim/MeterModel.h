#pragma once
#include <QDateTime>
#include <QList>
#include <map>
#include <random>

class Clock;

/// One register write of a request: address and the signed 16-bit value.
struct RegisterWrite {
    int reg = 0;
    int value = 0;
};

/// One simulated controller: its registers, a first-order process under PID control, two alarms and
/// a running clock. Knows nothing of frames, ports or addresses on the line.
class MeterModel {
public:
    /// profile picks the input type (and so the decimals); profiles repeat every kProfileCount.
    MeterModel(int address, int profile, const Clock& clock);

    static constexpr int kProfileCount = 4;

    /// True for every register this meter knows; the others read 0 and ignore writes.
    bool hasRegister(int reg) const;
    /// The raw signed register value, scaled by the meter's current decimals where that applies.
    int read(int reg) const;
    /// Applies the writes of one request. The decimal setup (INP, UNIT, DP-P) goes first, because the
    /// host scales the other values of the same request by the setup it is writing.
    void write(const QList<RegisterWrite>& writes);
    void write(int reg, int value) { write({RegisterWrite{reg, value}}); }

    /// Advances the process, controller, alarms and timed modes by the simulated seconds.
    void step(double seconds);

    int address() const { return m_address; }
    /// Decimals of PV and SV from INP, UNIT and DP-P.
    int decimals() const;

private:
    double setValue() const;
    double scale() const;
    double rangeLow() const;
    double rangeHigh() const;
    double ambient() const;
    int plain(int reg) const;
    void applyInputDefaults();
    void applyClockWrites(const std::map<int, int>& fields);
    void stepOnce(double dt);
    void updateAlarm(int bit, int typeReg, int pointReg, int bandReg);

    int m_address;
    const Clock& m_clock;
    std::map<int, int> m_plain;     ///< raw values of registers that do not follow the decimals
    std::map<int, double> m_scaled; ///< engineering values of registers shown with the PV decimals
    qint64 m_clockOffsetMs = 0;
    double m_pv = 0;      ///< the process itself, in the unit of the input
    double m_shownPv = 0; ///< what the meter measures: the process plus a little noise
    double m_mv = 0;      ///< percent
    double m_integral = 0;
    double m_derivative = 0; ///< filtered rate of change of the process, units per second
    double m_lastPv = 0;
    double m_atSeconds = 0;
    int m_alarmBits = 0;
    std::mt19937 m_random;
};
