#include "viewer/SampleStore.h"

#include "viewer/TimeStamp.h"

#include <algorithm>

QString SampleStore::TimeText(qsizetype index) const
{
    const qint64 t = m_time[std::size_t(index)];
    if (t >= 0)
        return TimeStamp::toText(t);
    return QString::fromLatin1(m_irregular[std::size_t(-1 - t)]);
}

void SampleStore::appendTimeText(qsizetype index, QByteArray& out) const
{
    const qint64 t = m_time[std::size_t(index)];
    if (t < 0) {
        out += m_irregular[std::size_t(-1 - t)];
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + TimeStamp::kTextLength);
    TimeStamp::format(t, out.data() + at);
}

qsizetype SampleStore::memoryBytes() const
{
    qsizetype bytes = qsizetype(m_time.capacity() * sizeof(qint64)
                                + (m_sv.capacity() + m_pv.capacity() + m_mv.capacity()) * sizeof(double));
    for (const QByteArray& text : m_irregular)
        bytes += text.capacity() + qsizetype(sizeof(QByteArray));
    return bytes;
}

void SampleStore::reserve(qsizetype samples)
{
    m_time.reserve(std::size_t(samples));
    m_sv.reserve(std::size_t(samples));
    m_pv.reserve(std::size_t(samples));
    m_mv.reserve(std::size_t(samples));
}

void SampleStore::append(qint64 seconds, double sv, double pv, double mv)
{
    m_time.push_back(seconds);
    m_sv.push_back(sv);
    m_pv.push_back(pv);
    m_mv.push_back(mv);
}

void SampleStore::appendIrregular(const QByteArray& timeText, double sv, double pv, double mv)
{
    m_irregular.push_back(timeText);
    append(-qint64(m_irregular.size()), sv, pv, mv);
}

void SampleStore::finish()
{
    m_firstTime.clear();
    m_lastTime.clear();
    if (m_time.empty())
        return;
    // Date-time texts sort as their seconds do, so only the extremes of each kind need comparing as text.
    std::optional<qint64> lo, hi;
    for (qint64 t : m_time) {
        if (t < 0)
            continue;
        if (!lo || t < *lo)
            lo = t;
        if (!hi || t > *hi)
            hi = t;
    }
    QByteArray first, last;
    bool any = false;
    auto consider = [&](const QByteArray& text) {
        if (!any || text < first)
            first = text;
        if (!any || text > last)
            last = text;
        any = true;
    };
    char bytes[TimeStamp::kTextLength];
    if (lo) {
        TimeStamp::format(*lo, bytes);
        consider(QByteArray(bytes, TimeStamp::kTextLength));
        TimeStamp::format(*hi, bytes);
        consider(QByteArray(bytes, TimeStamp::kTextLength));
    }
    for (const QByteArray& text : m_irregular)
        consider(text);
    m_firstSeconds = lo;
    m_lastSeconds = hi;
    m_firstTime = QString::fromLatin1(first);
    m_lastTime = QString::fromLatin1(last);
}
