#include "viewer/DataFileLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

/// Reads of a quarter MiB are as fast as larger ones, and each reading thread holds one.
constexpr qint64 kChunk = 1 << 18;
/// Below this a second thread costs more than it saves.
constexpr qint64 kSplitBytes = 2 << 20;
/// How far past the middle a line end is looked for before a file is read as one part.
constexpr qint64 kSplitSearch = 1 << 20;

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
