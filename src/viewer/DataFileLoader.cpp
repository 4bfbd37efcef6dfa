#include "viewer/DataFileLoader.h"

#include "viewer/FieldNumber.h"
#include "viewer/TimeStamp.h"
#include "viewer/ViewerTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kFieldCount = 5;
/// Reads of a quarter MiB are as fast as larger ones, and each reading thread holds one.
constexpr qint64 kChunk = 1 << 18;
/// Below this a second thread costs more than it saves.
constexpr qint64 kSplitBytes = 2 << 20;
/// How far past the middle a line end is looked for before a file is read as one part.
constexpr qint64 kSplitSearch = 1 << 20;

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

double value(const char* begin, const char* end)
{
    const double v = FieldNumberInline(std::string_view(begin, std::size_t(end - begin)));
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
    const double sv = value(tab[1] + 1, tab[2]);
    const double pv = value(tab[2] + 1, tab[3]);
    const double mv = value(tab[3] + 1, end);
    // Lines of one day follow each other: the date is worked out once per run of them.
    std::optional<qint64> day;
    if (m_lastDay >= 0 && date.size() == sizeof m_lastDate && std::memcmp(date.data(), m_lastDate, sizeof m_lastDate) == 0) {
        day = m_lastDay;
    } else if ((day = TimeStamp::parseDate(date))) {
        std::memcpy(m_lastDate, date.data(), sizeof m_lastDate);
        m_lastDay = *day;
    }
    if (const auto seconds = day ? TimeStamp::parseTime(time) : std::nullopt) {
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

namespace {

/// The bytes [from, to) of a file, which one thread reads and parses.
struct FilePart {
    qint64 from = 0, to = 0;
    qsizetype lineEnds = 0;
    int error = 0; ///< errno of a failed read
};

/// LF bytes in [p, p + n), sixteen at a time: a plain count loop is several times slower, and the
/// count is a pass over the whole file.
qsizetype countLineEnds(const char* p, qsizetype n)
{
    using Bytes = signed char __attribute__((vector_size(16)));
    constexpr qsizetype kWidth = sizeof(Bytes);
    qsizetype count = 0;
    const char* const end = p + n;
    while (end - p >= kWidth) {
        // Lanes count down by one per LF; a lane may count 255 before the sum of lanes is taken.
        Bytes lanes = {};
        const qsizetype blocks = std::min<qsizetype>((end - p) / kWidth, 255);
        for (qsizetype b = 0; b < blocks; ++b, p += kWidth) {
            Bytes bytes;
            std::memcpy(&bytes, p, sizeof bytes);
            lanes += (bytes == '\n');
        }
        for (int i = 0; i < kWidth; ++i)
            count += qsizetype(static_cast<unsigned char>(-lanes[i]));
    }
    return count + std::count(p, end, '\n');
}

/// Reads [part.from, part.to) in chunks and hands each to take. Stops early when asked to cancel,
/// on a read error (kept in part.error) or when the file turns out shorter.
template <typename Take>
void readPart(int fd, FilePart& part, LoadControl* control, Take take)
{
    std::vector<char> buffer(std::size_t(std::min(kChunk, std::max<qint64>(part.to - part.from, 1))));
    qint64 at = part.from;
    while (at < part.to) {
        if (control && control->cancel)
            return;
        const ssize_t n = ::pread(fd, buffer.data(), std::size_t(std::min<qint64>(qint64(buffer.size()), part.to - at)), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            part.error = errno;
            return;
        }
        if (n == 0)
            return; // the file was cut shorter while being read
        take(buffer.data(), qsizetype(n));
        at += n;
        if (control)
            control->bytesRead += n;
    }
}

/// Where a second part can start: just after the first line end from the middle on, when one comes
/// soon; a file of a few long lines is not worth splitting.
qint64 secondPartStart(int fd, qint64 size)
{
    if (size < kSplitBytes)
        return size;
    char buffer[1 << 16];
    for (qint64 at = size / 2; at < std::min(size, size / 2 + kSplitSearch);) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (const void* lf = std::memchr(buffer, '\n', std::size_t(n)))
            return at + (static_cast<const char*>(lf) - buffer) + 1;
        at += n;
    }
    return size;
}

/// Runs first here and second on a thread of its own, and returns when both are done.
template <typename First, typename Second>
void runBoth(First first, Second second)
{
    std::exception_ptr failure;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                second();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the parts are read one after the other.
        first();
        second();
        return;
    }
    try {
        first();
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (failure)
        std::rethrow_exception(failure);
}

/// A file that changed between the count of its lines and their parse is read again as a stream.
std::unique_ptr<SampleStore> parseAsStream(int fd, FilePart& whole, qsizetype expected, LoadControl* control)
{
    DataFileParser parser(expected);
    readPart(fd, whole, control, [&](const char* bytes, qsizetype n) { parser.feed(bytes, n); });
    return parser.finish();
}

} // namespace

LoadResult LoadDataFile(const QString& path, LoadControl* control)
{
    LoadResult result;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.reason = QStringLiteral("not a file");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    const int fd = file.handle();
    const qint64 size = file.size();
    if (control)
        control->totalBytes = 2 * size;

    // Each part's line ends are counted first, so that both parts can fill one store at once: a
    // part has at most as many samples as lines, and the first part ends with a line end.
    const qint64 split = secondPartStart(fd, size);
    std::vector<FilePart> parts{{0, split}};
    if (split < size)
        parts.push_back({split, size});
    const auto countPart = [&](FilePart& part) {
        readPart(fd, part, control, [&](const char* bytes, qsizetype n) { part.lineEnds += countLineEnds(bytes, n); });
    };
    const auto eachPart = [&](const auto& work) {
        if (parts.size() == 1)
            work(parts[0]);
        else
            runBoth([&] { work(parts[0]); }, [&] { work(parts[1]); });
    };
    const auto failed = [&] {
        for (const FilePart& part : parts) {
            if (part.error) {
                result.outcome = LoadOutcome::ReadFailed;
                result.reason = qt_error_string(part.error);
                return true;
            }
        }
        if (control && control->cancel) {
            result.outcome = LoadOutcome::Cancelled;
            return true;
        }
        return false;
    };
    eachPart(countPart);
    if (failed())
        return result;

    auto store = std::make_unique<SampleStore>();
    qsizetype rows = 1; // a last line without a line end
    for (const FilePart& part : parts)
        rows += part.lineEnds;
    store->allocate(rows);
    std::vector<SampleStore::Run> runs;
    qsizetype first = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const qsizetype room = parts[k].lineEnds + (k + 1 == parts.size() ? 1 : 0);
        runs.push_back(store->fixedRun(first, room));
        first += room;
    }
    eachPart([&](FilePart& part) {
        SampleStore::Run& run = runs[std::size_t(&part - parts.data())];
        DataFileParser parser(run);
        readPart(fd, part, control, [&](const char* bytes, qsizetype n) { parser.feed(bytes, n); });
        parser.endInput();
    });
    if (failed())
        return result;
    if (std::any_of(runs.begin(), runs.end(), [](const SampleStore::Run& run) { return run.overflowed(); })) {
        runs.clear();
        store.reset();
        parts = {{0, size}};
        if (control)
            control->totalBytes += size;
        store = parseAsStream(fd, parts[0], rows, control);
        if (failed())
            return result;
    } else {
        store->close(runs);
    }
    file.close();
    store->FilePath = QDir::toNativeSeparators(info.absoluteFilePath());
    result.outcome = LoadOutcome::Loaded;
    result.store = std::move(store);
    return result;
}

QString LoadFailureText(const LoadResult& result, const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (result.outcome) {
    case LoadOutcome::Loaded:
    case LoadOutcome::Cancelled:
        return {};
    case LoadOutcome::CannotOpen:
        return QStringLiteral("Cannot open %1 (%2).").arg(name, result.reason);
    case LoadOutcome::ReadFailed:
        return QStringLiteral("Reading %1 failed (%2); nothing of it was loaded.").arg(name, result.reason);
    }
    return {};
}
