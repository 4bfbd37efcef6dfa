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
};

QTEST_MAIN(tst_BackgroundLoad)
#include "tst_BackgroundLoad.moc"
