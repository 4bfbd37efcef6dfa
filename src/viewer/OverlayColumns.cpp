/*
 * Builds an immutable snapshot of every file's selected, timed samples as X seconds from an origin
 * plus PV, SV and MV pointers, then answers axis texts and nearest-point lookups from it. build
 * gathers each file's store, origin and count from the document first, then fills each File either
 * by lending the store's columns or by copying into the File's own vectors, in parallel for large
 * inputs. The smallest X over all files becomes the zero of elapsed-time labels.
 */
#include "viewer/OverlayColumns.h"

#include "shared/ParallelWork.h"
#include "viewer/TimeStamp.h"
#include "viewer/ViewerDocument.h"
#include "viewer/XLabelText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kDay = 86400;
/// Below this many points in all the files a thread costs more than it saves.
constexpr qsizetype kParallelPoints = qsizetype(1) << 18;

// For a non-negative count of seconds, steps back to the start of its day: 90061 gives 86400.
qint64 midnightOf(qint64 seconds)
{
    return seconds - seconds % kDay;
}

} // namespace

std::shared_ptr<const OverlayColumns> OverlayColumns::build(const ViewerDocument& document)
{
    auto c = std::make_shared<OverlayColumns>();
    c->m_layout = document.layout();
    c->m_format = document.range.format();
    // The earliest first time among the stores sets the by-time origin; with no timed file the
    // origin is 0.
    std::optional<qint64> earliest;
    for (int f = 0; f < document.fileCount(); ++f)
        if (const auto t = document.fileRange(f).store()->firstSeconds())
            earliest = earliest ? std::min(*earliest, *t) : *t;
    c->m_origin = earliest ? midnightOf(*earliest) : 0;
    // Starts at infinity so the first file's smallest X replaces it; still infinite after all
    // files means no points, and then it falls back to 0.
    c->m_elapsedFrom = std::numeric_limits<double>::infinity();

    // What the document says of each file is read here; the columns are filled below.
    struct Work {
        const SelectedRange* range;
        qint64 origin;
        qsizetype count;
    };
    std::vector<Work> work;
    for (int f = 0; f < document.fileCount(); ++f) {
        const SelectedRange& r = document.fileRange(f);
        File file;
        file.store = r.sharedStore();
        file.caption = document.fileCaption(f);
        file.color = document.fileColor(f);
        const auto first = file.store->firstSeconds();
        // By the time of day each file counts from its own first midnight, so samples from
        // different days land on the same X range.
        const qint64 origin = c->m_layout == XLayout::ByTimeOfDay ? (first ? midnightOf(*first) : 0) : c->m_origin;
        // A file outside the window gets a count of 0 and so empty columns, but it keeps its place
        // so indices match the document's files.
        work.push_back({&r, origin, document.isFileInWindow(f) ? r.Count() : 0});
        c->m_files.push_back(std::move(file));
    }
    // Each call writes only m_files[f] and reads only its own store and work entry, which is what
    // lets two calls run side by side.
    const auto fill = [&](std::size_t f) {
        File& file = c->m_files[f];
        const SelectedRange& r = *work[f].range;
        const SampleStore& store = *file.store;
        const qsizetype n = work[f].count;
        const qint64 origin = work[f].origin;
        const std::span<const double> columns[3] = {store.PV(), store.SV(), store.MV()};
        // A run of samples that all have a time, the usual case, is read in place, times included.
        if (r.isRun() && n > 0) {
            const qint64* t = store.timeColumn().data() + r.FirstIndex();
            bool timed = true, ascending = true;
            for (qsizetype k = 0; k < n && timed; ++k) {
                timed = t[k] >= 0;
                ascending &= k == 0 || t[k - 1] <= t[k];
            }
            if (timed) {
                file.x.seconds = t;
                file.x.origin = origin;
                file.x.count = std::size_t(n);
                for (int s = 0; s < 3; ++s)
                    file.values[s] = columns[s].data() + r.FirstIndex();
                file.sorted = ascending;
                return;
            }
        }
        // Sized to the selection and trimmed by the samples without a time: written once, never grown.
        file.ownX.resize(std::size_t(n));
        qsizetype timed = 0;
        for (qsizetype k = 0; k < n; ++k)
            if (const auto t = store.seconds(r.storeIndex(k)))
                file.ownX[std::size_t(timed++)] = double(*t - origin);
        file.ownX.resize(std::size_t(timed));
        file.x.values = file.ownX.data();
        file.x.count = file.ownX.size();
        for (int s = 0; s < 3; ++s)
            file.own[s].reserve(std::size_t(timed));
        for (qsizetype k = 0; k < n; ++k) {
            const qsizetype i = r.storeIndex(k);
            if (store.seconds(i))
                for (int s = 0; s < 3; ++s)
                    file.own[s].push_back(columns[s][std::size_t(i)]);
        }
        for (int s = 0; s < 3; ++s)
            file.values[s] = file.own[s].data();
        file.sorted = std::is_sorted(file.ownX.begin(), file.ownX.end());
    };
    // Long files are filled two at a time: each reads its own store and writes its own columns.
    qsizetype total = 0;
    for (const Work& w : work)
        total += w.count;
    // Two threads only when there are at least two files and at least 262144 points in all;
    // otherwise the files are filled in order.
    runInParallel(work.size(), work.size() > 1 && total >= kParallelPoints ? 2 : 1, fill);
    for (const File& file : c->m_files) {
        if (file.x.empty())
            continue;
        // A sorted file's first X is its smallest; an unsorted one needs a full scan.
        double first = file.x[0];
        if (!file.sorted)
            for (std::size_t i = 1; i < file.x.size(); ++i)
                first = std::min(first, file.x[i]);
        c->m_elapsedFrom = std::min(c->m_elapsedFrom, first);
    }
    if (!std::isfinite(c->m_elapsedFrom))
        c->m_elapsedFrom = 0;
    return c;
}

QString OverlayColumns::xText(double x) const
{
    if (!std::isfinite(x))
        return {};
    // Clamped to plus or minus 1e15 so llround stays within qint64 before the texts are built.
    const qint64 t = std::llround(std::clamp(x, -1e15, 1e15));
    QByteArray out;
    if (m_format == XLabelFormat::ElapsedTime) {
        // Elapsed texts count from the smallest X shown, rounded to whole seconds.
        XLabelText::appendElapsed(t - std::llround(m_elapsedFrom), out);
        return QString::fromLatin1(out);
    }
    if (m_layout == XLayout::ByTime) {
        const QString text = TimeStamp::toText(m_origin + t);
        // The time-only format drops the first 11 characters of the date-and-time text.
        return m_format == XLabelFormat::DateTime ? text : text.mid(11);
    }
    // Hours are not wrapped at 24: x = 90061 gives "25:01:01", and x = -61 gives "-00:01:01".
    const qint64 a = std::abs(t);
    return QStringLiteral("%1%2:%3:%4")
        .arg(t < 0 ? QStringLiteral("-") : QString())
        .arg(a / 3600, 2, 10, QLatin1Char('0'))
        .arg(a / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

qsizetype OverlayColumns::pointAt(int file, double x) const
{
    if (file < 0 || file >= int(m_files.size()))
        return -1;
    const PointX& xs = m_files[std::size_t(file)].x;
    const std::size_t n = xs.size();
    if (n == 0)
        return -1;
    // A file out of time order: the nearest point by a plain search.
    if (!m_files[std::size_t(file)].sorted) {
        // The nearest point is found in the same pass that finds the file's X range; on a tie the
        // earlier index stays.
        double lo = xs[0], hi = xs[0];
        std::size_t best = 0;
        for (std::size_t i = 1; i < n; ++i) {
            lo = std::min(lo, xs[i]);
            hi = std::max(hi, xs[i]);
            if (std::fabs(xs[i] - x) < std::fabs(xs[best] - x))
                best = i;
        }
        if (x < lo || x > hi)
            return -1;
        return qsizetype(best);
    }
    if (x < xs[0] || x > xs[n - 1])
        return -1;
    // The first point not before x, and the one before it when that is as near.
    std::size_t a = 0, b = n;
    while (a < b) {
        const std::size_t mid = a + (b - a) / 2;
        if (xs[mid] < x)
            a = mid + 1;
        else
            b = mid;
    }
    // With X {0, 10, 20} and x = 14, a is 2, and since 14 - 10 <= 20 - 14 it becomes 1; a tie also
    // picks the earlier point.
    if (a > 0 && (a == n || x - xs[a - 1] <= xs[a] - x))
        --a;
    return qsizetype(a);
}
