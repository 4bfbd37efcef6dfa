#include "viewer/ui/ExportRunner.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

namespace ExportRunner {

ExportResult run(QWidget* parent, const QString& label, const Job& job)
{
    std::atomic<bool> cancel{false}, finished{false};
    std::atomic<qint64> done{0}, total{1};
    ExportResult result;
    QEventLoop loop;
    std::thread worker([&] {
        result = job([&](qsizetype d, qsizetype t) {
            done = d;
            total = std::max<qsizetype>(t, 1);
            return !cancel;
        });
        finished = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });

    // First half second: paint, but hold the user's input back.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(kProgressDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!finished) {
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
        while (!finished)
            loop.exec();
    }
    worker.join();
    return result;
}

} // namespace ExportRunner
