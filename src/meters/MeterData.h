#pragma once
#include "meters/LinkState.h"
#include "meters/MeterReading.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>

/// The exchanges with a meter, counted by how they ended.
enum class MeterCount { Ok, Ng, TimeOver, SumError };

/// One roster meter as the link last saw it.
struct Meter {
    int address = 0;
    LinkState link = LinkState::Unknown;
    QString model; ///< the model name its identify reply gave
    MeterReading reading;
    std::array<qint64, 4> counts{}; ///< by MeterCount
    qint64 count(MeterCount c) const { return counts[std::size_t(c)]; }
};

/// The one rule for "this meter is answering": its last exchange went well and a monitoring read has
/// given it values (a meter seen only by the identify pass has none; zeros would pass for a reading).
bool isAnswering(const Meter& meter);

/// The meter data image: one Meter per roster entry, in roster order (index 0 is the first entry).
/// Replies are decoded into numbers once, here; the grids, the log writer, the trend and the
/// publisher read these numbers. It knows nothing of windows, ports or timers.
class MeterData final : public QObject {
    Q_OBJECT
public:
    explicit MeterData(QObject* parent = nullptr);

    void clear();
    void addMeter(int address);
    int size() const { return int(m_meters.size()); }
    bool contains(int index) const { return index >= 0 && index < m_meters.size(); }
    /// The meter at a roster index; a meter with nothing known outside the roster.
    const Meter& at(int index) const;
    /// Roster index of the last entry with this address, -1 when none has it.
    int lastIndexOf(int address) const;

    void setLinkState(int index, LinkState state);
    /// Every meter back to Unknown.
    void clearLinkStates();
    int countOk() const;
    void setModel(int index, const QString& model);

    /// Decodes the values of a monitoring read reply into the meter at index and marks it OK. A reply
    /// shorter than the register list stops at the first missing value and returns false; the values
    /// before it are kept.
    bool storeReading(int index, const QByteArray& reply, int checksumLength);
    /// Sets or forgets one register, as a reply would have.
    void setValue(int index, MeterReading::Value value, std::optional<int> raw);

    void count(int index, MeterCount which);
    /// Every counter of every meter back to 0.
    void clearCounts();

Q_SIGNALS:
    void aboutToReset();
    void wasReset();
    void aboutToAdd(int index);
    void added(int index);
    void linkStateChanged(int first, int last);
    void modelChanged(int index);
    void readingChanged(int index);
    void countsChanged(int first, int last);

private:
    QList<Meter> m_meters;
};
