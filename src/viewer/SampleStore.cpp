#include "viewer/SampleStore.h"

#include "viewer/TimeStamp.h"

#include <algorithm>

QByteArrayView SampleStore::irregularText(qint64 time) const
{
    const auto k = std::size_t(-1 - time);
    const qsizetype begin = k == 0 ? 0 : m_irregularEnd[k - 1];
    return QByteArrayView(m_irregularText).sliced(begin, m_irregularEnd[k] - begin);
}

QString SampleStore::TimeText(qsizetype index) const
{
    const qint64 t = m_time[std::size_t(index)];
    if (t >= 0)
        return TimeStamp::toText(t);
    return QString::fromLatin1(irregularText(t));
}

void SampleStore::appendTimeText(qsizetype index, QByteArray& out) const
{
    const qint64 t = m_time[std::size_t(index)];
    if (t < 0) {
        out += irregularText(t);
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + TimeStamp::kTextLength);
    TimeStamp::format(t, out.data() + at);
}

qsizetype SampleStore::memoryBytes() const
{
    return qsizetype(m_time.capacity() * sizeof(qint64)
                     + (m_sv.capacity() + m_pv.capacity() + m_mv.capacity()) * sizeof(double)
                     + m_irregularEnd.capacity() * sizeof(qsizetype))
           + m_irregularText.capacity();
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

void SampleStore::appendIrregular(std::string_view date, std::string_view time, double sv, double pv, double mv)
{
    m_irregularText.append(date.data(), qsizetype(date.size()));
    m_irregularText.append(' ');
    m_irregularText.append(time.data(), qsizetype(time.size()));
    m_irregularEnd.push_back(m_irregularText.size());
    append(-qint64(m_irregularEnd.size()), sv, pv, mv);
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
    QByteArrayView first, last;
    bool any = false;
    auto consider = [&](QByteArrayView text) {
        if (!any || text < first)
            first = text;
        if (!any || text > last)
            last = text;
        any = true;
    };
    char low[TimeStamp::kTextLength], high[TimeStamp::kTextLength];
    if (lo) {
        TimeStamp::format(*lo, low);
        consider(QByteArrayView(low, TimeStamp::kTextLength));
        TimeStamp::format(*hi, high);
        consider(QByteArrayView(high, TimeStamp::kTextLength));
    }
    for (std::size_t k = 0; k < m_irregularEnd.size(); ++k)
        consider(irregularText(-1 - qint64(k)));
    m_firstSeconds = lo;
    m_lastSeconds = hi;
    m_firstTime = QString::fromLatin1(first);
    m_lastTime = QString::fromLatin1(last);
    m_irregularText.squeeze();
}
