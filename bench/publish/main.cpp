// Runs the publisher as the monitor does, once a second, for 99 answering meters whose values move,
// against a broker, and reports the CPU time of the whole process (the network thread included) over
// a steady stretch.
//   --mode on    publishing to the broker at --port
//   --mode off   the same ticks with publishing off: the baseline
#include "BenchArguments.h"
#include "BenchProcess.h"
#include "PublishedMeters.h"
#include "publish/MosquittoClient.h"
#include "publish/Publisher.h"
#include "shared/QtClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchArguments args(app.arguments());
    const QString mode = args.text("--mode", QStringLiteral("on"));
    const int port = args.number("--port", 0);
    const int meters = args.number("--meters", 99);
    const int warmupMs = args.number("--warmup", 3) * 1000;
    const int seconds = args.number("--seconds", 30);
    if ((mode != u"on" && mode != u"off") || (mode == u"on" && port <= 0)) {
        std::fprintf(stderr,
                     "usage: vz3-bench-publish --mode on|off [--port P] [--meters N] [--warmup S] [--seconds S]\n");
        return 2;
    }

    PublishedMeters line(meters);

    QtClock clock;
    Publisher publisher(clock, [] { return std::make_unique<MosquittoClient>(); });
    PublishSettings settings = PublishSettings::defaults(QStringLiteral("bench"));
    settings.Enabled = mode == u"on";
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = port > 0 ? port : 1883;
    if (const QString problem = publisher.apply(settings); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    publisher.setLinkUp(true);

    // The display timer's tick: the values move as the poll cycle would move them.
    int tickCount = 0;
    auto tmrDispGraph = clock.createTimer(1000, {}, false);
    tmrDispGraph->setCallback([&] {
        ++tickCount;
        for (int a = 1; a <= meters; ++a)
            line.monitoring.setCell(a, MonitoringTable::ColNpv, QString::number(2400 + (a * 7 + tickCount) % 200));
        publisher.tick({line.roster, line.meters});
    });
    tmrDispGraph->start();

    double cpuAtStart = 0;
    qint64 sentAtStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(warmupMs, Qt::PreciseTimer, &app, [&] {
        if (settings.Enabled && publisher.state() != Publisher::State::Connected) {
            std::fprintf(stderr, "not connected: %s\n", qPrintable(publisher.lastError()));
            app.exit(3);
            return;
        }
        cpuAtStart = cpuSeconds();
        sentAtStart = publisher.sentCount();
        wall.start();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] { app.exit(0); });
    });
    const int rc = app.exec();
    if (rc != 0)
        return rc;
    const double cpu = cpuSeconds() - cpuAtStart;
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    std::printf("cpu_s %.4f wall_s %.3f mode %s sent %lld dropped %lld\n", cpu, wallS, qPrintable(mode),
                publisher.sentCount() - sentAtStart, publisher.droppedCount());
    publisher.shutdown();
    return 0;
}
