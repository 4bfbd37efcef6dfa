#include "viewer/DataFileLoader.h"

#include "viewer/FieldNumber.h"
#include "viewer/TimeStamp.h"
#include "viewer/ViewerTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kFieldCount = 5;
constexpr qint64 kChunk = 1 << 20;

std::string_view withoutLeadingBlanks(const char* begin, const char* end)
{
    while (begin != end && *begin == ' ')
        ++begin;
    return {begin, std::size_t(end - begin)};
}

double value(const char* begin, const char* end)
{
    const double v = FieldNumber(std::string_view(begin, std::size_t(end - begin)));
    return v == kMissingFieldValue ? NoValue : v;
}

} // namespace

DataFileParser::DataFileParser()
    : m_store(std::make_unique<SampleStore>())
{
}

void DataFileParser::expectSamples(qsizetype samples)
{
    m_store->reserve(samples);
}

void DataFileParser::feed(const char* bytes, qsizetype size)
{
    const char* p = bytes;
    const char* const end = bytes + size;
    if (!m_partial.empty() || m_skipLine) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf) {
            keepPartial(p, end);
            return;
        }
        keepPartial(p, lf);
        if (!m_skipLine)
            line(m_partial.data(), m_partial.data() + m_partial.size());
        m_partial.clear();
        m_skipLine = false;
        p = lf + 1;
    }
    while (p != end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf) {
            keepPartial(p, end);
            return;
        }
        line(p, lf);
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

void DataFileParser::line(const char* begin, const char* end)
{
    if (end - begin > kMaxLineBytes)
        return;
    if (end != begin && end[-1] == '\r')
        --end;
    const char* tab[kFieldCount - 1];
    const char* p = begin;
    for (int i = 0; i < kFieldCount - 1; ++i) {
        p = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)));
        if (!p)
            return;
        tab[i] = p++;
    }
    if (std::memchr(p, '\t', std::size_t(end - p)))
        return;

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
        m_store->append(*day + *seconds, sv, pv, mv);
        return;
    }
    m_store->appendIrregular(date, time, sv, pv, mv);
}

std::unique_ptr<SampleStore> DataFileParser::finish()
{
    if (!m_partial.empty() && !m_skipLine)
        line(m_partial.data(), m_partial.data() + m_partial.size());
    m_partial.clear();
    m_partial.shrink_to_fit();
    m_store->finish();
    return std::move(m_store);
}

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
    const qint64 size = file.size();
    if (control)
        control->totalBytes = size;

    DataFileParser parser;
    std::vector<char> buffer(std::size_t(std::min(kChunk, std::max<qint64>(size, 1))));
    qint64 done = 0;
    bool sized = false;
    while (done < size) {
        if (control && control->cancel) {
            result.outcome = LoadOutcome::Cancelled;
            return result;
        }
        const qint64 n = file.read(buffer.data(), std::min<qint64>(qint64(buffer.size()), size - done));
        if (n < 0) {
            result.outcome = LoadOutcome::ReadFailed;
            result.reason = file.errorString();
            return result;
        }
        if (n == 0)
            break; // the file was cut shorter while being read
        if (!sized) {
            // The first chunk's line length sizes the store once instead of growing it by doubling.
            const auto lines = std::count(buffer.data(), buffer.data() + n, '\n');
            if (lines > 0)
                parser.expectSamples(qsizetype(double(size) / (double(n) / double(lines)) * 1.02) + 16);
            sized = true;
        }
        parser.feed(buffer.data(), qsizetype(n));
        done += n;
        if (control)
            control->bytesRead = done;
    }
    file.close();
    std::unique_ptr<SampleStore> store = parser.finish();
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
