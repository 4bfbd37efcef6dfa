#pragma once
#include <QDateTime>
#include <QtGlobal>
#include <functional>
#include <memory>

/// A timer on the user-interface thread: one-shot or periodic, with a callback. Knows nothing of
/// what it drives, so the program can bind it to QTimer and tests to a virtual clock.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    /// (Re)starts the timer: the first tick is one interval from now.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    void start(int ms)
    {
        setInterval(ms);
        start();
    }
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

protected:
    void fire()
    {
        if (m_callback)
            m_callback();
    }

private:
    std::function<void()> m_callback;
};

/// The source of time for everything that waits or stamps: a monotonic millisecond count, the
/// local wall clock and timers.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds on a monotonic scale, for intervals.
    virtual qint64 elapsedMs() const = 0;
    /// The local date and time, for stamps and file names.
    virtual QDateTime now() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

    /// A one-shot timer with its interval and callback set, not started.
    std::unique_ptr<Timer> createTimer(int ms, std::function<void()> callback, bool singleShot = true)
    {
        auto timer = createTimer();
        timer->setInterval(ms);
        timer->setSingleShot(singleShot);
        timer->setCallback(std::move(callback));
        return timer;
    }
};
