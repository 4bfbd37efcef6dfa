#pragma once
#include "shared/Clock.h"

#include <QDateTime>
#include <map>

/// A virtual clock for tests: time moves only when the test advances it, and due timers fire in
/// time order (timers due at the same moment fire in the order they were started).
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    ~ManualClock() override;

    qint64 elapsedMs() const override { return m_now; }
    QDateTime now() const override { return m_start.addMSecs(m_now); }
    std::unique_ptr<Timer> createTimer() override;
    using Clock::createTimer;

    /// Moves time forward by ms, firing every timer that falls due on the way.
    void advance(qint64 ms);
    /// Moves time to the next due timer and fires it. False when no timer is active.
    bool advanceToNextTimer();
    /// Milliseconds until the next due timer, or -1 when none is active.
    qint64 msToNextTimer() const;
    void setDateTime(const QDateTime& dateTime) { m_start = dateTime.addMSecs(-m_now); }

private:
    class ManualTimer;
    friend class ManualTimer;
    struct Entry {
        ManualTimer* timer;
        bool active = false;
        qint64 due = 0;
        quint64 order = 0;
    };
    std::map<int, Entry>::iterator nextDue();

    QDateTime m_start;
    qint64 m_now = 0;
    int m_nextId = 1;
    quint64 m_nextOrder = 1;
    std::map<int, Entry> m_timers;
};
