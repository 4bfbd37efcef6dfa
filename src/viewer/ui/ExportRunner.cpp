#include "viewer/ui/ExportRunner.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <system_error>
#include <thread>

namespace ExportRunner {

namespace {
/// How often the window's thread looks whether the export is done.
constexpr int kPollMs = 10;
} // namespace

ExportResult run(QWidget* parent, const QString& label, const Job& job)
{
    std::atomic<bool> cancel{false}, finished{false};
    std::atomic<qint64> done{0}, total{1};
    const ExportProgress progress = [&](qsizetype d, qsizetype t) {
        done = d;
        total = std::max<qsizetype>(t, 1);
        return !cancel;
    };
    // The worker writes result, then raises finished; this thread sees the flag on its poll and
    // joins. No signal or event crosses the threads.
    ExportResult result;
    std::thread worker;
    try {
        worker = std::thread([&] {
            result = job(progress);
            finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return job(progress); // no thread to be had: the window waits
    }

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished.load(std::memory_order_acquire))
            loop.quit();
    });
    poll.start(kPollMs);

    // First half second: paint, but hold the user's input back.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(kProgressDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!finished.load(std::memory_order_acquire)) {
        QProgressDialog bar(label, QObject::tr("Cancel"), 0, 1000, parent);
        bar.setObjectName(QStringLiteral("exportProgress"));
        bar.setWindowModality(Qt::WindowModal);
        bar.setAutoClose(false);
        bar.setAutoReset(false);
        bar.setMinimumDuration(0);
        QObject::connect(&bar, &QProgressDialog::canceled, &bar, [&] {
            cancel = true;
            bar.setLabelText(QObject::tr("Cancelling..."));
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &bar, [&] { bar.setValue(int(1000 * done / total)); });
        tick.start(50);
        bar.show();
        while (!finished.load(std::memory_order_acquire))
            loop.exec();
    }
    worker.join();
    return result;
}

} // namespace ExportRunner
