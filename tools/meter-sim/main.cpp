/*
 * Runs the simulator as a process. It reads the options, opens a pseudo-terminal or the given
 * serial port, builds the simulator on it, and makes SIGINT and SIGTERM end the event loop. It
 * prints the port path on standard output before the loop starts. The exit status is 0 for --help,
 * 2 for a bad command line, 1 when setup fails, and otherwise that of the event loop.
 */
#include "DeviceEndpoint.h"
#include "MeterSimulator.h"
#include "PtyEndpoint.h"
#include "SimOptions.h"
#include "shared/QtClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only writes one byte, since write may be called from a signal handler; the quitting happens
    // later in the event loop.
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

/// Replaces a symbolic link (never another kind of file) with one to target.
bool makeLink(const QString& link, const QString& target, QString* error)
{
    const QFileInfo existing(link);
    if (existing.isSymLink()) {
        QFile::remove(link);
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link").arg(link);
        return false;
    }
    if (!QFile::link(target, link)) {
        *error = QStringLiteral("cannot create the link %1").arg(link);
        return false;
    }
    return true;
}

void printError(const QString& text)
{
    std::fprintf(stderr, "vz3-meter-sim: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name, which parseSimOptions does not expect.
    arguments.removeFirst();
    const SimOptionsResult parsed = parseSimOptions(arguments);
    if (parsed.helpRequested) {
        std::fputs(qPrintable(simUsage()), stdout);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        printError(parsed.error);
        std::fputs(qPrintable(simUsage()), stderr);
        return 2;
    }
    const SimOptions& options = parsed.options;

    std::unique_ptr<SimEndpoint> endpoint;
    if (options.devicePath.isEmpty())
        endpoint = std::make_unique<PtyEndpoint>();
    else
        endpoint = std::make_unique<DeviceEndpoint>(options.devicePath, options.baud);
    QString error;
    if (!endpoint->open(&error)) {
        printError(error);
        return 1;
    }

    QtClock clock;
    // Declared after endpoint and clock, so it is destroyed before the objects it is given.
    MeterSimulator simulator(options, clock, *endpoint);
    if (!options.logPath.isEmpty() && !simulator.openLog(options.logPath, &error)) {
        printError(QStringLiteral("log %1: %2").arg(options.logPath, error));
        return 1;
    }

    // A signal handler may not touch Qt, so it writes to this pipe and a notifier on the read end
    // quits the loop. The read end is non-blocking so the drain loop below stops once the pipe is
    // empty instead of waiting.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        printError(QStringLiteral("cannot create the signal pipe"));
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char drain[16];
        // Repeated signals may have left several bytes; all of them are read so the notifier does
        // not fire again for them.
        while (::read(g_signalPipe[0], drain, sizeof drain) > 0) { }
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    // The link is made only after the handlers are installed, so an interrupt from here on still
    // reaches the link removal after exec.
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, endpoint->path(), &error)) {
        printError(error);
        return 1;
    }

    // The host (or a test) waits for this line; nothing may come before it.
    std::printf("%s\n", qPrintable(endpoint->path()));
    // Standard output is often a pipe and then fully buffered; flushing lets a waiting reader see
    // the path at once.
    std::fflush(stdout);
    QStringList meters;
    for (int m : options.meters)
        meters << QString::number(m);
    std::fprintf(stderr, "vz3-meter-sim: meters %s, %s, %d baud\n", qPrintable(meters.join(u',')),
                 options.checksumLength > 0 ? "SUM" : "STD", options.baud);

    const int rc = QCoreApplication::exec();

    // The event loop has returned by now, so no further frames reach the log after it is closed.
    simulator.closeLog();
    // Only our own link goes: another simulator may have taken the name over meanwhile.
    if (!options.linkPath.isEmpty() && QFileInfo(options.linkPath).symLinkTarget() == endpoint->path())
        QFile::remove(options.linkPath);
    return rc;
}
