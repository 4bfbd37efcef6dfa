// Runs the publisher as the monitor does (99 meters, once a second) against the broker at --port and
// prints its resident memory once a second, then the start, peak and end figures and how often the
// connection went up and down. Meant for a broker that floods its clients with messages.
//   vz3-bench-publish-flood --port P [--seconds S]
#include "BenchArguments.h"
#include "PublishedMeters.h"
#include "publish/MosquittoClient.h"
#include "publish/Publisher.h"
#include "shared/QtClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

/// VmRSS of this process in MiB; -1 when /proc says nothing.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchArguments args(app.arguments());
    const int port = args.number("--port", 0);
    const int seconds = args.number("--seconds", 60);
    if (port <= 0 || seconds <= 0) {
        std::fprintf(stderr, "usage: vz3-bench-publish-flood --port P [--seconds S]\n");
        return 2;
    }

    PublishedMeters line(99);
    for (int a = 1; a <= 99; ++a)
        line.monitoring.setCell(a, MonitoringTable::ColNpv, QStringLiteral("2487"));

    QtClock clock;
    Publisher publisher(clock, [] { return std::make_unique<MosquittoClient>(); });
    int connects = 0;
    int drops = 0;
    Publisher::State last = Publisher::State::Off;
    QObject::connect(&publisher, &Publisher::changed, &app, [&] {
        if (publisher.state() == last)
            return;
        if (publisher.state() == Publisher::State::Connected)
            ++connects;
        if (last == Publisher::State::Connected)
            ++drops;
        last = publisher.state();
    });
    PublishSettings settings = PublishSettings::defaults(QStringLiteral("bench"));
    settings.Enabled = true;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = port;
    if (const QString problem = publisher.apply(settings); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    publisher.setLinkUp(true);

    const double start = residentMiB();
    double peak = start;
    int elapsed = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        publisher.tick({line.roster, line.meters});
        const double now = residentMiB();
        peak = std::max(peak, now);
        std::printf("t %d rss_mib %.1f\n", ++elapsed, now);
        std::fflush(stdout);
        if (elapsed >= seconds)
            app.exit(0);
    });
    tick.start(1000);
    app.exec();
    std::printf("start_mib %.1f peak_mib %.1f end_mib %.1f connects %d drops %d last_error %s\n", start, peak,
                residentMiB(), connects, drops, qPrintable(publisher.lastError().replace(u' ', u'_')));
    // A client stuck in a flood may not say goodbye in time; the figures are out.
    std::fflush(stdout);
    std::_Exit(0);
}
