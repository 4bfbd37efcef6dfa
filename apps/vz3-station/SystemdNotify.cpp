/*
 * Passes each service state to systemd through sd_notify when built with libsystemd; otherwise
 * every call does nothing and no watchdog is reported.
 */
#include "SystemdNotify.h"

#include <QtGlobal>

#ifdef VZ3_HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace SystemdNotify {

#ifdef VZ3_HAVE_LIBSYSTEMD
void ready()
{
    sd_notify(0, "READY=1");
}
void reloading()
{
    sd_notify(0, "RELOADING=1");
}
void stopping()
{
    sd_notify(0, "STOPPING=1");
}
void watchdog()
{
    sd_notify(0, "WATCHDOG=1");
}
int watchdogIntervalMs()
{
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return 0;
    // sd_watchdog_enabled gives microseconds, so dividing by 2000 gives milliseconds and halves
    // them: 30000000 µs becomes 15000 ms; qMax keeps at least 1 ms.
    return int(qMax<uint64_t>(usec / 2000, 1));
}
#else
void ready()
{
}
void reloading()
{
}
void stopping()
{
}
void watchdog()
{
}
int watchdogIntervalMs()
{
    return 0;
}
#endif

} // namespace SystemdNotify
