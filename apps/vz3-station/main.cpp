/*
 * Runs the station: it parses options, picks the config and data folders, then prints a check,
 * runs a single backup or restore of meter settings, or starts the long-running service. Signals
 * reach the event loop through a socket pair: the handler only writes the signal number, and a
 * socket notifier reads it and either reloads on SIGHUP or stops. Systemd hears of readiness,
 * reloading and stopping around those steps, and a timer pings its watchdog at half the unit's
 * watchdog time.
 */
#include "SystemdNotify.h"

#include "link/QtSerialPortAdapter.h"
#include "publish/MosquittoClient.h"
#include "shared/ProgramFolder.h"
#include "shared/QtClock.h"
#include "station/StationOptions.h"
#include "station/StationService.h"
#include "setup/SettingsCommand.h"
#include "station/StationSettings.h"
#include "link/LinkContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is read by the notifier in main and index 1 is written by onSignal; both stay -1 until
// socketpair succeeds, which happens before any handler is installed.
int g_signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    // Only a one-byte write happens here, since write is async-signal-safe and Qt calls are not; a
    // failed write is ignored because a handler has nothing to do about it.
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void printLine(const QString& line, bool stamped)
{
    // The local time and a space are prefixed only when stamped, and the whole line goes out in
    // one fwrite and is flushed so it appears at once.
    const QByteArray text
        = (stamped ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) : QString()).toUtf8()
        + line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

/// --backup and --restore: the settings command on its own link, no saving or publishing; its exit code.
int runSettingsCommand(const StationFolders& folders, const StationOptions& options)
{
    const StationSettings settings = loadStationSettings(folders);
    LinkContext link;
    link.settings = settings.link;
    if (!options.port.isEmpty())
        link.settings.Port = options.port;
    link.tables.setRoster(settings.roster);
    QtClock clock;
    QtSerialPortAdapter port;
    const auto print = [](std::FILE* to) {
        return [to](const QString& line) {
            std::fputs((line + u'\n').toUtf8().constData(), to);
            std::fflush(to);
        };
    };
    // Results go to stdout and errors to stderr, each line flushed as it comes.
    SettingsCommand command(link, port, clock, print(stdout), print(stderr));
    int exitCode = -1;
    QEventLoop loop;
    QObject::connect(&command, &SettingsCommand::finished, &loop, [&](int code) {
        exitCode = code;
        loop.quit();
    });
    // A meter number above 0 chooses a backup of that single meter; otherwise restoreMeters lists
    // the meters to restore.
    const bool backup = options.backupMeter > 0;
    command.start({backup, backup ? QList<int>{options.backupMeter} : options.restoreMeters, options.settingsFile,
                   options.dryRun},
                  QDateTime::currentDateTime());
    // exitCode stays -1 until finished arrives; if start already finished synchronously, the loop
    // is skipped, since it would otherwise wait forever.
    if (exitCode < 0)
        loop.exec();
    return exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    // A file-size limit must only fail the write (the writer drops that line and goes on).
    std::signal(SIGXFSZ, SIG_IGN);
    // A write to a closed pipe or socket then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vz3-station"));

    // The journal stamps every line itself.
    const bool stamped = qEnvironmentVariableIsEmpty("JOURNAL_STREAM") && qEnvironmentVariableIsEmpty("INVOCATION_ID");
    auto say = [stamped](const QString& line) { printLine(line, stamped); };

    const ParsedStationOptions parsed = parseStationOptions(app.arguments().mid(1));
    if (!parsed.error.isEmpty()) {
        printLine(QStringLiteral("vz3-station: %1").arg(parsed.error), false);
        // Exit code 2 means a bad command line.
        return 2;
    }
    const StationOptions& options = parsed.options;
    if (options.help) {
        std::fputs(stationUsage().toUtf8().constData(), stdout);
        return 0;
    }

    const ProgramFolder program = ProgramFolder::forRunningProgram();
    StationFolders folders;
    folders.hostName = QSysInfo::machineHostName();
    // Without a config folder the folders come from where the program itself lies.
    if (options.configDir.isEmpty()) {
        folders.cfgDir = program.cfgDir();
        folders.programDir = program.programDir();
        folders.defaultDataDir = program.defaultDataDir();
    } else {
        // A service keeps its data in its working folder (the unit's state folder).
        folders.cfgDir = QDir(options.configDir).absolutePath();
        folders.programDir = QDir::currentPath();
        folders.defaultDataDir = QDir::currentPath();
    }

    if (options.check) {
        const StationService::Check check = StationService::check(folders, options.port);
        for (const QString& line : check.lines)
            std::fprintf(check.ok ? stdout : stderr, "%s\n", line.toUtf8().constData());
        return check.ok ? 0 : 1;
    }

    // Backup and restore return before the signal channel or service exist.
    if (options.backupMeter > 0 || !options.restoreMeters.isEmpty())
        return runSettingsCommand(folders, options);

    // SOCK_CLOEXEC keeps the channel out of any child process.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        printLine(QStringLiteral("vz3-station: no signal channel"), false);
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);

    QtClock clock;
    // The service gets factories for its serial port and publisher client instead of ready
    // objects, and the say callback for its log lines.
    StationService service(
        folders, options.port, clock, [] { return std::make_unique<QtSerialPortAdapter>(); },
        [] { return std::make_unique<MosquittoClient>(); }, say);

    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char number = 0;
        // A failed or empty read leaves the event alone.
        if (::read(g_signalPipe[0], &number, 1) != 1)
            return;
        // The reload is framed by RELOADING=1 and READY=1 so systemd sees when it ends.
        if (number == SIGHUP) {
            SystemdNotify::reloading();
            service.reload();
            SystemdNotify::ready();
            return;
        }
        // Only SIGTERM and SIGINT remain, since those are the other two signals routed here.
        say(QStringLiteral("stopping (%1)")
                .arg(number == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT")));
        SystemdNotify::stopping();
        service.stop();
        app.quit();
    });

    QTimer watchdog;
    // With no watchdog the interval is 0 and the timer never starts.
    if (const int ms = SystemdNotify::watchdogIntervalMs(); ms > 0) {
        QObject::connect(&watchdog, &QTimer::timeout, [] { SystemdNotify::watchdog(); });
        watchdog.start(ms);
    }

    service.start();
    // READY=1 is sent only after start returns, so systemd waits until startup is done.
    SystemdNotify::ready();
    return app.exec();
}
