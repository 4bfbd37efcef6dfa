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
    return m_timer->isActive();
}

bool FollowController::poll()
{
    const SampleStore& first = *m_document.range.store();
    const auto fileFirst = first.firstSeconds();
    const auto oldLast = first.lastSeconds();
    const auto from = TimeStamp::parse(QStringView(m_document.range.RangeStart));
    const auto to = TimeStamp::parse(QStringView(m_document.range.RangeEnd));

    std::vector<std::pair<int, std::shared_ptr<const SampleStore>>> grown;
    qint64 bytes = 0;
    std::map<QString, std::unique_ptr<FollowReader>> kept;
    for (int f = 0; f < m_document.fileCount(); ++f) {
        const QString path = m_document.fileRange(f).store()->FilePath;
        auto found = m_readers.find(path);
        std::unique_ptr<FollowReader> reader = found != m_readers.end() ? std::move(found->second)
                                                                        : std::make_unique<FollowReader>(path);
        const FollowReader::Result r = reader->read();
        bytes += r.bytesRead;
        if (r.change == FollowReader::Change::Failed)
            emit failed(path, r.reason);
        if (r.change == FollowReader::Change::Appended || r.change == FollowReader::Change::Reloaded)
            grown.emplace_back(f, reader->store());
        kept[path] = std::move(reader);
    }
    m_readers = std::move(kept); // files no longer on the chart are let go
    if (grown.empty())
        return false;

    // A window that follows the end is applied once, after every file has its new samples.
    const auto newLast = grown.front().first == 0 ? grown.front().second->lastSeconds() : oldLast;
    std::optional<FollowWindow> moved;
    if (from && to && fileFirst && oldLast && newLast)
        moved = FollowWindow::followed({*from, *to}, *fileFirst, *oldLast, *newLast);
    for (auto& [f, store] : grown)
        m_document.replaceStore(f, std::move(store), !moved);
    if (moved) {
        m_document.range.RangeStart = TimeStamp::toText(moved->from);
        m_document.range.RangeEnd = TimeStamp::toText(moved->to);
        m_document.applyRange();
    }
    m_lastBytes = bytes;
    ++m_updates;
    if (m_redraw)
        m_redraw();
    return true;
}
