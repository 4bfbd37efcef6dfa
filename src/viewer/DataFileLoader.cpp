#include "viewer/DataFileLoader.h"

#include "shared/ParallelWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

/// Reads of a quarter MiB are as fast as larger ones, and each reading thread holds one.
constexpr qint64 kChunk = 1 << 18;
/// Below this a second thread costs more than it saves.
constexpr qint64 kSplitBytes = 2 << 20;
/// How far past the middle a line end is looked for before a file is read as one part.
constexpr qint64 kSplitSearch = 1 << 20;
/// The probes of a part whose lines guess how many the part holds.
constexpr qint64 kProbeBytes = 1 << 13;
constexpr int kProbes = 16;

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
template <typename Take> void readPart(int fd, FilePart& part, LoadControl* control, Take take)
{
    std::vector<char> buffer(std::size_t(std::min(kChunk, std::max<qint64>(part.to - part.from, 1))));
    qint64 at = part.from;
    while (at < part.to) {
        if (control && control->cancel)
            return;
        const ssize_t n = ::pread(fd, buffer.data(), std::size_t(std::min<qint64>(qint64(buffer.size()), part.to - at)),
                                  at);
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

/// Room for the samples of a part, guessed from the line ends in a few probes spread over it, with
/// spare (a little for a part that another follows, whose rows are moved up to it afterwards, more
/// for the last one, whose unused room is never touched), and never more than the part can hold:
/// a line that gives a sample has at least six bytes.
qsizetype guessedRows(int fd, const FilePart& part, bool last)
{
    const qint64 length = part.to - part.from;
    const qsizetype most = qsizetype(length / 6) + 2;
    const qint64 probe = std::min<qint64>(kProbeBytes, length);
    const int probes = int(std::min<qint64>(kProbes, length / probe));
    std::vector<char> head(static_cast<std::size_t>(probe));
    qint64 probed = 0;
    qsizetype lineEnds = 0;
    for (int k = 0; k < probes; ++k) {
        const ssize_t n = ::pread(fd, head.data(), head.size(),
                                  part.from + (length - probe) * k / std::max(probes - 1, 1));
        if (n <= 0)
            continue; // a failed read shows when the part is read
        probed += n;
        lineEnds += countLineEnds(head.data(), qsizetype(n));
    }
    if (lineEnds == 0)
        return std::min<qsizetype>(most, 64);
    const double rows = double(length) * double(lineEnds) / double(probed) * (last ? 1.25 : 1.05);
    return std::min(most, qsizetype(rows) + 512);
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
        control->totalBytes = size;

    const qint64 split = !control || control->alone ? secondPartStart(fd, size) : size;
    std::vector<FilePart> parts{{0, split}};
    if (split < size)
        parts.push_back({split, size});
    const auto eachPart = [&](const auto& work) {
        runInParallel(parts.size(), unsigned(parts.size()), [&](std::size_t k) { work(parts[k]); });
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
    // Both parts fill one store at once, so each needs its room before the first byte is parsed.
    // A guess from the line lengths at its start costs nothing; when a part turns out to hold more
    // lines than guessed, its lines are counted and the parts parsed again.
    const auto parseInto = [&](SampleStore& store) {
        std::vector<SampleStore::Run> runs;
        qsizetype first = 0;
        for (const FilePart& part : parts) {
            runs.push_back(store.fixedRun(first, part.lineEnds));
            first += part.lineEnds;
        }
        eachPart([&](FilePart& part) {
            SampleStore::Run& run = runs[std::size_t(&part - parts.data())];
            DataFileParser parser(run);
            readPart(fd, part, control, [&](const char* bytes, qsizetype n) { parser.feed(bytes, n); });
            parser.endInput();
        });
        const bool fits = std::none_of(runs.begin(), runs.end(),
                                       [](const SampleStore::Run& run) { return run.overflowed(); });
        if (fits && !failed())
            store.close(runs);
        return fits;
    };
    qsizetype rows = 0;
    for (FilePart& part : parts) {
        part.lineEnds = guessedRows(fd, part, &part == &parts.back());
        rows += part.lineEnds;
    }
    auto store = std::make_unique<SampleStore>();
    store->allocate(rows);
    bool fits = parseInto(*store);
    if (failed())
        return result;
    if (!fits) {
        store.reset();
        if (control)
            control->totalBytes += 2 * size;
        const auto countPart = [&](FilePart& part) {
            part.lineEnds = 0;
            readPart(fd, part, control,
                     [&](const char* bytes, qsizetype n) { part.lineEnds += countLineEnds(bytes, n); });
        };
        eachPart(countPart);
        if (failed())
            return result;
        parts.back().lineEnds += 1; // a last line without a line end
        rows = 0;
        for (const FilePart& part : parts)
            rows += part.lineEnds;
        store = std::make_unique<SampleStore>();
        store->allocate(rows);
        fits = parseInto(*store);
        if (failed())
            return result;
        if (!fits) {
            // The file changed between the count of its lines and their parse: read it as a stream.
            store.reset();
            parts = {{0, size}};
            if (control)
                control->totalBytes += size;
            store = parseAsStream(fd, parts[0], rows, control);
            if (failed())
                return result;
        }
    }
    file.close();
    store->FilePath = QDir::toNativeSeparators(info.absoluteFilePath());
    result.outcome = LoadOutcome::Loaded;
    result.store = std::move(store);
    return result;
}

QString loadFailureText(const LoadResult& result, const QString& path)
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
