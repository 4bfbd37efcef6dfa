#include "viewer/ui/BackgroundLoad.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <system_error>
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
}

BackgroundLoad::~BackgroundLoad()
{
    if (m_worker.joinable()) {
        m_control->cancel = true;
        m_worker.join();
    }
}

bool BackgroundLoad::start(const QString& path)
{
    if (m_running)
        return false;
    m_running = true;
    m_path = path;
    m_control = std::make_unique<LoadControl>();
    m_result = {};
    m_loaded.store(false, std::memory_order_relaxed);
    LoadControl* control = m_control.get();
    try {
        m_worker = std::thread([this, path, control] {
            m_result = m_loader(path, control);
            m_loaded.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the window waits for this one file instead. The result still
        // arrives on the next poll, never inside start().
        m_result = m_loader(path, control);
        m_loaded.store(true, std::memory_order_release);
    }
    m_pollsSinceProgress = 0;
    m_poll->start();
    m_delay->start();
    return true;
}

void BackgroundLoad::cancel()
{
    if (m_control)
        m_control->cancel = true;
}

void BackgroundLoad::poll()
{
    if (m_loaded.load(std::memory_order_acquire)) {
        done();
        return;
    }
    if (!m_progress || ++m_pollsSinceProgress < kPollsPerProgress)
        return;
    m_pollsSinceProgress = 0;
    const qint64 total = m_control->totalBytes;
    if (total > 0)
        m_progress->setValue(int(double(m_control->bytesRead) / double(total) * (kSteps - 1)));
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
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    if (m_progress) {
        m_progress->disconnect(this);
        m_progress->close();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    const LoadResult result = std::move(m_result);
    m_result = {};
    emit finished(m_path, result);
}
