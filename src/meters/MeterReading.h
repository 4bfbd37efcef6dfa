#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

/// Register value scaled by its decimals (value / 10^d, d kept within 0..15): the one scaling rule
/// behind every reading shown, logged, sampled or published.
double scaledValue(qint64 raw, int decimals);

/// The lamps of one meter, decoded from its status words when a reading arrives.
struct MeterLamps {
    std::array<bool, 3> alarms{}; ///< AL1, AL2, AL3: ALMSTS bits 0, 1, 2
    std::array<bool, 5> errors{}; ///< PV BOUT, RJC ERR, PV POVR, PV MOVR, AT ERR: ERRSTS bits 0, 1, 2, 3, 8
    bool at = false;              ///< MODSTS bit 0
    bool jc = false;              ///< MODSTS bit 2
    bool minus = false;           ///< MODSTS bit 3
    bool run = false;             ///< MODSTS bit 8, also the face of the PRINT key
    bool prog = false;            ///< MODSTS bit 9
    bool wait = false;            ///< MODSTS bit 13
    bool out = false;             ///< MV above 0
    bool sv2 = false;             ///< set value number 2 in use
    bool sv3 = false;             ///< set value number 3 in use
};

/// The monitoring read of one meter as numbers: the registers as the meter sent them and what
/// follows from them (decimals, scaled values, lamps), worked out once when they change. It knows
/// nothing of frames, texts on screen or files.
class MeterReading {
public:
    /// The registers of the monitoring read, in the order the meter sends them.
    enum Value {
        Inp,
        Unit,
        Dpp,
        Npv,
        Nsv,
        Nrsv,
        Ssv,
        Mvout,
        Pidno,
        Almsts,
        Errsts,
        Modsts,
        Svno,
        Print,
        Text,
        List,
        Feed,
        Zoom,
        Spd
    };
    static constexpr int kValues = 19;

    /// Whether the value came from a meter; a value not yet read counts 0.
    bool has(Value v) const { return (m_known & (1u << v)) != 0; }
    int raw(Value v) const { return m_raw[v]; }
    /// Sets (or with nullopt forgets) one register and works out the rest again.
    void set(Value v, std::optional<int> raw);
    /// Sets the first values.size() registers (a short reply leaves the others as they were).
    template <typename Range> void setLeading(const Range& values)
    {
        int k = 0;
        for (const int v : values)
            store(Value(k++), v);
        update();
    }

    /// Decimals of PV and SV from the input type, unit and decimal point registers.
    int decimals() const { return m_decimals; }
    double sv() const { return m_sv; }
    double pv() const { return m_pv; }
    double mv() const { return m_mv; }
    /// The values with their decimals (MV always one), as every window, file and message writes them.
    QString svText() const;
    QString pvText() const;
    QString mvText() const;
    const MeterLamps& lamps() const { return m_lamps; }

private:
    void store(Value v, int raw);
    void update();

    std::array<int, kValues> m_raw{};
    quint32 m_known = 0;
    int m_decimals = 0;
    double m_sv = 0;
    double m_pv = 0;
    double m_mv = 0;
    MeterLamps m_lamps;
};
