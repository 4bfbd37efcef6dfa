/*
 * Polls every file on the chart through one reader per path and gathers the files whose samples
 * changed. It hands them to the document in one batch, then moves the time window if it was
 * following the end. Readers stay in m_readers between polls, so each keeps its place in its file;
 * setOn clears them, so a restart reads every file from scratch. poll() can also be called
 * directly and reports whether the document changed.
 */
#include "viewer/ui/FollowController.h"

#include "viewer/FollowWindow.h"
#include "viewer/TimeStamp.h"
#include "viewer/ViewerDocument.h"

#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

namespace {
constexpr int kPollMs = 1000;
}

FollowController::FollowController(ViewerDocument& document, std::function<void()> redraw, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_redraw(std::move(redraw))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &FollowController::poll);
}

FollowController::~FollowController() = default;

// Readers and the update count are reset both when turning on and when turning off. Turning on
// polls at once, so the chart is current before the first timer tick.
void FollowController::setOn(bool on)
{
    m_readers.clear();
    m_updates = 0;
    if (!on) {
        m_timer->stop();
        return;
    }
    poll();
    m_timer->start();
}

bool FollowController::isOn() const
{
    // Following counts as on exactly while the timer runs.
    return m_timer->isActive();
}

bool FollowController::poll()
{
    // The window checks use the first file's times. fileFirst and oldLast are read before any
    // reader's new store replaces this one.
    const SampleStore& first = *m_document.range.store();
    const auto fileFirst = first.firstSeconds();
    const auto oldLast = first.lastSeconds();
    const auto from = TimeStamp::parse(QStringView(m_document.range.RangeStart));
    const auto to = TimeStamp::parse(QStringView(m_document.range.RangeEnd));

    struct Grown {
        int file;
        std::shared_ptr<const SampleStore> store;
        bool appended; ///< only lines were added to the samples the document shows
    };
    std::vector<Grown> grown;
    qint64 bytes = 0;
    std::map<QString, std::unique_ptr<FollowReader>> kept;
    for (int f = 0; f < m_document.fileCount(); ++f) {
        const QString path = m_document.fileRange(f).store()->FilePath;
        auto found = m_readers.find(path);
        // A reader already held for this path is reused and keeps its read position; a path not
        // seen before gets a new reader.
        std::unique_ptr<FollowReader> reader = found != m_readers.end() ? std::move(found->second)
                                                                        : std::make_unique<FollowReader>(path);
        const std::shared_ptr<const SampleStore> before = reader->store();
        const FollowReader::Result r = reader->read();
        bytes += r.bytesRead;
        if (r.change == FollowReader::Change::Failed)
            emit failed(path, r.reason);
        // appended is true only when the reader added lines to the very store the document still
        // shows. A reload, a first read, or a store the document has since swapped all count as
        // not appended.
        if (r.change == FollowReader::Change::Appended || r.change == FollowReader::Change::Reloaded)
            grown.push_back({f, reader->store(),
                             r.change == FollowReader::Change::Appended && before
                                 && m_document.fileRange(f).sharedStore() == before});
        kept[path] = std::move(reader);
    }
    // The map is rebuilt from the current file list, so readers of files no longer on the chart
    // are destroyed here.
    m_readers = std::move(kept); // files no longer on the chart are let go
    if (grown.empty())
        return false;

    // A window that follows the end is applied once, after every file has its new samples.
    const auto newLast = grown.front().file == 0 ? grown.front().store->lastSeconds() : oldLast;
    std::optional<FollowWindow> moved;
    // If either range bound does not parse or either file time is empty, moved stays empty. In
    // that case every replaceStore below gets true for its third argument.
    if (from && to && fileFirst && oldLast && newLast)
        moved = FollowWindow::followed({*from, *to}, *fileFirst, *oldLast, *newLast);
    for (Grown& g : grown)
        m_document.replaceStore(g.file, std::move(g.store), !moved, g.appended);
    if (moved) {
        m_document.range.RangeStart = TimeStamp::toText(moved->from);
        m_document.range.RangeEnd = TimeStamp::toText(moved->to);
        // Runs once, after all stores are in, so every file is cut to the same new window.
        m_document.applyRange();
    }
    // Updated only on polls that changed the document, so a quiet poll keeps the last real figure.
    m_lastBytes = bytes;
    ++m_updates;
    if (m_redraw)
        m_redraw();
    return true;
}
