// The background load with a loader the test holds back: the result on the window's thread, the
// progress bar after half a second, Cancel reaching the loader.
#include "WidgetShot.h"
#include "viewer/ui/BackgroundLoad.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

class tst_BackgroundLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A quick load: its result arrives once, on the window's thread, and no bar follows it.
    void resultOnTheWindowsThread()
    {
        QWidget window;
        const QThread* windowThread = QThread::currentThread();
        std::atomic<bool> onWorker{false};
        BackgroundLoad load(&window, [&](const QString& path, LoadControl*) {
            onWorker = QThread::currentThread() != windowThread;
            LoadResult r;
            r.outcome = LoadOutcome::ReadFailed;
            r.reason = path + QStringLiteral(" read");
            return r;
        });
        const QThread* finishedOn = nullptr;
        QStringList got;
        connect(&load, &BackgroundLoad::finished, this, [&](const QString& path, const LoadResult& result) {
            finishedOn = QThread::currentThread();
            got << path << result.reason;
        });
        QVERIFY(load.start(QStringLiteral("a.DAT")));
        QVERIFY(load.isRunning());
        QVERIFY(!load.start(QStringLiteral("b.DAT"))); // one at a time
        QTRY_VERIFY(!load.isRunning());
        QCOMPARE(got, (QStringList{"a.DAT", "a.DAT read"}));
        QCOMPARE(finishedOn, windowThread);
        QVERIFY(onWorker);
        QTest::qWait(BackgroundLoad::kProgressDelayMs + 100); // the bar's timer stopped with the load
        QVERIFY(!load.progressDialog());
        QCOMPARE(got.size(), 2);
    }

    // A slow load: the bar shows after half a second with the progress so far; its Cancel reaches the
    // loader, the load ends as cancelled and the bar goes.
    void progressAndCancel()
    {
        QWidget window;
        window.show();
        std::atomic<bool> sawCancel{false};
        BackgroundLoad load(&window, [&](const QString&, LoadControl* control) {
            control->totalBytes = 100;
            control->bytesRead = 50;
            QElapsedTimer held;
            held.start();
            while (!control->cancel && held.elapsed() < 30000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawCancel = bool(control->cancel);
            LoadResult r;
            r.outcome = control->cancel ? LoadOutcome::Cancelled : LoadOutcome::Loaded;
            return r;
        });
        std::vector<LoadOutcome> outcomes;
        connect(&load, &BackgroundLoad::finished, this,
                [&](const QString&, const LoadResult& result) { outcomes.push_back(result.outcome); });
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(load.start(QStringLiteral("slow.DAT")));
        QTRY_VERIFY(load.progressDialog());
        QVERIFY(sinceStart.elapsed() >= BackgroundLoad::kProgressDelayMs);
        QCOMPARE(load.progressDialog()->objectName(), QStringLiteral("dlgLoadProgress"));
        QTRY_COMPARE(load.progressDialog()->value(), 499); // half of 0..999
        shot(*load.progressDialog(), QStringLiteral("dlgLoadProgress"));
        QTest::mouseClick(load.progressDialog()->findChild<QPushButton*>(), Qt::LeftButton);
        QTRY_COMPARE(outcomes.size(), std::size_t(1));
        QCOMPARE(outcomes[0], LoadOutcome::Cancelled);
        QVERIFY(sawCancel);
        QVERIFY(!load.progressDialog());
        QVERIFY(!load.isRunning());
    }

    // Told the next file, the load reads it beside the current one (each on one thread); the start
    // of that file takes over the read instead of reading it again, and the result still comes in
    // order. A start of another file drops the read ahead.
    void readsTheNextFileMeanwhile()
    {
        QWidget window;
        std::mutex lock;
        std::map<QString, int> reads;
        std::map<QString, bool> alone, cancelled;
        std::atomic<bool> release{false};
        BackgroundLoad load(&window, [&](const QString& path, LoadControl* control) {
            {
                const std::lock_guard guard(lock);
                ++reads[path];
                alone[path] = control->alone;
            }
            // a.DAT waits until the test has seen b.DAT begin: both run at once.
            while (path == QStringLiteral("a.DAT") && !release && !control->cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (path == QStringLiteral("c.DAT") && !control->cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::lock_guard guard(lock);
            cancelled[path] = bool(control->cancel);
            LoadResult r;
            r.outcome = control->cancel ? LoadOutcome::Cancelled : LoadOutcome::ReadFailed;
            r.reason = path;
            return r;
        });
        const auto readsOf = [&](const char* path) {
            const std::lock_guard guard(lock);
            return reads[QString::fromLatin1(path)];
        };
        QStringList got;
        connect(&load, &BackgroundLoad::finished, this,
                [&](const QString& path, const LoadResult& result) { got << path + QLatin1Char(' ') + result.reason; });

        QVERIFY(load.start(QStringLiteral("a.DAT"), QStringLiteral("b.DAT")));
        QTRY_COMPARE(readsOf("b.DAT"), 1); // while a.DAT is still held
        QVERIFY(got.isEmpty());
        release = true;
        QTRY_VERIFY(!load.isRunning());
        QCOMPARE(got, QStringList{"a.DAT a.DAT"});

        QVERIFY(load.start(QStringLiteral("b.DAT"), QStringLiteral("c.DAT")));
        QTRY_VERIFY(!load.isRunning());
        QCOMPARE(got, (QStringList{"a.DAT a.DAT", "b.DAT b.DAT"}));
        QCOMPARE(readsOf("b.DAT"), 1); // taken over, not read twice
        QTRY_COMPARE(readsOf("c.DAT"), 1);

        // The window asks for another file: the read of c.DAT stops and is never handed over.
        QVERIFY(load.start(QStringLiteral("d.DAT")));
        QTRY_VERIFY(!load.isRunning());
        QCOMPARE(got.last(), QStringLiteral("d.DAT d.DAT"));
        const std::lock_guard guard(lock);
        QVERIFY(cancelled[QStringLiteral("c.DAT")]);
        QVERIFY(!got.join(QLatin1Char(' ')).contains(QStringLiteral("c.DAT")));
        // Only a file read alone may take a second thread.
        QVERIFY(!alone[QStringLiteral("a.DAT")] && !alone[QStringLiteral("b.DAT")]);
        QVERIFY(alone[QStringLiteral("d.DAT")]);
    }

    // Cancel stops the file read ahead as well.
    void cancelStopsTheReadAhead()
    {
        QWidget window;
        std::atomic<int> sawCancel{0};
        BackgroundLoad load(&window, [&](const QString&, LoadControl* control) {
            while (!control->cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++sawCancel;
            LoadResult r;
            r.outcome = LoadOutcome::Cancelled;
            return r;
        });
        std::vector<LoadOutcome> outcomes;
        connect(&load, &BackgroundLoad::finished, this,
                [&](const QString&, const LoadResult& result) { outcomes.push_back(result.outcome); });
        QVERIFY(load.start(QStringLiteral("a.DAT"), QStringLiteral("b.DAT")));
        load.cancel();
        QTRY_VERIFY(!load.isRunning());
        QCOMPARE(outcomes, std::vector<LoadOutcome>{LoadOutcome::Cancelled});
        QTRY_COMPARE(sawCancel.load(), 2);
    }
};

QTEST_MAIN(tst_BackgroundLoad)
#include "tst_BackgroundLoad.moc"
