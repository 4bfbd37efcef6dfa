#include "ChartReduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

bool isNoValue(double value)
{
    return value == kNoValue || !std::isfinite(value);
}

namespace {

/// Reads the X of a series kept as doubles.
struct DoubleX {
    const double* v;
    double operator[](std::size_t i) const { return v[i]; }
    const void* at(std::size_t i) const { return v + i; }
};

/// Reads the X of a series kept as whole seconds, less the origin.
struct SecondsX {
    const qint64* s;
    qint64 origin;
    double operator[](std::size_t i) const { return double(s[i] - origin); }
    const void* at(std::size_t i) const { return s + i; }
};

/// Runs work on the reader of x's kind, so that the loops over points read it without a test per point.
template <typename Work> auto onX(const SeriesX& x, Work work)
{
    return x.values ? work(DoubleX{x.values}) : work(SecondsX{x.seconds, x.origin});
}

} // namespace

bool isAscending(SeriesX series, std::size_t n)
{
    return onX(series, [n](const auto& x) {
        for (std::size_t i = 1; i < n; ++i)
            if (!(x[i - 1] <= x[i]))
                return false;
        return true;
    });
}

namespace {

/// Pixel column of an X value; -1 and columns catch everything before and after the window.
inline long columnOf(double x, double lo, double perColumn, int columns)
{
    return long(std::clamp(std::floor((x - lo) * perColumn), -1.0, double(columns)));
}

/// Collects one pixel column of one run and flushes it as up to four points.
class ColumnBucket {
public:
    bool empty() const { return m_count == 0; }
    long column() const { return m_column; }
    void start(long column, std::size_t i, double y)
    {
        m_column = column;
        m_first = m_min = m_max = m_last = i;
        m_minY = m_maxY = y;
        m_count = 1;
    }
    void add(std::size_t i, double y)
    {
        if (y < m_minY) {
            m_minY = y;
            m_min = i;
        }
        if (y > m_maxY) {
            m_maxY = y;
            m_max = i;
        }
        m_last = i;
        ++m_count;
    }
    template <typename X> void flush(const X& x, const double* y, std::vector<QPointF>& out)
    {
        if (m_count == 0)
            return;
        std::array<std::size_t, 4> idx{m_first, m_min, m_max, m_last};
        std::sort(idx.begin(), idx.end());
        std::size_t prev = std::numeric_limits<std::size_t>::max();
        for (std::size_t i : idx) {
            if (i != prev)
                out.emplace_back(x[i], y[i]);
            prev = i;
        }
        m_count = 0;
    }

private:
    long m_column = 0;
    std::size_t m_first = 0, m_min = 0, m_max = 0, m_last = 0;
    double m_minY = 0, m_maxY = 0;
    std::size_t m_count = 0;
};

/// The first index in [0, n) where beyond holds, for a beyond that holds from some index on.
template <typename Beyond> std::size_t firstBeyond(std::size_t n, Beyond beyond)
{
    std::size_t a = 0, b = n;
    while (a < b) {
        const std::size_t mid = a + (b - a) / 2;
        if (beyond(mid))
            b = mid;
        else
            a = mid + 1;
    }
    return a;
}

/// The points of sorted x inside [lo, hi], plus one neighbour on each side so lines reach the edges.
template <typename X>
std::pair<std::size_t, std::size_t> visibleIndexes(const X& x, std::size_t n, double lo, double hi)
{
    std::size_t begin = firstBeyond(n, [&](std::size_t i) { return !(x[i] < lo); });
    std::size_t end = firstBeyond(n, [&](std::size_t i) { return hi < x[i]; });
    if (begin > 0)
        --begin;
    if (end < n)
        ++end;
    return {begin, end};
}

} // namespace

namespace {

template <typename X>
DecimatedSeries decimateDirect(const X& x, const double* y, std::size_t n, bool xSorted, double xFrom, double xTo,
                               int columns)
{
    DecimatedSeries out;
    const double lo = std::min(xFrom, xTo);
    const double hi = std::max(xFrom, xTo);
    if (!xSorted || columns <= 0 || !(hi > lo)) {
        bool inRun = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (isNoValue(y[i]) || !std::isfinite(x[i])) {
                inRun = false;
                continue;
            }
            if (!inRun)
                out.runStarts.push_back(out.points.size());
            inRun = true;
            out.points.emplace_back(x[i], y[i]);
        }
        return out;
    }

    const auto [begin, end] = visibleIndexes(x, n, lo, hi);

    const double perColumn = double(columns) / (hi - lo);
    ColumnBucket bucket;
    bool inRun = false;
    out.points.reserve(std::min<std::size_t>(end - begin, std::size_t(columns) * 4 + 8));
    for (std::size_t i = begin; i < end; ++i) {
        const double v = y[i];
        if (isNoValue(v)) {
            bucket.flush(x, y, out.points);
            inRun = false;
            continue;
        }
        const long column = columnOf(x[i], lo, perColumn, columns);
        if (!inRun) {
            out.runStarts.push_back(out.points.size());
            inRun = true;
            bucket.start(column, i, v);
        } else if (column != bucket.column()) {
            bucket.flush(x, y, out.points);
            bucket.start(column, i, v);
        } else {
            bucket.add(i, v);
        }
    }
    bucket.flush(x, y, out.points);
    return out;
}

} // namespace

DecimatedSeries decimateM4(SeriesX series, const double* y, std::size_t n, bool xSorted, double xFrom, double xTo,
                           int columns)
{
    return onX(series, [&](const auto& x) { return decimateDirect(x, y, n, xSorted, xFrom, xTo, columns); });
}

M4Pyramid::M4Pyramid(SeriesX /*x*/, const double* y, std::size_t n)
{
    build(y, n, 0);
}

void M4Pyramid::extend(SeriesX /*x*/, const double* y, std::size_t n)
{
    // Short series have no blocks to keep; a shorter one is not a longer form of this one.
    if (m_levels.empty() || n < m_n)
        build(y, n, 0);
    else
        build(y, n, m_n / kFanOut);
}

void M4Pyramid::push(std::size_t k, const Extremes& block, std::vector<Pending>& pending)
{
    m_levels[k].push_back(nodeOf(block));
    if (k + 1 == m_levels.size())
        return;
    Pending& up = pending[k + 1];
    // Parts come in order, so among equal values the first one stays.
    if (block.minI != kNoIndex) {
        if (block.minV < up.e.minV) {
            up.e.minV = block.minV;
            up.e.minI = block.minI;
        }
        if (block.maxV > up.e.maxV) {
            up.e.maxV = block.maxV;
            up.e.maxI = block.maxI;
        }
    }
    if (++up.parts == kFanOut) {
        const Extremes full = up.e;
        up = {};
        push(k + 1, full, pending);
    }
}

void M4Pyramid::build(const double* y, std::size_t n, std::size_t firstBlock)
{
    const std::size_t oldN = m_n;
    m_n = n;
    // Indices are kept in 32 bits; a longer series is decimated by reading it.
    if (n <= kFanOut || n >= kEmpty) {
        m_levels.clear();
        m_gaps.clear();
        for (std::size_t i = 0; i < n;) {
            if (!isNoValue(y[i])) {
                ++i;
                continue;
            }
            const std::size_t first = i;
            while (i < n && isNoValue(y[i]))
                ++i;
            m_gaps.emplace_back(first, i);
        }
        return;
    }
    // Blocks before firstBlock stay; the gaps from there on are found again, and a gap that ran
    // into the rebuilt points or up to the old end may go on.
    std::size_t gapStart = kNoIndex;
    const std::size_t start = firstBlock * kFanOut;
    while (!m_gaps.empty() && (m_gaps.back().second > start || m_gaps.back().second == oldN)) {
        if (m_gaps.back().first < start)
            gapStart = m_gaps.back().first;
        m_gaps.pop_back();
    }
    // A level above each one of more than kFanOut blocks.
    std::vector<std::size_t> sizes{(n + kFanOut - 1) / kFanOut};
    while (sizes.back() > kFanOut)
        sizes.push_back((sizes.back() + kFanOut - 1) / kFanOut);
    const std::size_t blocks = sizes.front(), levels = sizes.size();
    m_levels.resize(levels);
    std::vector<Pending> pending(levels);
    LargeVector<Node>& bottom = m_levels.front();
    bottom.resize(std::min(bottom.size(), firstBlock));
    if (bottom.empty())
        bottom.reserve(blocks);
    // Each level above keeps its blocks whose parts all stay; the parts kept of the first block to
    // rebuild are summed up again (a level new to the series is made here from all of the one below).
    for (std::size_t k = 1, keptBelow = bottom.size(); k < levels; ++k) {
        const LargeVector<Node>& below = m_levels[k - 1];
        LargeVector<Node>& level = m_levels[k];
        level.resize(std::min(level.size(), keptBelow / kFanOut));
        if (level.empty())
            level.reserve(sizes[k]);
        keptBelow = level.size();
        Pending& p = pending[k];
        for (std::size_t c = keptBelow * kFanOut; c < below.size(); ++c) {
            const Node part = below[c];
            if (part.minI != kEmpty) {
                if (y[part.minI] < p.e.minV) {
                    p.e.minV = y[part.minI];
                    p.e.minI = part.minI;
                }
                if (y[part.maxI] > p.e.maxV) {
                    p.e.maxV = y[part.maxI];
                    p.e.maxI = part.maxI;
                }
            }
            if (++p.parts == kFanOut) {
                level.push_back(nodeOf(p.e));
                p = Pending{};
            }
        }
    }
    // The lowest level and the gaps in one pass over the data; each block goes up as it is done.
    for (std::size_t b = firstBlock; b < blocks; ++b) {
        const std::size_t from = b * kFanOut;
        if (from + kFanOut <= n) {
            // A whole block without gaps, the usual case: its extremes without a branch per point,
            // then where they lie.
            const double* v = y + from;
            double lo = v[0], hi = v[0];
            bool drawable = true;
            for (std::size_t k = 0; k < kFanOut; ++k) {
                lo = std::min(lo, v[k]);
                hi = std::max(hi, v[k]);
                drawable &= (v[k] != kNoValue) & (std::fabs(v[k]) <= std::numeric_limits<double>::max());
            }
            if (drawable) {
                if (gapStart != kNoIndex) {
                    m_gaps.emplace_back(gapStart, from);
                    gapStart = kNoIndex;
                }
                std::size_t iMin = from, iMax = from;
                while (y[iMin] != lo)
                    ++iMin;
                while (y[iMax] != hi)
                    ++iMax;
                push(0, {y[iMin], y[iMax], iMin, iMax}, pending);
                continue;
            }
        }
        Extremes e;
        for (std::size_t i = from, end = std::min(n, from + kFanOut); i < end; ++i) {
            const double v = y[i];
            if (isNoValue(v)) {
                if (gapStart == kNoIndex)
                    gapStart = i;
                continue;
            }
            if (gapStart != kNoIndex) {
                m_gaps.emplace_back(gapStart, i);
                gapStart = kNoIndex;
            }
            if (v < e.minV) {
                e.minV = v;
                e.minI = i;
            }
            if (v > e.maxV) {
                e.maxV = v;
                e.maxI = i;
            }
        }
        push(0, e, pending);
    }
    if (gapStart != kNoIndex)
        m_gaps.emplace_back(gapStart, n);
    // The last block of each level may have fewer parts.
    for (std::size_t k = 1; k < levels; ++k) {
        if (pending[k].parts > 0) {
            const Extremes last = pending[k].e;
            pending[k] = Pending{};
            push(k, last, pending);
        }
    }
}

std::pair<std::size_t, std::size_t> M4Pyramid::minMax(SeriesX /*x*/, const double* y, std::size_t from,
                                                      std::size_t to) const
{
    const Extremes e = extremes(y, from, to);
    return {e.minI, e.maxI};
}

std::optional<std::pair<double, double>> drawableExtent(const double* y, std::size_t n)
{
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t i = 0; i < n; ++i)
        if (!isNoValue(y[i])) {
            lo = std::min(lo, y[i]);
            hi = std::max(hi, y[i]);
        }
    if (!(lo <= hi))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

std::optional<std::pair<double, double>> M4Pyramid::extent(const double* y) const
{
    if (m_levels.empty())
        return drawableExtent(y, m_n);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Node& nd : m_levels.back()) {
        if (nd.minI == kEmpty)
            continue;
        lo = std::min(lo, y[nd.minI]);
        hi = std::max(hi, y[nd.maxI]);
    }
    if (!(lo <= hi))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

M4Pyramid::Extremes M4Pyramid::extremes(const double* y, std::size_t from, std::size_t to) const
{
    // Parts are visited out of order, so equal values are settled by the lower index.
    Extremes r;
    auto take = [&r, y](std::size_t lowI, std::size_t highI) {
        const double lowV = y[lowI], highV = y[highI];
        if (lowV < r.minV || (lowV == r.minV && lowI < r.minI)) {
            r.minV = lowV;
            r.minI = lowI;
        }
        if (highV > r.maxV || (highV == r.maxV && highI < r.maxI)) {
            r.maxV = highV;
            r.maxI = highI;
        }
    };
    auto up = [](std::size_t v) { return (v + kFanOut - 1) / kFanOut * kFanOut; };
    auto down = [](std::size_t v) { return v / kFanOut * kFanOut; };

    std::size_t lo = from, hi = to;
    if (m_levels.empty() || hi - lo < 2 * kFanOut) {
        for (std::size_t i = lo; i < hi; ++i)
            take(i, i);
        return r;
    }
    // Loose points at both ends, then whole blocks from the lowest level that fits.
    const std::size_t loUp = up(lo), hiDown = down(hi);
    for (std::size_t i = lo; i < loUp; ++i)
        take(i, i);
    for (std::size_t i = hiDown; i < hi; ++i)
        take(i, i);
    lo = loUp / kFanOut;
    hi = hiDown / kFanOut;
    for (std::size_t k = 0; lo < hi; ++k) {
        const LargeVector<Node>& level = m_levels[k];
        auto takeNode = [&](std::size_t b) {
            const Node& nd = level[b];
            if (nd.minI != kEmpty)
                take(nd.minI, nd.maxI);
        };
        if (k + 1 == m_levels.size() || hi - lo < 2 * kFanOut) {
            for (std::size_t b = lo; b < hi; ++b)
                takeNode(b);
            break;
        }
        const std::size_t bUp = up(lo), bDown = down(hi);
        for (std::size_t b = lo; b < bUp; ++b)
            takeNode(b);
        for (std::size_t b = bDown; b < hi; ++b)
            takeNode(b);
        lo = bUp / kFanOut;
        hi = bDown / kFanOut;
    }
    return r;
}

DecimatedSeries M4Pyramid::decimate(SeriesX series, const double* y, std::size_t n, bool xSorted, double xFrom,
                                    double xTo, int columns, std::size_t first) const
{
    const double lo = std::min(xFrom, xTo);
    const double hi = std::max(xFrom, xTo);
    const double perColumn = double(columns) / (hi - lo);
    first = std::min(first, n);
    if (n != m_n || !xSorted || columns <= 0 || !(hi > lo) || !std::isfinite(lo) || !std::isfinite(perColumn)
        || !(perColumn > 0))
        return decimateM4(series.from(first), y + first, n - first, xSorted, xFrom, xTo, columns);
    return onX(series, [&](const auto& x) { return decimateOn(x, y, n, lo, hi, columns, first); });
}

template <typename X>
DecimatedSeries M4Pyramid::decimateOn(const X& x, const double* y, std::size_t n, double lo, double hi, int columns,
                                      std::size_t first) const
{
    const double perColumn = double(columns) / (hi - lo);
    DecimatedSeries out;
    // The points from first on, read as a series of their own: their neighbours of the window are
    // the whole series' unless those lie before first (then first, also when it lies past the window).
    const auto visible = visibleIndexes(x, n, lo, hi);
    const std::size_t begin = std::max(visible.first, first);
    const std::size_t end = std::max(visible.second, std::min(first + 1, n));
    out.points.reserve(std::min<std::size_t>(end - begin, std::size_t(columns) * 4 + 8));

    auto gap = std::upper_bound(m_gaps.begin(), m_gaps.end(), begin,
                                [](std::size_t i, const auto& g) { return i < g.second; });
    std::size_t p = begin;
    while (p < end) {
        if (gap != m_gaps.end() && gap->first <= p) {
            p = std::max(p, gap->second);
            ++gap;
            continue;
        }
        const std::size_t runEnd = gap != m_gaps.end() ? std::min(gap->first, end) : end;
        out.runStarts.push_back(out.points.size());
        std::size_t hint = 1; // length of the previous column: columns are usually alike
        while (p < runEnd) {
            const long column = columnOf(x[p], lo, perColumn, columns);
            auto beyond = [&](std::size_t i) { return columnOf(x[i], lo, perColumn, columns) > column; };
            // The column ends at the first index beyond it, searched for from the guess outwards.
            std::size_t known = p, bound = std::min(runEnd, p + hint), step = 1;
            if (bound < runEnd && !beyond(bound)) {
                known = bound;
                while (known + step < runEnd && !beyond(known + step)) {
                    known += step;
                    step *= 2;
                }
                bound = std::min(runEnd, known + step);
            } else {
                while (step < bound - p && beyond(bound - step)) {
                    bound -= step;
                    step *= 2;
                }
                known = step < bound - p ? bound - step : p;
            }
            std::size_t a = known + 1;
            while (a < bound) {
                const std::size_t mid = a + (bound - a) / 2;
                if (beyond(mid))
                    bound = mid;
                else
                    a = mid + 1;
            }
            a = bound;
            hint = a - p;
            // Each column reads a few scattered cache lines; fetching those of the column after next
            // hides most of the wait for memory.
            if (const std::size_t ahead = a + 2 * hint; ahead < runEnd) {
                auto fetch = [](const void* from, const void* to) {
                    for (auto c = static_cast<const char*>(from); c < static_cast<const char*>(to) + 64; c += 64)
                        __builtin_prefetch(c);
                };
                const std::size_t back = ahead - std::min(ahead, kFanOut);
                fetch(x.at(back), x.at(ahead));
                fetch(y + back, y + ahead);
                for (std::size_t k = 0, q = ahead / kFanOut; k < m_levels.size() && k < 3; ++k, q /= kFanOut) {
                    const Node* level = m_levels[k].data();
                    const std::size_t last = std::min(q, m_levels[k].size() - 1);
                    fetch(level + (last - std::min(last, kFanOut)), level + last);
                }
            }
            // First, minimum, maximum and last in their order, each once.
            const Extremes e = extremes(y, p, a);
            struct Pick {
                std::size_t i;
                double x, y;
            };
            std::array<Pick, 4> picks{{{p, x[p], y[p]},
                                       {e.minI, x[e.minI], e.minV},
                                       {e.maxI, x[e.maxI], e.maxV},
                                       {a - 1, x[a - 1], y[a - 1]}}};
            std::sort(picks.begin(), picks.end(), [](const Pick& l, const Pick& r) { return l.i < r.i; });
            for (std::size_t k = 0; k < picks.size(); ++k)
                if (k == 0 || picks[k].i != picks[k - 1].i)
                    out.points.emplace_back(picks[k].x, picks[k].y);
            p = a;
        }
    }
    return out;
}
