#include "PortWakeups.h"

#include <QCoreApplication>
#include <QEvent>

PortWakeups::PortWakeups()
{
    QCoreApplication::instance()->installEventFilter(this);
}

PortWakeups::~PortWakeups()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void PortWakeups::turnEventLoop(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool PortWakeups::eventFilter(QObject* watched, QEvent* event)
{
    // A port's notifiers are its children; the dispatcher hands their wake-ups through the application.
    if (event->type() == QEvent::SockAct && watched->parent() && watched->parent()->inherits("QSerialPort"))
        ++m_count;
    return false;
}
