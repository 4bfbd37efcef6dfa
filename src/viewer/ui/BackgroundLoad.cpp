#include "viewer/ui/BackgroundLoad.h"

#include <QProgressDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kSteps = 1000;
/// The bar moves every tenth poll: often enough to look alive.
constexpr int kPollsPerProgress = 10;
} // namespace

BackgroundLoad::BackgroundLoad(QWidget* window, Loader loader)
    : QObject(window)
    , m_window(window)
    , m_loader(std::move(loader))
    , m_delay(new QTimer(this))
    , m_poll(new QTimer(this))
{
    m_delay->setSingleShot(true);
    m_delay->setInterval(kProgressDelayMs);
    connect(m_delay, &QTimer::timeout, this, &BackgroundLoad::showProgress);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &BackgroundLoad::poll);
    // Without the wake-up the poll still finds the result, a few milliseconds later.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd >= 0) {
        m_wake = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, this);
        connect(m_wake, &QSocketNotifier::activated, this, [this] {
            std::uint64_t count = 0;
            if (::read(m_wakeFd, &count, sizeof count) < 0) {
                // Nothing to read: another wake-up took it.
            }
            poll();
        });
    }
}

BackgroundLoad::~BackgroundLoad()
{
    drop(m_job);
    drop(m_next);
    // The notifier goes before its descriptor is closed, not after with the other children.
    delete m_wake;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

std::unique_ptr<BackgroundLoad::Job> BackgroundLoad::launch(const QString& path, bool alone)
{
    auto job = std::make_unique<Job>();
    job->path = path;
    job->control.alone = alone;
    Job* j = job.get();
    const auto work = [this, j] {
        j->result = m_loader(j->path, &j->control);
        j->loaded.store(true, std::memory_order_release);
        if (m_wakeFd >= 0) {
            const std::uint64_t one = 1;
            if (::write(m_wakeFd, &one, sizeof one) < 0) {
                // The counter is full of unread wake-ups: the window wakes anyway.
            }
        }
    };
    try {
        job->worker = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to be had: the window waits for this one file instead. The result still
        // arrives on the next poll, never inside start().
        work();
    }
    return job;
}

void BackgroundLoad::drop(std::unique_ptr<Job>& job)
{
    if (!job)
        return;
    job->control.cancel = true;
    if (job->worker.joinable())
        job->worker.join();
    job.reset();
}

bool BackgroundLoad::start(const QString& path, const QString& next)
{
    if (m_running)
        return false;
    m_running = true;
    if (m_next && m_next->path == path)
        m_job = std::move(m_next);
    else
        drop(m_next);
    if (!m_job)
        m_job = launch(path, next.isEmpty());
    if (!next.isEmpty())
        m_next = launch(next, false);
    m_pollsSinceProgress = 0;
    m_poll->start();
    m_delay->start();
    // A file read ahead may be in already; its wake-up went by while it was not the one waited for.
    if (m_job->loaded.load(std::memory_order_acquire))
        QTimer::singleShot(0, this, &BackgroundLoad::poll);
    return true;
}

void BackgroundLoad::cancel()
{
    if (m_job)
        m_job->control.cancel = true;
    if (m_next)
        m_next->control.cancel = true;
}

void BackgroundLoad::poll()
{
    if (!m_running)
        return;
    if (m_job->loaded.load(std::memory_order_acquire)) {
        done();
        return;
    }
    if (!m_progress || ++m_pollsSinceProgress < kPollsPerProgress)
        return;
    m_pollsSinceProgress = 0;
    const qint64 total = m_job->control.totalBytes;
    if (total > 0)
        m_progress->setValue(int(double(m_job->control.bytesRead) / double(total) * (kSteps - 1)));
}

void BackgroundLoad::showProgress()
{
    if (!m_running)
        return;
    m_progress = new QProgressDialog(QStringLiteral("Data Loading ..."), QStringLiteral("&Cancel"), 0, kSteps,
                                     m_window);
    m_progress->setObjectName(QStringLiteral("dlgLoadProgress"));
    m_progress->setWindowTitle(QStringLiteral("VZ3 Graph Viewer"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    connect(m_progress, &QProgressDialog::canceled, this, &BackgroundLoad::cancel);
    m_progress->show();
}

void BackgroundLoad::done()
{
    m_delay->stop();
    m_poll->stop();
    if (m_job->worker.joinable())
        m_job->worker.join();
    m_running = false;
    if (m_progress) {
        m_progress->disconnect(this);
        m_progress->close();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    const std::unique_ptr<Job> job = std::move(m_job);
    // A cancelled load stops the file read ahead too: nobody will ask for it.
    if (job->control.cancel)
        drop(m_next);
    const QString path = job->path;
    const LoadResult result = std::move(job->result);
    emit finished(path, result);
}
