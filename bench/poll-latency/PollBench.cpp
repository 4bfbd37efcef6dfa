// Runs the poll engine headless with the program's clock and port adapter against a simulated
// line, and reports either the time from each request to the next (per request code) or the CPU
// time the polling process used.
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "link/ui/LinkStatusPresenter.h"
#include "shared/QtClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Send {
    double ms;
    int code;
    int bytes;
    int receiveEvents = 0; ///< chunks read before the next request
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char* name, const QString& fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString mode = option("--mode", QStringLiteral("latency"));
    const QString portPath = option("--port", QString());
    const int seconds = option("--seconds", QStringLiteral("20")).toInt();
    const int meters = option("--meters", QStringLiteral("3")).toInt();
    const double baud = option("--baud", QStringLiteral("9600")).toDouble();
    const double turnaround = option("--turnaround", QStringLiteral("0")).toDouble();

    LinkContext ctx;
    ctx.settings.Port = portPath;
    MeterRoster roster;
    for (int a = 1; a <= meters; ++a)
        roster.add(a, QString());
    ctx.tables.setRoster(roster);
    QtClock clock;
    QtSerialPortAdapter port;
    PollEngine engine(ctx, port, clock);

    QElapsedTimer wall;
    wall.start();
    std::vector<Send> sends;
    QObject::connect(&ctx.log, &CommLog::activeRowChanged, [&](int row) {
        if (ctx.log.label(row) == QLatin1String("Send"))
            sends.push_back({double(wall.nsecsElapsed()) / 1e6, ctx.poll.CurrentCode, int(ctx.log.bytes(row).size())});
        else if (!sends.empty())
            ++sends.back().receiveEvents;
    });

    double cpuAtOnline = 0;
    qint64 msAtOnline = 0;
    size_t sendsAtOnline = 0;
    QTimer extra; // parameter reads and a write now and then, so that every code is measured
    QString linkMessage;
    QObject::connect(&engine, &PollEngine::linkEvent, [&](const LinkEvent& event) {
        if (const auto text = LinkStatusPresenter::message(event))
            linkMessage = *text;
    });
    QObject::connect(&engine, &PollEngine::onlineChanged, [&](bool online) {
        if (!online) {
            std::fprintf(stderr, "link went down: %s\n", qPrintable(linkMessage));
            app.exit(2);
            return;
        }
        cpuAtOnline = cpuSeconds();
        msAtOnline = wall.elapsed();
        sendsAtOnline = sends.size();
        QTimer::singleShot(seconds * 1000, &app, [&] { app.exit(0); });
        if (mode == QLatin1String("latency"))
            extra.start(3000);
    });
    int round = 0;
    QObject::connect(&extra, &QTimer::timeout, [&] {
        if (ctx.poll.PendingCode != 0)
            return;
        if (++round % 2) {
            ctx.poll.PendingCode = RequestCode::kParamBlock1;
        } else {
            // Writes the set values the meter holds, so nothing changes.
            ctx.write.Values = {int(ctx.parameters.raw(300)), int(ctx.parameters.raw(301)),
                                int(ctx.parameters.raw(302)), int(ctx.parameters.raw(303))};
            ctx.poll.PendingCode = RequestCode::kWriteSetValues;
        }
    });

    engine.portCommand();
    if (!port.isOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(portPath),
                     qPrintable(linkMessage));
        return 2;
    }
    const int rc = app.exec();
    if (rc != 0)
        return rc;

    if (mode == QLatin1String("cpu")) {
        const double cpu = cpuSeconds() - cpuAtOnline;
        const double wallS = double(wall.elapsed() - msAtOnline) / 1000.0;
        std::printf("cpu_s %.4f wall_s %.3f requests %zu\n", cpu, wallS, sends.size() - sendsAtOnline);
        return 0;
    }
    // Interval from each request to the next, by the code of the first; time-outs leave no gaps here
    // because every simulated meter answers.
    // The model of one exchange: the request's own wire time (the meter sees its end only then), the
    // meter's turnaround, the bytes that raise the receive event
    // (1 for a read, the whole 11-byte acknowledgement for a write), 150 ms per receive event, one
    // byte more to raise each further event, and the 50 ms turn.
    const double byteMs = 10000.0 / baud;
    std::map<int, std::vector<double>> intervals, models, events;
    std::map<int, int> requestBytes;
    for (size_t i = sendsAtOnline; i + 1 < sends.size(); ++i) {
        const Send& s = sends[i];
        const bool write = RequestCode::entry(s.code).kind == RequestCode::Kind::Write;
        const int n = std::max(1, s.receiveEvents);
        const double model =
            s.bytes * byteMs + turnaround + (write ? 11 : 1) * byteMs + n * 150.0 + (n - 1) * byteMs + 50.0;
        intervals[s.code].push_back(sends[i + 1].ms - s.ms);
        models[s.code].push_back(model);
        events[s.code].push_back(n);
        requestBytes[s.code] = s.bytes;
    }
    for (const auto& [code, v] : intervals)
        std::printf("code %d n %zu median_ms %.2f model_ms %.2f events %.1f request_bytes %d\n", code, v.size(),
                    median(v), median(models[code]), median(events[code]), requestBytes[code]);
    return 0;
}
