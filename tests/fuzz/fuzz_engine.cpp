// The poll engine fed whatever a noisy line brings, in every state of the poll cycle (identify,
// parameter read, monitoring, a write and its 2000 ms pause): replies of the meter asked and of
// others, half replies, refusals, garbage, silences of any length, operator commands and a vanishing
// adapter. Every value a meter sends names that meter (meter * 256 + k), so a value that lands in
// another meter's row, or in the parameters of a meter that is not the selected one, is caught.
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "protocol/FrameCodec.h"
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "protocol/RequestCode.h"
#include "shared/NumberText.h"

#include <QCoreApplication>

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace {

const QList<int> kRoster{1, 2, 5};
const QList<int> kWriteCodes{RequestCode::kWriteInputType,  RequestCode::kWritePid,
                             RequestCode::kWriteInputRange, RequestCode::kWritePrinterKey,
                             RequestCode::kWriteOtherMeter, RequestCode::kWriteAlarm};

/// The input read front to back; zeros once it is used up.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    int next() { return at < size ? data[at++] : 0; }
};

int tagged(int meter, int k)
{
    return meter * 256 + (k & 0xFF);
}

/// The meter a stored value came from; 0 for a value that names none (garbage, short fields).
int meterOfValue(qint64 v)
{
    return v >= 256 && v < 100 * 256 ? int(v / 256) : 0;
}

int meterOfValue(const QString& text)
{
    return meterOfValue(NumberText::wholeNumber(text));
}

/// The whole answer of meter to the request on the line, as if that meter had been asked.
QByteArray answer(const QByteArray& request, int meter, int checksumLength)
{
    const QByteArray command = request.mid(3, 3);
    if (command == "WHO")
        return FakeMeterLine::identifyReply(meter, "0033", checksumLength);
    if (command == "DWR")
        return FakeMeterLine::writeAck(meter, checksumLength);
    QList<int> values;
    const int n = request.mid(7, 2).toInt();
    for (int k = 0; k < n; ++k)
        values.append(tagged(meter, k));
    return FakeMeterLine::readReply(meter, values, checksumLength);
}

void fillWrite(LinkContext& context, Bytes& in)
{
    const int code = kWriteCodes[in.next() % kWriteCodes.size()];
    const RequestCode::Entry& entry = RequestCode::entry(code);
    WriteRequest& w = context.write;
    const int n = entry.registers.isEmpty() ? entry.handedCount : int(entry.registers.size());
    w.Addresses = entry.registers;
    if (entry.registers.isEmpty())
        for (int k = 0; k < n; ++k)
            w.Addresses.append(100 + k);
    w.Values.clear();
    w.FollowUpValues.clear();
    for (int k = 0; k < n; ++k) {
        w.Values.append(in.next());
        w.FollowUpValues.append(in.next());
    }
    w.Meter = kRoster[in.next() % kRoster.size()];
    context.poll.PendingCode = code;
}

/// allowedInMap: the selected meter, and the one before it while its last read may still come in.
void check(const LinkContext& context, ParameterMap& before, const QList<int>& allowedInMap, const PollEngine& engine)
{
    const MeterTables& t = context.tables;
    for (int row = 1; row <= t.monitoring.rowCount(); ++row) {
        const int meter = t.roster.Addresses[row - 1];
        for (int column = 1; column < MonitoringTable::kColumns; ++column) {
            const int from = meterOfValue(t.monitoring.cell(row, column));
            if (from != 0 && from != meter)
                __builtin_trap(); // meter `from`'s value in meter `meter`'s row
        }
    }
    for (int row = 1; row <= ParameterMap::kRows; ++row) {
        for (int column = 2; column <= ParameterMap::kColumns; column += 2) {
            const std::optional<qint64> now = context.parameters.cell(row, column);
            if (!now || now == before.cell(row, column))
                continue;
            const int from = meterOfValue(*now);
            if (from != 0 && !allowedInMap.contains(from))
                __builtin_trap(); // another meter's value in the selected meter's parameters
        }
    }
    before = context.parameters;
    if (engine.replyBuffer().size() > ReplyBuffer::kLimit + 1)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_engine";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    Bytes in{data, size};
    ManualClock clock;
    LinkContext context;
    context.settings.Port = QStringLiteral("/dev/fake");
    context.settings.Protocol = (in.next() & 1) ? QStringLiteral("SUM") : QStringLiteral("STD");
    const int c = context.settings.ChecksumLength();
    MeterRoster roster;
    for (int a : kRoster)
        roster.add(a, QString());
    context.tables.setRoster(roster);
    FakeSerialPort port(clock);
    PollEngine engine(context, port, clock);
    engine.portCommand();

    QByteArray request; // the last request put on the line
    int previousTarget = 0;
    // Values are stored only with a reply's outcome: the tables are looked at after steps that had one.
    bool replied = false;
    QObject::connect(&engine, &PollEngine::countersChanged, [&replied] { replied = true; });
    ParameterMap before = context.parameters;
    int steps = 0;
    while (in.more() && ++steps < 300) {
        const int targetBefore = context.poll.TargetMeter;
        const int op = in.next() % 10;
        const int pick = in.next();
        // Mostly the meter asked; else another roster meter or any address.
        const int meter = request.size() >= 3 && pick % 3 == 0 ? request.mid(1, 2).toInt()
            : pick % 3 == 1                                    ? kRoster[pick % kRoster.size()]
                                                               : 1 + pick % 99;
        switch (op) {
        case 0:
        case 1:
            if (!request.isEmpty())
                port.receive(answer(request, meter, c));
            break;
        case 2:
            if (!request.isEmpty()) {
                const QByteArray whole = answer(request, meter, c);
                port.receive(whole.left(in.next() % whole.size()));
            }
            break;
        case 3:
            port.receive(FakeMeterLine::refusal(meter, request.mid(3, 3), c));
            break;
        case 4: {
            // Line noise: no STX, so it can only spoil the reply it falls into, and no hexadecimal
            // digits, so it cannot make up another meter's value.
            QByteArray noise;
            for (int k = in.next() % 24; k > 0; --k) {
                const char b = char(in.next());
                noise += (b == mdlVZ3::STX || std::isxdigit(static_cast<unsigned char>(b))) ? 'z' : b;
            }
            port.receive(noise);
            break;
        }
        case 5:
            clock.advance(pick * 10); // silences up to 2.5 s: time-outs, the pause, the settle
            break;
        case 6:
            clock.advance(pick % 160);
            break;
        case 7:
            engine.selectMeter(1 + pick % 4);
            break;
        case 8:
            fillWrite(context, in);
            break;
        case 9:
            if (pick % 4 == 0)
                port.loseDevice(QStringLiteral("gone"));
            else if (pick % 4 == 1 || !port.isOpen())
                engine.portCommand();
            break;
        }
        if (context.poll.TargetMeter != targetBefore)
            previousTarget = targetBefore;
        if (replied)
            check(context, before, {context.poll.TargetMeter, previousTarget}, engine);
        replied = false;
        if (!port.frames().isEmpty())
            request = port.frames().last();
        port.clearWrites();
    }
    return 0;
}
