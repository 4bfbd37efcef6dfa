#pragma once
#include "shared/Clock.h"

#include <QElapsedTimer>

/// The program's clock: QTimer (precise) and QDateTime. Timers live on the creating thread.
class QtClock final : public Clock {
public:
    QtClock();
    qint64 elapsedMs() const override;
    QDateTime now() const override;
    std::unique_ptr<Timer> createTimer() override;
    using Clock::createTimer;

private:
    QElapsedTimer m_elapsed;
};
