#include "viewer/ui/BackgroundLoad.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kSteps = 1000;
}

BackgroundLoad::BackgroundLoad(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_delay(new QTimer(this))
    , m_tick(new QTimer(this))
{
    m_delay->setSingleShot(true);
    m_delay->setInterval(kProgressDelayMs);
    connect(m_delay, &QTimer::timeout, this, &BackgroundLoad::showProgress);
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, [this] {
        const qint64 total = m_control->totalBytes;
        if (m_progress && total > 0)
            m_progress->setValue(int(double(m_control->bytesRead) / double(total) * (kSteps - 1)));
    });
}

BackgroundLoad::~BackgroundLoad()
{
    if (m_thread) {
        m_control->cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundLoad::start(const QString& path)
{
    if (m_thread)
        return false;
    m_path = path;
    m_control = std::make_unique<LoadControl>();
    m_result = {};
    LoadControl* control = m_control.get();
    m_thread = QThread::create([this, path, control] { m_result = LoadDataFile(path, control); });
    connect(m_thread, &QThread::finished, this, &BackgroundLoad::done, Qt::QueuedConnection);
    m_thread->start();
    m_delay->start();
    return true;
}

void BackgroundLoad::cancel()
{
    if (m_control)
        m_control->cancel = true;
}

void BackgroundLoad::showProgress()
{
    if (!m_thread)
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
    m_tick->start();
}

void BackgroundLoad::done()
{
    m_delay->stop();
    m_tick->stop();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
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
