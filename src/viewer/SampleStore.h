#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "shared/LargeArray.h"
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

    qsizetype SampleCount() const { return qsizetype(m_time.size()); }
    bool isEmpty() const { return m_time.empty(); }

    std::span<const double> SV() const { return m_sv; }
    std::span<const double> PV() const { return m_pv; }
    std::span<const double> MV() const { return m_mv; }

    /// "YYYY-MM-DD HH:MM:SS" for a sample with a date and time, else the text as read (Latin-1).
    QString TimeText(qsizetype index) const;
    /// The same bytes appended to out, without building a QString.
    void appendTimeText(qsizetype index, QByteArray& out) const;
    /// Seconds since 0001-01-01 00:00:00 (see TimeStamp); nothing when the text is not a date and time.
    std::optional<qint64> seconds(qsizetype index) const
    {
        const qint64 t = m_time[std::size_t(index)];
        return t >= 0 ? std::optional<qint64>(t) : std::nullopt;
    }

    /// The smallest and largest time text in plain character order; empty for an empty store.
    const QString& FirstTime() const { return m_firstTime; }
    const QString& LastTime() const { return m_lastTime; }
    /// The earliest and latest sample that has a date and time; nothing when none has.
    std::optional<qint64> firstSeconds() const { return m_firstSeconds; }
    std::optional<qint64> lastSeconds() const { return m_lastSeconds; }

    /// Bytes held by the samples, for the record.
    qsizetype memoryBytes() const;

    // Building; used by the loader only.
    void reserve(qsizetype samples);
    void append(qint64 seconds, double sv, double pv, double mv);
    /// A sample whose time text (date, a blank, time) is not a date and time.
    void appendIrregular(std::string_view date, std::string_view time, double sv, double pv, double mv);
    /// Works out FirstTime and LastTime; call once after the last append.
    void finish();

private:
    QByteArrayView irregularText(qint64 time) const;

    // A time of -1 - k stands for the k-th irregular text: the bytes of m_irregularText from
    // m_irregularEnd[k - 1] (0 for the first) to m_irregularEnd[k]. One block for all of them, as a
    // file of junk may give millions.
    LargeVector<qint64> m_time;
    LargeVector<double> m_sv, m_pv, m_mv;
    QByteArray m_irregularText;
    LargeVector<qsizetype> m_irregularEnd;
    QString m_firstTime, m_lastTime;
    std::optional<qint64> m_firstSeconds, m_lastSeconds;
};
