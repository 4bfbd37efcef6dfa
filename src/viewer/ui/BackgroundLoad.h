#pragma once
#include "viewer/DataFileLoader.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QProgressDialog;
class QSocketNotifier;
class QTimer;
class QWidget;

/// Runs one data file load on a worker thread so the window stays responsive; after half a second
/// it shows a progress bar with Cancel. The result arrives on the user-interface thread; a
/// cancelled load builds nothing. Told which file the window will ask for next, it reads that one
/// meanwhile on a second worker. Knows nothing of what the window does with the store.
class BackgroundLoad final : public QObject {
    Q_OBJECT
public:
    /// Reads a file on the worker thread; tests hand in one they hold back.
    using Loader = std::function<LoadResult(const QString& path, LoadControl* control)>;

    explicit BackgroundLoad(QWidget* window, Loader loader = LoadDataFile);
    ~BackgroundLoad() override;

    /// Starts loading path; false while another load runs. next (optional) is the file the window
    /// will start after this one: it is read at once beside it, and its start then takes over that
    /// read. A start of another file drops it.
    bool start(const QString& path, const QString& next = {});
    bool isRunning() const { return m_running; }
    /// Asks the running load (and a read of the next file) to stop; it ends with LoadOutcome::Cancelled.
    void cancel();
    /// The progress dialog while it is shown (tests press its Cancel).
    QProgressDialog* progressDialog() const { return m_progress; }

    static constexpr int kProgressDelayMs = 500;
    /// How often the window's thread looks at the progress (and whether the load is done, should a
    /// wake-up get lost).
    static constexpr int kPollMs = 10;

Q_SIGNALS:
    void finished(const QString& path, const LoadResult& result);

private:
    /// One file being read. The worker writes result, then raises loaded and wakes the window's
    /// thread, which sees the flag and joins: no signal or event crosses the threads.
    struct Job {
        QString path;
        LoadControl control;
        std::thread worker;
        std::atomic<bool> loaded{false};
        LoadResult result;
    };
    std::unique_ptr<Job> launch(const QString& path, bool alone);
    /// Stops a job and waits for its worker.
    static void drop(std::unique_ptr<Job>& job);
    void poll();
    void showProgress();
    void done();

    QWidget* m_window;
    Loader m_loader;
    std::unique_ptr<Job> m_job;  ///< the load the window waits for
    std::unique_ptr<Job> m_next; ///< the file it will ask for next, read meanwhile
    bool m_running = false;
    int m_wakeFd = -1; ///< an eventfd the workers write when a job is loaded
    QSocketNotifier* m_wake = nullptr;
    QTimer* m_delay;
    QTimer* m_poll;
    int m_pollsSinceProgress = 0;
    QProgressDialog* m_progress = nullptr;
};
