#pragma once
#include <QObject>

/// Counts, while it lives, how often the serial ports of this process are woken by their device
/// (their read and write notifiers firing). A port that keeps listening to a held or vanished device
/// wakes the event loop for nothing, over and over: no time has to pass to see that, only a few turns
/// of the loop, each of which looks at every device once.
class PortWakeups final : public QObject {
public:
    PortWakeups();
    ~PortWakeups() override;
    PortWakeups(const PortWakeups&) = delete;
    PortWakeups& operator=(const PortWakeups&) = delete;

    int count() const { return m_count; }

    /// Runs what the event loop has ready, a number of turns without waiting: a device that is ready
    /// wakes its port in each of them, and what is queued meanwhile runs too.
    static void turnEventLoop(int turns = 20);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_count = 0;
};
