#pragma once
#include "viewer/DataFileLoader.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QProgressDialog;
class QTimer;
class QWidget;

/// Runs one data file load on a worker thread so the window stays responsive; after half a second
/// it shows a progress bar with Cancel. The result arrives on the user-interface thread; a
/// cancelled load builds nothing. Knows nothing of what the window does with the store.
class BackgroundLoad final : public QObject {
    Q_OBJECT
public:
    /// Reads a file on the worker thread; tests hand in one they hold back.
    using Loader = std::function<LoadResult(const QString& path, LoadControl* control)>;

    explicit BackgroundLoad(QWidget* window, Loader loader = LoadDataFile);
    ~BackgroundLoad() override;

    /// Starts loading path; false while another load runs.
    bool start(const QString& path);
    bool isRunning() const { return m_running; }
    /// Asks the running load to stop; it ends with LoadOutcome::Cancelled.
    void cancel();
    /// The progress dialog while it is shown (tests press its Cancel).
    QProgressDialog* progressDialog() const { return m_progress; }

    static constexpr int kProgressDelayMs = 500;
    /// How often the window's thread looks whether the load is done.
    static constexpr int kPollMs = 10;

Q_SIGNALS:
    void finished(const QString& path, const LoadResult& result);

private:
    void poll();
    void showProgress();
    void done();

    QWidget* m_window;
    Loader m_loader;
    // The worker writes m_result, then raises m_loaded; the window's thread sees the flag on its
    // poll and joins. No signal or event crosses the threads.
    std::thread m_worker;
    std::atomic<bool> m_loaded{false};
    bool m_running = false;
    std::unique_ptr<LoadControl> m_control;
    LoadResult m_result;
    QString m_path;
    QTimer* m_delay;
    QTimer* m_poll;
    int m_pollsSinceProgress = 0;
    QProgressDialog* m_progress = nullptr;
};
