#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "shared/LargeArray.h"
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// One loaded data file, in file order, read-only once built: per sample its time text, SV, PV
/// and MV. Times are kept as seconds; a time text that is not a date and time is kept as read.
/// Indices run from 0. Knows nothing of files, ranges or windows; only the loader fills it.
class SampleStore {
public:
    /// The file the samples came from; empty until the first load.
    QString FilePath;

    SampleStore() = default;
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;

    qsizetype SampleCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    std::span<const double> SV() const { return {m_svAt, std::size_t(m_count)}; }
    std::span<const double> PV() const { return {m_pvAt, std::size_t(m_count)}; }
    std::span<const double> MV() const { return {m_mvAt, std::size_t(m_count)}; }

    /// "YYYY-MM-DD HH:MM:SS" for a sample with a date and time, else the text as read (Latin-1).
    QString TimeText(qsizetype index) const;
    /// The same bytes appended to out, without building a QString.
    void appendTimeText(qsizetype index, QByteArray& out) const;
    /// Seconds since 0001-01-01 00:00:00 (see TimeStamp); nothing when the text is not a date and time.
    std::optional<qint64> seconds(qsizetype index) const
    {
        const qint64 t = m_timeAt[index];
        return t >= 0 ? std::optional<qint64>(t) : std::nullopt;
    }

    /// The times of all samples as seconds() gives them, a sample without a date and time below 0:
    /// for a reader of long runs of them without a copy.
    std::span<const qint64> timeColumn() const { return {m_timeAt, std::size_t(m_count)}; }

    /// The smallest and largest time text in plain character order; empty for an empty store.
    const QString& FirstTime() const { return m_firstTime; }
    const QString& LastTime() const { return m_lastTime; }
    /// The earliest and latest sample that has a date and time; nothing when none has.
    std::optional<qint64> firstSeconds() const { return m_firstSeconds; }
    std::optional<qint64> lastSeconds() const { return m_lastSeconds; }
    /// Their "YYYY-MM-DD HH:MM:SS"; empty when no sample has a date and time. Unlike FirstTime and
    /// LastTime never a text that is no time, so a range can start or end there.
    QString firstRealTime() const;
    QString lastRealTime() const;

    /// The samples of head followed by those of tail (a file read on from where head ended);
    /// FilePath is head's. Successive extensions share columns with room to grow, so each costs
    /// the tail's rows, not the whole file's; head stays as it was.
    static std::shared_ptr<const SampleStore> extended(const std::shared_ptr<const SampleStore>& head,
                                                       const SampleStore& tail);

    /// Bytes held by the samples, for the record.
    qsizetype memoryBytes() const;

    // Building; used by the loader only. Rows are filled through runs, each from its own first row
    // on; runs over rows of their own may be filled at once from several threads.
    class Run;
    /// The one run of a store filled as a stream of unknown length: it grows as it fills; expected
    /// sizes it at the start.
    Run growingRun(qsizetype expected);
    /// Sizes the store to rows, none of them filled yet, for runs of fixed room to share.
    void allocate(qsizetype rows);
    /// A run with room for rows, from first on, of a store already sized to hold them.
    Run fixedRun(qsizetype first, qsizetype rows);
    /// Puts the runs' rows one after another in the order given, drops the rows they left unfilled,
    /// and works out FirstTime and LastTime. Once, after the last row.
    void close(std::span<Run> runs);

private:
    QByteArrayView irregularText(qint64 time) const;
    void resizeColumns(qsizetype rows);
    void finish(qint64 earliest, qint64 latest);
    /// Points the readers at the store's own columns.
    void bindColumns();
    struct Block;

    // A time of -1 - k stands for the k-th irregular text: the bytes of m_irregularText from
    // m_irregularEnd[k - 1] (0 for the first) to m_irregularEnd[k]. One block for all of them, as a
    // file of junk may give millions.
    UnfilledLargeVector<qint64> m_time;
    UnfilledLargeVector<double> m_sv, m_pv, m_mv;
    QByteArray m_irregularText;
    LargeVector<qsizetype> m_irregularEnd;
    QString m_firstTime, m_lastTime;
    std::optional<qint64> m_firstSeconds, m_lastSeconds;
    // What the readers read: the own columns, or a block that extended stores share.
    const qint64* m_timeAt = nullptr;
    const double* m_svAt = nullptr;
    const double* m_pvAt = nullptr;
    const double* m_mvAt = nullptr;
    qsizetype m_count = 0;
    std::shared_ptr<Block> m_block;
};

/// Fills rows of a store one after another. Irregular time texts are kept with the run until the
/// store is closed, so that runs filled at once share nothing.
class SampleStore::Run {
public:
    void append(qint64 seconds, double sv, double pv, double mv)
    {
        if (m_next == m_end && !makeRoom())
            return;
        const auto i = std::size_t(m_next++);
        if (seconds >= 0) {
            m_earliest = std::min(m_earliest, seconds);
            m_latest = std::max(m_latest, seconds);
        }
        m_store->m_time[i] = seconds;
        m_store->m_sv[i] = sv;
        m_store->m_pv[i] = pv;
        m_store->m_mv[i] = mv;
    }
    /// A sample whose time text (date, a blank, time) is not a date and time.
    void appendIrregular(std::string_view date, std::string_view time, double sv, double pv, double mv);
    /// Rows filled so far.
    qsizetype count() const { return m_next - m_first; }
    /// A fixed run was offered more rows than it had room for; they were dropped.
    bool overflowed() const { return m_overflowed; }

private:
    friend class SampleStore;
    Run(SampleStore* store, qsizetype first, qsizetype rows, bool grows);
    bool makeRoom();

    SampleStore* m_store;
    qsizetype m_first, m_next, m_end;
    bool m_grows;
    bool m_overflowed = false;
    // The extremes of the real times filled, so that closing needs no pass over the times.
    qint64 m_earliest = std::numeric_limits<qint64>::max();
    qint64 m_latest = -1;
    // Run-local: the k-th irregular text of this run has time -1 - k until close renumbers it.
    QByteArray m_irregularText;
    LargeVector<qsizetype> m_irregularEnd;
};
