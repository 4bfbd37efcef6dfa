#pragma once

/// Tells systemd how the service stands (readiness, watchdog, reloading, stopping) when the program
/// was built with libsystemd and runs under a unit that listens; otherwise does nothing.
namespace SystemdNotify {
void ready();
void reloading();
void stopping();
void watchdog();
/// Half the unit's watchdog time in ms, the pace to say "WATCHDOG=1" at; 0 without a watchdog.
int watchdogIntervalMs();
} // namespace SystemdNotify
