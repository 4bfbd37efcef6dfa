/*
 * Opens a pseudo-terminal whose master side the test reads and writes without blocking, while the
 * slave path stands in for a serial device. watchSlave opens the slave once more so waitingAtSlave
 * and slaveHungUp can look into the device; without it both report nothing.
 */
#include "PseudoTerminal.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        qFatal("no pseudo-terminal");
    m_slave = QString::fromLatin1(ptsname(m_master));
    // Non-blocking, so readAvailable() returns as soon as the master has nothing more.
    fcntl(m_master, F_SETFL, O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    closeMaster();
    if (m_watch >= 0)
        ::close(m_watch);
}

bool PseudoTerminal::write(const QByteArray& bytes)
{
    return ::write(m_master, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
}

QByteArray PseudoTerminal::read()
{
    // Until the bytes stop coming: the first of them within half a second.
    QByteArray all;
    // Each try reads what is there; it ends once something arrived and a later try found nothing,
    // or after 500 ms. An empty result is a valid answer, so the outcome of the wait is ignored.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QByteArray more = readAvailable();
            all += more;
            return !all.isEmpty() && more.isEmpty();
        },
        500));
    return all;
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray all;
    char buf[256];
    ssize_t n = 0;
    while ((n = ::read(m_master, buf, sizeof buf)) > 0)
        all.append(buf, n);
    return all;
}

void PseudoTerminal::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PseudoTerminal::watchSlave()
{
    // Opened only once; O_NOCTTY keeps the slave from becoming this process's controlling
    // terminal.
    if (m_watch < 0)
        m_watch = ::open(QFile::encodeName(m_slave).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_watch < 0)
        qFatal("cannot open %s", qPrintable(m_slave));
}

int PseudoTerminal::waitingAtSlave() const
{
    int waiting = -1;
    // FIONREAD gives the bytes waiting unread at the slave; -1 without a watch or when the ioctl
    // fails.
    if (m_watch < 0 || ::ioctl(m_watch, FIONREAD, &waiting) != 0)
        return -1;
    return waiting;
}

bool PseudoTerminal::slaveHungUp() const
{
    pollfd p{m_watch, POLLIN, 0};
    // A zero timeout only looks; POLLHUP shows once the master has been closed.
    return m_watch >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}
