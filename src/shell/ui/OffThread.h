#pragma once
#include <QEventLoop>
#include <QThread>

#include <memory>

/// Runs slow work (password hashing: deliberately a few hundred milliseconds or more) on a worker
/// thread and returns its result, while the event loop keeps serving timers and the serial port, so
/// polling and logging do not stall. User input waits until the work is done, so nothing re-enters.
template <typename Work> auto runOffThread(Work work) -> decltype(work())
{
    decltype(work()) result{};
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return result;
}
