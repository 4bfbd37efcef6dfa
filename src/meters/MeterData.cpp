/*
 * Keeps a QList of Meter, one per roster entry, and reports each change with a signal that carries
 * the affected index or range. clear and addMeter wrap the change in about/after signal pairs, as
 * a model would. Setters ignore indexes outside the list, and link state and model also skip
 * unchanged values, so no signal fires in those cases. storeReading decodes a reply with the
 * mdlVZ3 codec and marks the meter OK only when every value arrived.
 */
#include "meters/MeterData.h"

#include "protocol/FrameCodec.h"

bool isAnswering(const Meter& meter)
{
    return meter.link == LinkState::Ok && meter.reading.has(MeterReading::Npv);
}

MeterData::MeterData(QObject* parent)
    : QObject(parent)
{
}

void MeterData::clear()
{
    Q_EMIT aboutToReset();
    m_meters.clear();
    Q_EMIT wasReset();
}

void MeterData::addMeter(int address)
{
    const int index = size();
    Q_EMIT aboutToAdd(index);
    Meter m;
    m.address = address;
    m_meters.append(m);
    Q_EMIT added(index);
}

const Meter& MeterData::at(int index) const
{
    // A static empty Meter answers any index outside the list, so the returned reference stays
    // valid.
    static const Meter kNone;
    return contains(index) ? m_meters[index] : kNone;
}

int MeterData::lastIndexOf(int address) const
{
    // Searching from the end makes the last entry win when addresses repeat.
    for (int i = size() - 1; i >= 0; --i)
        if (m_meters[i].address == address)
            return i;
    return -1;
}

void MeterData::setLinkState(int index, LinkState state)
{
    if (!contains(index) || m_meters[index].link == state)
        return;
    m_meters[index].link = state;
    Q_EMIT linkStateChanged(index, index);
}

void MeterData::clearLinkStates()
{
    for (Meter& m : m_meters)
        m.link = LinkState::Unknown;
    // Nothing is emitted for an empty list; otherwise a single signal covers 0 to size() - 1.
    if (!m_meters.isEmpty())
        Q_EMIT linkStateChanged(0, size() - 1);
}

int MeterData::countOk() const
{
    int n = 0;
    for (const Meter& m : m_meters)
        n += m.link == LinkState::Ok;
    return n;
}

void MeterData::setModel(int index, const QString& model)
{
    if (!contains(index) || m_meters[index].model == model)
        return;
    m_meters[index].model = model;
    Q_EMIT modelChanged(index);
}

bool MeterData::storeReading(int index, const QByteArray& reply, int checksumLength)
{
    if (!contains(index))
        return false;
    QList<int> values;
    values.reserve(MeterReading::kValues);
    for (int k = 0; k < MeterReading::kValues; ++k) {
        const QByteArray field = mdlVZ3::replyValueField(reply, k, checksumLength);
        // The first empty field stops decoding. With 12 fields, registers 0 to 11 are replaced and
        // 12 to 18 keep their earlier values; readingChanged still fires, false is returned and
        // the link state is left as it was.
        if (field.isEmpty())
            break;
        values.append(int(mdlVZ3::decodeNumber(QString::fromLatin1(field))));
    }
    m_meters[index].reading.setLeading(values);
    Q_EMIT readingChanged(index);
    if (values.size() < MeterReading::kValues)
        return false;
    setLinkState(index, LinkState::Ok);
    return true;
}

void MeterData::setValue(int index, MeterReading::Value value, std::optional<int> raw)
{
    if (!contains(index))
        return;
    m_meters[index].reading.set(value, raw);
    Q_EMIT readingChanged(index);
}

void MeterData::count(int index, MeterCount which)
{
    if (!contains(index))
        return;
    // Counters are indexed by the MeterCount value.
    ++m_meters[index].counts[std::size_t(which)];
    Q_EMIT countsChanged(index, index);
}

void MeterData::clearCounts()
{
    for (Meter& m : m_meters)
        m.counts = {};
    if (!m_meters.isEmpty())
        Q_EMIT countsChanged(0, size() - 1);
}
