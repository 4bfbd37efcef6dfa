#pragma once
// Header only: the poll engine on a fake line in virtual time, and the frames it sends, for the
// engine's tests and the line fault tests.
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/ui/CounterTable.h"
#include "link/ui/LinkStatusPresenter.h"

#include <QTest>
#include <cmath>
#include <deque>
#include <optional>

namespace EngineRig {

// Register lists written out here, independent of the code table they check.
inline QList<int> span(int first, int last)
{
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r.append(i);
    return r;
}
inline const QList<int> kMonitor{610, 611, 614, 1, 2, 3, 4, 5, 8, 9, 17, 18, 300, 501, 502, 503, 504, 505, 506};
inline const QList<int> kBlock1 = span(1, 18) + QList<int>{100, 101, 102, 103, 104, 106, 108, 109, 110};
inline const QList<int> kBlock2 = QList<int>{300, 301, 302, 303, 305, 306} + span(310, 318) + span(320, 328)
    + span(330, 337);
inline const QList<int> kBlock3 = QList<int>{400, 401, 402} + span(410, 418) + span(501, 506) + span(510, 516)
    + span(520, 525);
inline const QList<int> kBlock4 = span(600, 608) + span(610, 619);

template <typename... Args> inline QByteArray fmt(const char* format, Args... args)
{
    return QString::asprintf(format, args...).toLatin1();
}

inline QByteArray framed(const QByteArray& body, int checksumLength = 0)
{
    QByteArray sum;
    if (checksumLength > 0) {
        int s = 0;
        for (char c : body)
            s += static_cast<unsigned char>(c);
        sum = fmt("%02X", s % 256);
    }
    return '\x02' + body + sum + "\r\n";
}
inline QByteArray who(int meter, int c = 0)
{
    return framed(fmt("%02dWHO", meter), c);
}
inline QByteArray drr(int meter, const QList<int>& regs, int c = 0)
{
    QByteArray b = fmt("%02dDRR,%02d", meter, int(regs.size()));
    for (int r : regs)
        b += fmt(",%04d", r);
    return framed(b, c);
}
inline QByteArray dwr(int meter, const QList<int>& regs, const QList<int>& values)
{
    QByteArray b = fmt("%02dDWR,%02d", meter, int(regs.size()));
    for (int k = 0; k < regs.size(); ++k)
        b += fmt(",%04d,%04X", regs[k], values[k] & 0xFFFF);
    return framed(b);
}

using Sent = QList<QPair<qint64, QByteArray>>;

/// The reply time-out at 9600 baud, ten bits a character: 500 ms plus the wire time of the request
/// and of the longest answer it can get, rounded up to the next millisecond.
inline qint64 timeout(int requestBytes, int replyBytes)
{
    return 500 + qint64(std::ceil((requestBytes + replyBytes) * 10 * 1000 / 9600.0));
}
inline const qint64 kWhoTimeout = timeout(8, 22);        // identify: the answer carries 10 characters more
inline const qint64 kMonitorTimeout = timeout(106, 106); // 19 registers out, 19 values back

/// The engine on a fake line of meters in virtual time. A reply delay of 20 ms gives a period of
/// 20 + 150 (settle) + 50 (tmrSend) = 220 ms per answered request.
struct Rig {
    ManualClock clock;
    LinkContext ctx;
    FakeSerialPort port{clock};
    FakeMeterLine meters;
    /// Overrides the meter line for the next writes, one entry per frame: a reply or silence.
    std::deque<std::optional<FakeSerialPort::Reply>> script;
    std::unique_ptr<PollEngine> engine;
    /// What the main window's status panels would say.
    std::unique_ptr<LinkStatusPresenter> status;

    explicit Rig(const QList<int>& roster, const QList<int>& answering = {}, int checksumLength = 0)
        : meters(answering.isEmpty() ? roster : answering, checksumLength)
    {
        ctx.settings.Port = QStringLiteral("/dev/fake");
        if (checksumLength > 0)
            ctx.settings.Protocol = QStringLiteral("SUM");
        MeterRoster r;
        for (int a : roster)
            r.add(a, QString());
        ctx.tables.setRoster(r);
        engine = std::make_unique<PollEngine>(ctx, port, clock);
        status = std::make_unique<LinkStatusPresenter>(*engine);
        port.setResponder([this](const QByteArray& request) -> std::optional<FakeSerialPort::Reply> {
            if (!script.empty()) {
                auto next = script.front();
                script.pop_front();
                return next;
            }
            return meters(request);
        });
    }

    Sent sent() const
    {
        Sent s;
        for (const auto& w : port.writes())
            if (w.bytes != QByteArray(1, '\0'))
                s.append({w.ms, w.bytes});
        return s;
    }
    /// Runs timers until n frames have been written (or nothing is left to run).
    void runUntilFrames(int n)
    {
        while (port.frames().size() < n && clock.msToNextTimer() >= 0 && clock.elapsedMs() < 600000)
            clock.advanceToNextTimer();
    }
    /// Opens the link and runs until the first monitoring read is on the line.
    void goMonitoring()
    {
        engine->portCommand();
        // Block 24 also reads 19 registers; the monitoring read is the one that starts at 610.
        while (port.frames().isEmpty() || port.frames().last().mid(3, 11) != "DRR,19,0610") {
            QVERIFY(clock.advanceToNextTimer());
        }
    }
    int counter(int row, CounterTable::Counter c) const { return int(ctx.tables.meters.at(row - 1).counts[c - 1]); }
};

} // namespace EngineRig
