#include "viewer/DataFileParser.h"

#include "viewer/FieldNumber.h"
#include "viewer/TimeStamp.h"
#include "viewer/ViewerTypes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kFieldCount = 5;

std::string_view withoutLeadingBlanks(const char* begin, const char* end)
{
    while (begin != end && *begin == ' ')
        ++begin;
    return {begin, std::size_t(end - begin)};
}

/// Where the TABs of one line are: the first four of them, and how many it has.
struct LineMarks {
    const char* tab[kFieldCount - 1];
    qsizetype tabs = 0;
};

/// Finds the first LF in [p, end) and marks the TABs before it (before end when there is none).
/// Sixteen bytes at a time: a data line is some 40 bytes with five separators, and a library call
/// per separator cost more than the rest of the parse.
const char* scanLine(const char* p, const char* end, LineMarks& marks)
{
    marks.tabs = 0;
    const auto mark = [&](const char* at) {
        if (marks.tabs < qsizetype(std::size(marks.tab)))
            marks.tab[marks.tabs] = at;
        ++marks.tabs;
    };
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned tabs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
        const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        if (lfs)
            tabs &= (lfs & (0u - lfs)) - 1; // only the TABs before the first LF
        for (; tabs; tabs &= tabs - 1)
            mark(p + __builtin_ctz(tabs));
        if (lfs)
            return p + __builtin_ctz(lfs);
    }
#endif
    for (; p != end; ++p) {
        if (*p == '\n')
            return p;
        if (*p == '\t')
            mark(p);
    }
    return nullptr;
}

/// Seconds into the day of "HH:MM:SS" as TimeStamp::parseTime reads it, without a call: every
/// line has a time.
std::optional<qint64> timeOfDay(std::string_view time)
{
    if (time.size() != 8 || time[2] != ':' || time[5] != ':')
        return std::nullopt;
    unsigned d[6];
    for (int i = 0, k = 0; i < 8; ++i) {
        if (i == 2 || i == 5)
            continue;
        d[k] = unsigned(time[std::size_t(i)]) - unsigned('0');
        if (d[k++] > 9)
            return std::nullopt;
    }
    const unsigned h = d[0] * 10 + d[1], m = d[2] * 10 + d[3], sec = d[4] * 10 + d[5];
    if (h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return qint64(h * 3600 + m * 60 + sec);
}

double value(const char* begin, const char* end)
{
    const double v = fieldNumberInline(std::string_view(begin, std::size_t(end - begin)));
    return v == kMissingFieldValue ? NoValue : v;
}

} // namespace

DataFileParser::DataFileParser(qsizetype expected)
    : m_ownStore(std::make_unique<SampleStore>())
{
    m_ownRun.emplace(m_ownStore->growingRun(std::max<qsizetype>(expected, 0)));
    m_run = &*m_ownRun;
}

DataFileParser::DataFileParser(SampleStore::Run& run)
    : m_run(&run)
{
}

void DataFileParser::feed(const char* bytes, qsizetype size)
{
    const char* p = bytes;
    const char* const end = bytes + size;
    LineMarks marks;
    if (!m_partial.empty() || m_skipLine) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf) {
            keepPartial(p, end);
            return;
        }
        keepPartial(p, lf);
        if (!m_skipLine) {
            const char* const held = m_partial.data();
            scanLine(held, held + m_partial.size(), marks);
            line(held, held + m_partial.size(), marks.tab, marks.tabs);
        }
        m_partial.clear();
        m_skipLine = false;
        p = lf + 1;
    }
    while (p != end) {
        const char* lf = scanLine(p, end, marks);
        if (!lf) {
            keepPartial(p, end);
            return;
        }
        line(p, lf, marks.tab, marks.tabs);
        p = lf + 1;
    }
}

// A line that a chunk does not end waits here; once it is too long it can only be skipped, so its
// bytes are no longer kept.
void DataFileParser::keepPartial(const char* begin, const char* end)
{
    if (m_skipLine)
        return;
    if (qsizetype(m_partial.size()) + (end - begin) > kMaxLineBytes) {
        m_skipLine = true;
        m_partial.clear();
        return;
    }
    m_partial.append(begin, std::size_t(end - begin));
    m_peakHeld = std::max(m_peakHeld, qsizetype(m_partial.size()));
}

void DataFileParser::line(const char* begin, const char* end, const char* const* tab, qsizetype tabCount)
{
    if (end - begin > kMaxLineBytes || tabCount != kFieldCount - 1)
        return;
    if (end[-1] == '\r')
        --end;

    const std::string_view date = withoutLeadingBlanks(begin, tab[0]);
    const std::string_view time = withoutLeadingBlanks(tab[0] + 1, tab[1]);
    // The three divisions of the plain shape are left to the end, where they run side by side.
    double whole[3], divisor[3];
    double sv, pv, mv;
    if (FieldNumberDetail::plainDecimalParts(tab[1] + 1, tab[2], &whole[0], &divisor[0])
        && FieldNumberDetail::plainDecimalParts(tab[2] + 1, tab[3], &whole[1], &divisor[1])
        && FieldNumberDetail::plainDecimalParts(tab[3] + 1, end, &whole[2], &divisor[2])) {
        sv = whole[0] / divisor[0];
        pv = whole[1] / divisor[1];
        mv = whole[2] / divisor[2];
    } else {
        sv = value(tab[1] + 1, tab[2]);
        pv = value(tab[2] + 1, tab[3]);
        mv = value(tab[3] + 1, end);
    }
    // Lines of one day follow each other: the date is worked out once per run of them.
    std::optional<qint64> day;
    if (m_lastDay >= 0 && date.size() == sizeof m_lastDate
        && std::memcmp(date.data(), m_lastDate, sizeof m_lastDate) == 0) {
        day = m_lastDay;
    } else if ((day = TimeStamp::parseDate(date))) {
        std::memcpy(m_lastDate, date.data(), sizeof m_lastDate);
        m_lastDay = *day;
    }
    if (const auto seconds = day ? timeOfDay(time) : std::nullopt) {
        m_run->append(*day + *seconds, sv, pv, mv);
        return;
    }
    // A line without a date and without a time is no sample, whatever its values.
    if (date.empty() && time.empty())
        return;
    m_run->appendIrregular(date, time, sv, pv, mv);
}

void DataFileParser::endInput()
{
    if (!m_partial.empty() && !m_skipLine) {
        LineMarks marks;
        const char* const held = m_partial.data();
        scanLine(held, held + m_partial.size(), marks);
        line(held, held + m_partial.size(), marks.tab, marks.tabs);
    }
    m_partial.clear();
    m_partial.shrink_to_fit();
    m_skipLine = false;
}

std::unique_ptr<SampleStore> DataFileParser::finish()
{
    Q_ASSERT(m_ownStore);
    endInput();
    m_ownStore->close(std::span(&*m_ownRun, 1));
    return std::move(m_ownStore);
}
