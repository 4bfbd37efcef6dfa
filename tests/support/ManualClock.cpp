/*
 * A virtual clock and its timers kept in step through one map from timer id to Entry, holding each
 * timer's active flag, due time and start order. createTimer registers an entry, and the timer's
 * start and stop only change that entry. advance and advanceToNextTimer pick the active entry due
 * first, ties going to the lower start order, move time to it and tick its timer. Destroying a
 * timer erases its entry, and destroying the clock detaches every timer left, so neither side
 * reaches into the other after it is gone.
 */
#include "ManualClock.h"

class ManualClock::ManualTimer final : public Timer {
public:
    ManualTimer(ManualClock* clock, int id)
        : m_clock(clock)
        , m_id(id)
    {
    }
    ~ManualTimer() override
    {
        // A detached timer skips this, since the clock and its map no longer exist.
        if (m_clock)
            m_clock->m_timers.erase(m_id);
    }
    void setInterval(int ms) override { m_interval = ms; }
    int interval() const override { return m_interval; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    // Each start takes a fresh order, so a restarted timer fires after others already due at the
    // same moment; with interval 0 at time 100 it is due at 100.
    void start() override
    {
        if (!m_clock)
            return;
        Entry& e = m_clock->m_timers.at(m_id);
        e.active = true;
        e.due = m_clock->m_now + m_interval;
        e.order = m_clock->m_nextOrder++;
    }
    void stop() override
    {
        if (m_clock)
            m_clock->m_timers.at(m_id).active = false;
    }
    bool isActive() const override { return m_clock && m_clock->m_timers.at(m_id).active; }

    void tick()
    {
        Entry& e = m_clock->m_timers.at(m_id);
        // The entry is updated before fire(), so a handler that stops or restarts this timer has
        // the last word on its state.
        if (m_singleShot) {
            e.active = false;
        } else {
            // At least 1 ms, so a periodic zero-interval timer cannot fire forever at one moment
            // within advance().
            e.due += qMax(1, m_interval);
            e.order = m_clock->m_nextOrder++;
        }
        fire();
    }
    void detach() { m_clock = nullptr; }

private:
    ManualClock* m_clock;
    int m_id;
    int m_interval = 0;
    bool m_singleShot = false;
};

ManualClock::ManualClock(QDateTime start)
    : m_start(std::move(start))
{
}

ManualClock::~ManualClock()
{
    for (auto& [id, e] : m_timers)
        e.timer->detach();
}

std::unique_ptr<Timer> ManualClock::createTimer()
{
    const int id = m_nextId++;
    auto timer = std::make_unique<ManualTimer>(this, id);
    m_timers.emplace(id, Entry{timer.get()});
    return timer;
}

std::map<int, ManualClock::Entry>::iterator ManualClock::nextDue()
{
    auto best = m_timers.end();
    // Linear scan over every timer; inactive entries stay in the map until their timer is
    // destroyed.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (!it->second.active)
            continue;
        if (best == m_timers.end() || it->second.due < best->second.due
            || (it->second.due == best->second.due && it->second.order < best->second.order))
            best = it;
    }
    return best;
}

qint64 ManualClock::msToNextTimer() const
{
    qint64 best = -1;
    // Zero when a timer is due right now.
    for (const auto& [id, e] : m_timers)
        if (e.active && (best < 0 || e.due - m_now < best))
            best = e.due - m_now;
    return best;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        // Looked up afresh on each turn, because a fired handler may create, start, stop or
        // destroy timers.
        auto it = nextDue();
        if (it == m_timers.end() || it->second.due > target)
            break;
        // qMax never lets time move back.
        m_now = qMax(m_now, it->second.due);
        it->second.timer->tick();
    }
    // Time ends exactly at target even when nothing fell due; a periodic 30 ms timer started at 0
    // and advance(100) fires at 30, 60 and 90, then the clock reads 100 with the timer next due at
    // 120.
    m_now = target;
}

bool ManualClock::advanceToNextTimer()
{
    auto it = nextDue();
    if (it == m_timers.end())
        return false;
    m_now = qMax(m_now, it->second.due);
    it->second.timer->tick();
    return true;
}
