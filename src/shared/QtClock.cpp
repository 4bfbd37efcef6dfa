/*
 * Implements Clock with Qt. Elapsed milliseconds come from a QElapsedTimer started in the
 * constructor, wall time comes from QDateTime, and each created Timer wraps its own precise QTimer
 * whose timeout calls the base Timer's fire().
 */
#include "shared/QtClock.h"

#include <QTimer>

namespace {

class QtTimer final : public Timer {
public:
    QtTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        // The sender is the member timer, so the connection ends when this QtTimer is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
    }
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    int interval() const override { return m_timer.interval(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

QtClock::QtClock()
{
    m_elapsed.start();
}

qint64 QtClock::elapsedMs() const
{
    return m_elapsed.elapsed();
}

QDateTime QtClock::now() const
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<Timer> QtClock::createTimer()
{
    return std::make_unique<QtTimer>();
}
