/*
 * Holds one data file's samples as four parallel columns (time, SV, PV, MV). A time of 0 or more
 * is seconds, and a negative time -1 - k points at the k-th irregular text. The loader fills rows
 * through Run objects, which write into the store's columns but keep their irregular texts apart.
 * close then packs the runs' rows together, renumbers those texts into one block and works out the
 * time extremes. Readers go only through the m_*At pointers, which bindColumns aims at the store's
 * own columns and extended aims at a Block shared by a followed file's successive stores.
 */
#include "viewer/SampleStore.h"

#include "viewer/TimeStamp.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {
/// Rows that two threads move sooner than one, the thread's start included.
constexpr qsizetype kMoveAtOnce = qsizetype(1) << 16;
} // namespace

/// Columns with room to grow that a followed file's successive stores share: each store reads its
/// first rows, and rows are only ever added after the last one written.
struct SampleStore::Block {
    UnfilledLargeVector<qint64> time;
    UnfilledLargeVector<double> sv, pv, mv;
};

// Only for negative times: time -3 gives k 2, the bytes from m_irregularEnd[1] to
// m_irregularEnd[2].
QByteArrayView SampleStore::irregularText(qint64 time) const
{
    const auto k = std::size_t(-1 - time);
    const qsizetype begin = k == 0 ? 0 : m_irregularEnd[k - 1];
    return QByteArrayView(m_irregularText).sliced(begin, m_irregularEnd[k] - begin);
}

QString SampleStore::TimeText(qsizetype index) const
{
    const qint64 t = m_timeAt[index];
    if (t >= 0)
        return TimeStamp::toText(t);
    return QString::fromLatin1(irregularText(t));
}

void SampleStore::appendTimeText(qsizetype index, QByteArray& out) const
{
    const qint64 t = m_timeAt[index];
    if (t < 0) {
        out += irregularText(t);
        return;
    }
    // out grows by kTextLength bytes first, so that format writes the date and time straight into
    // them.
    const qsizetype at = out.size();
    out.resize(at + TimeStamp::kTextLength);
    TimeStamp::format(t, out.data() + at);
}

QString SampleStore::firstRealTime() const
{
    return m_firstSeconds ? TimeStamp::toText(*m_firstSeconds) : QString();
}

QString SampleStore::lastRealTime() const
{
    return m_lastSeconds ? TimeStamp::toText(*m_lastSeconds) : QString();
}

// Counts capacity rather than rows, and each store that points at a shared Block counts it in
// full.
qsizetype SampleStore::memoryBytes() const
{
    const auto columns = [](const auto& time, const auto& sv, const auto& pv, const auto& mv) {
        return time.capacity() * sizeof(qint64) + (sv.capacity() + pv.capacity() + mv.capacity()) * sizeof(double);
    };
    return qsizetype(columns(m_time, m_sv, m_pv, m_mv)
                     + (m_block ? columns(m_block->time, m_block->sv, m_block->pv, m_block->mv) : 0)
                     + m_irregularEnd.capacity() * sizeof(qsizetype))
        + m_irregularText.capacity();
}

std::shared_ptr<const SampleStore> SampleStore::extended(const std::shared_ptr<const SampleStore>& head,
                                                         const SampleStore& tail)
{
    const qsizetype before = head->m_count;
    const qsizetype rows = before + tail.m_count;
    std::shared_ptr<Block> block = head->m_block;
    // Another store grew the block past head, or it is full: the rows so far move to a new one
    // with half as much again to spare.
    if (!block || qsizetype(block->time.size()) != before || qsizetype(block->time.capacity()) < rows) {
        block = std::make_shared<Block>();
        // Room is the larger of rows plus 4096 and one and a half times rows: 1000 rows get 5096,
        // and 10000 rows get 15000.
        const auto room = std::size_t(std::max<qsizetype>(rows + 4096, rows / 2 * 3));
        const auto take = [&](auto& column, const auto* from) {
            column.reserve(room);
            column.assign(from, from + before);
        };
        // Head's rows are copied through its reader pointers, so this works whether head read its
        // own columns or an older Block.
        take(block->time, head->m_timeAt);
        take(block->sv, head->m_svAt);
        take(block->pv, head->m_pvAt);
        take(block->mv, head->m_mvAt);
    }
    // A block is reused only when its size equals head's count and its capacity holds all rows. So
    // these inserts never reallocate, and the pointers of earlier stores sharing it stay valid.
    const auto add = [&](auto& column, const auto* from) { column.insert(column.end(), from, from + tail.m_count); };
    add(block->time, tail.m_timeAt);
    add(block->sv, tail.m_svAt);
    add(block->pv, tail.m_pvAt);
    add(block->mv, tail.m_mvAt);

    auto store = std::make_shared<SampleStore>();
    store->FilePath = head->FilePath;
    store->m_block = block;
    store->m_timeAt = block->time.data();
    store->m_svAt = block->sv.data();
    store->m_pvAt = block->pv.data();
    store->m_mvAt = block->mv.data();
    store->m_count = rows;
    store->m_irregularText = head->m_irregularText + tail.m_irregularText;
    store->m_irregularEnd = head->m_irregularEnd;
    // Tail's negative times count from its own first text; shifting them by head's number of texts
    // makes them index the joined list. With 3 head texts, tail time -1 becomes -4, that is k 3,
    // and tail's text ends move by head's text length.
    if (!tail.m_irregularEnd.empty()) {
        const auto texts = qint64(head->m_irregularEnd.size());
        for (auto t = block->time.begin() + before; t != block->time.end(); ++t)
            if (*t < 0)
                *t -= texts;
        for (qsizetype end : tail.m_irregularEnd)
            store->m_irregularEnd.push_back(head->m_irregularText.size() + end);
    }
    const auto pick = [](std::optional<qint64> a, std::optional<qint64> b, auto better) {
        return a && b ? std::optional<qint64>(better(*a, *b)) : a ? a : b;
    };
    store->m_firstSeconds = pick(head->m_firstSeconds, tail.m_firstSeconds,
                                 [](qint64 a, qint64 b) { return std::min(a, b); });
    store->m_lastSeconds = pick(head->m_lastSeconds, tail.m_lastSeconds,
                                [](qint64 a, qint64 b) { return std::max(a, b); });
    // The smallest and largest texts of the two are those of the whole.
    const auto extreme = [](const QString& a, const QString& b, bool first) {
        // An empty text means that store had no samples, so the other text stands alone.
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() ? b : a;
        return (first ? b < a : a < b) ? b : a;
    };
    store->m_firstTime = extreme(head->m_firstTime, tail.m_firstTime, true);
    store->m_lastTime = extreme(head->m_lastTime, tail.m_lastTime, false);
    return store;
}

void SampleStore::bindColumns()
{
    // Must follow the last resize or shrink of the columns, since either may move their storage.
    m_timeAt = m_time.data();
    m_svAt = m_sv.data();
    m_pvAt = m_pv.data();
    m_mvAt = m_mv.data();
    m_count = qsizetype(m_time.size());
}

void SampleStore::resizeColumns(qsizetype rows)
{
    m_time.resize(std::size_t(rows));
    m_sv.resize(std::size_t(rows));
    m_pv.resize(std::size_t(rows));
    m_mv.resize(std::size_t(rows));
}

SampleStore::Run SampleStore::growingRun(qsizetype expected)
{
    // The run doubles the columns when it reaches their end, and close cuts them back to the rows
    // filled.
    resizeColumns(expected);
    return Run(this, 0, expected, true);
}

void SampleStore::allocate(qsizetype rows)
{
    resizeColumns(rows);
}

SampleStore::Run SampleStore::fixedRun(qsizetype first, qsizetype rows)
{
    Q_ASSERT(first >= 0 && first + rows <= qsizetype(m_time.size()));
    return Run(this, first, rows, false);
}

void SampleStore::close(std::span<Run> runs)
{
    // rows is where the next run's rows go. For example, with runs at 0 (90 of 100 filled) and at
    // 100 (80 filled), the second run's rows 100 to 179 move down to 90 to 169, leaving 170.
    qsizetype rows = 0;
    qint64 earliest = std::numeric_limits<qint64>::max(), latest = -1;
    for (Run& run : runs) {
        earliest = std::min(earliest, run.m_earliest);
        latest = std::max(latest, run.m_latest);
        const qsizetype n = run.count();
        if (run.m_first != rows) {
            // Runs start where their rows could start at the most; skipped lines leave a gap to close.
            // Half a file's rows are moved by two threads, two columns each.
            const auto move = [&](auto& column) {
                // The destination starts before the source, so a forward copy reads each row
                // before overwriting it.
                std::copy(column.begin() + run.m_first, column.begin() + run.m_first + n, column.begin() + rows);
            };
            std::thread helper;
            if (n >= kMoveAtOnce) {
                try {
                    // The thread captures by reference and is joined below while run and rows
                    // still live; destroying a joinable std::thread would end the program.
                    helper = std::thread([&] {
                        move(m_time);
                        move(m_sv);
                    });
                } catch (const std::system_error&) {
                    // No thread to be had: all four here.
                }
            }
            if (!helper.joinable()) {
                move(m_time);
                move(m_sv);
            }
            move(m_pv);
            move(m_mv);
            if (helper.joinable())
                helper.join();
        }
        if (!run.m_irregularEnd.empty()) {
            const auto before = qint64(m_irregularEnd.size());
            const qsizetype textBefore = m_irregularText.size();
            // Run-local time -1 - k becomes -1 - (before + k): with 5 texts already in the store,
            // -1 becomes -6. The text ends shift by the text already held.
            if (before > 0)
                for (qsizetype i = rows; i < rows + n; ++i)
                    if (m_time[std::size_t(i)] < 0)
                        m_time[std::size_t(i)] -= before;
            m_irregularText += run.m_irregularText;
            for (qsizetype end : run.m_irregularEnd)
                m_irregularEnd.push_back(textBefore + end);
        }
        run.m_irregularText.clear();
        run.m_irregularEnd.clear();
        rows += n;
    }
    // Drops the rows after the last one filled. The columns are shrunk only when more than half
    // their room is spare.
    resizeColumns(rows);
    // Room sized for every line of a file that was mostly not samples is given back.
    if (m_time.capacity() > 2 * std::size_t(rows)) {
        m_time.shrink_to_fit();
        m_sv.shrink_to_fit();
        m_pv.shrink_to_fit();
        m_mv.shrink_to_fit();
    }
    bindColumns();
    finish(earliest, latest);
}

SampleStore::Run::Run(SampleStore* store, qsizetype first, qsizetype rows, bool grows)
    : m_store(store)
    , m_first(first)
    , m_next(first)
    , m_end(first + rows)
    , m_grows(grows)
{
}

bool SampleStore::Run::makeRoom()
{
    if (!m_grows) {
        // A fixed run cannot grow into its neighbour's rows, so the row is dropped and
        // overflowed() reports it.
        m_overflowed = true;
        return false;
    }
    // Doubles the room, to at least 16 rows: 0 becomes 16, and 16 becomes 32. Writes go through
    // m_store, so moved storage does no harm.
    m_end = std::max<qsizetype>(16, m_end * 2);
    m_store->resizeColumns(m_end);
    return true;
}

void SampleStore::Run::appendIrregular(std::string_view date, std::string_view time, double sv, double pv, double mv)
{
    // Checked before the text is kept, so a dropped row leaves no text behind.
    if (m_next == m_end && !makeRoom())
        return;
    m_irregularText.append(date.data(), qsizetype(date.size()));
    m_irregularText.append(' ');
    m_irregularText.append(time.data(), qsizetype(time.size()));
    m_irregularEnd.push_back(m_irregularText.size());
    // The text just added is number size - 1 in the run, so its time is -size; the first irregular
    // text gets -1.
    append(-qint64(m_irregularEnd.size()), sv, pv, mv);
}

void SampleStore::finish(qint64 earliest, qint64 latest)
{
    m_firstTime.clear();
    m_lastTime.clear();
    if (m_time.empty())
        return;
    // Date-time texts sort as their seconds do, so only the extremes of each kind need comparing as text.
    std::optional<qint64> lo, hi;
    // latest stays -1 unless some run saw a real time, and in that case earliest holds a real time
    // too.
    if (latest >= 0) {
        lo = earliest;
        hi = latest;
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
    // Only the earliest and latest real times are formatted; each irregular text is compared as it
    // stands.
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
