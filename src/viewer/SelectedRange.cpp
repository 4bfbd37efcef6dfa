/*
 * Keeps the selection of a shared store as either the run m_first..m_last or a shared list of
 * store indices, plus m_origin for elapsed labels. selectAll and selectLonger select the whole
 * store. ApplyRange narrows the selection, by halving when timesAscending finds the store in
 * order, and otherwise by one scan that turns the run into an index list at its first hole.
 * appendXLabel writes each label as bytes in the current format.
 */
#include "viewer/SelectedRange.h"

#include "viewer/TimeStamp.h"
#include "viewer/XLabelText.h"

#include <algorithm>

void SelectedRange::selectAll(std::shared_ptr<const SampleStore> store)
{
    // A new store, so nothing of its order is known yet.
    m_orderKnown = 0;
    m_ascending = true;
    selectLonger(std::move(store));
}

void SelectedRange::selectLonger(std::shared_ptr<const SampleStore> longer)
{
    const qsizetype known = m_orderKnown;
    const bool ascending = m_ascending;
    // A null store becomes an empty one, which gives m_last -1 and a count of 0.
    m_store = longer ? std::move(longer) : std::make_shared<SampleStore>();
    RangeStart = m_store->FirstTime();
    RangeEnd = m_store->LastTime();
    m_first = 0;
    m_last = m_store->SampleCount() - 1;
    m_indices.reset();
    m_format = XLabelFormat::DateTime;
    setOrigin();
    // Kept within the new store's count; a null store gives 0.
    m_orderKnown = std::min(known, m_store->SampleCount());
    m_ascending = ascending;
}

bool SelectedRange::timesAscending()
{
    const qsizetype n = m_store->SampleCount();
    // Resumes after the samples already looked at, and once false the result stays false. A sample
    // without a date and time also makes it false; times 5, 7, 7, 6 stop at the fourth.
    for (qsizetype i = m_orderKnown; i < n && m_ascending; ++i) {
        const auto t = m_store->seconds(i);
        m_ascending = t && (i == 0 || *t >= *m_store->seconds(i - 1));
    }
    m_orderKnown = n;
    return m_ascending;
}

bool SelectedRange::ApplyRange()
{
    const auto from = TimeStamp::parse(QStringView(RangeStart));
    const auto to = TimeStamp::parse(QStringView(RangeEnd));
    if (!from || !to)
        return false;
    // Ascending means every sample has seconds, so *seconds(mid) below always has a value.
    if (timesAscending()) {
        // In time order the samples inside are one run, found by halving instead of reading them all.
        const qsizetype n = m_store->SampleCount();
        const auto firstLaterThan = [&](qint64 t, qsizetype a) {
            for (qsizetype b = n; a < b;) {
                const qsizetype mid = a + (b - a) / 2;
                if (*m_store->seconds(mid) > t)
                    b = mid;
                else
                    a = mid + 1;
            }
            return a;
        };
        // first is the first time at or after from, and end is the first time after to. Times 10,
        // 20, 30, 40 with the range 15 to 30 give 1 and 3, which selects indices 1 and 2.
        const qsizetype first = firstLaterThan(*from - 1, 0);
        const qsizetype end = firstLaterThan(*to, first);
        if (first >= end)
            return false;
        m_first = first;
        m_last = end - 1;
        m_indices.reset();
        setOrigin();
        return true;
    }
    std::vector<qsizetype> picked;
    qsizetype first = -1, last = -1;
    bool run = true;
    const qsizetype n = m_store->SampleCount();
    for (qsizetype i = 0; i < n; ++i) {
        const auto t = m_store->seconds(i);
        if (!t || *t < *from || *t > *to)
            continue;
        if (first < 0)
            first = i;
        else if (run && i != last + 1) {
            // The first hole: from here on the selection needs its list of indices.
            run = false;
            // Room for the run so far plus the current sample, which is pushed just below.
            picked.reserve(std::size_t(last - first + 2));
            for (qsizetype j = first; j <= last; ++j)
                picked.push_back(j);
        }
        if (!run)
            picked.push_back(i);
        last = i;
    }
    if (first < 0)
        return false;
    m_first = first;
    m_last = last;
    m_indices = run ? nullptr : std::make_shared<const std::vector<qsizetype>>(std::move(picked));
    setOrigin();
    return true;
}

void SelectedRange::Relabel(XLabelFormat format)
{
    m_format = format;
}

void SelectedRange::setOrigin()
{
    m_origin.reset();
    // Takes the first selected sample that has seconds; if there is none, m_origin stays empty.
    for (qsizetype k = 0; k < Count() && !m_origin; ++k)
        m_origin = m_store->seconds(storeIndex(k));
}

void SelectedRange::appendXLabel(qsizetype k, QByteArray& out) const
{
    const qsizetype i = storeIndex(k);
    const auto t = m_store->seconds(i);
    switch (m_format) {
    case XLabelFormat::DateTime:
        m_store->appendTimeText(i, out);
        return;
    case XLabelFormat::Time:
        if (t) {
            char text[TimeStamp::kTextLength];
            TimeStamp::format(*t, text);
            // Characters 11 to 18 of "YYYY-MM-DD HH:MM:SS" are its HH:MM:SS part.
            out.append(text + 11, 8);
            return;
        }
        {
            // A text that is not a date and time: from its 12th character, if it has one.
            QByteArray whole;
            m_store->appendTimeText(i, whole);
            out += whole.size() >= 12 ? whole.mid(11) : whole;
        }
        return;
    case XLabelFormat::ElapsedTime:
        // Entry 0 is always "0". Later entries count from m_origin when both have seconds, and
        // otherwise show their time text.
        if (k == 0)
            out += '0';
        else if (t && m_origin)
            XLabelText::appendElapsed(*t - *m_origin, out);
        else
            m_store->appendTimeText(i, out);
        return;
    }
}

QString SelectedRange::XLabel(qsizetype k) const
{
    QByteArray bytes;
    appendXLabel(k, bytes);
    return QString::fromLatin1(bytes);
}
