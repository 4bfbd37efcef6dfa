/*
 * Holds each request code's kind, destination and fixed register list in one map, built on first
 * use, and answers every lookup from it. A code the map lacks gets a default Entry of Kind::None
 * with no registers. The parameter-block and monitoring helpers read the same map, so the order in
 * which each request reads its registers is fixed here alone.
 */
#include "protocol/RequestCode.h"

#include <map>

namespace RequestCode {
namespace {

// Both ends are included: range(600, 608) gives nine registers, and a first greater than last
// gives an empty list.
QList<int> range(int first, int last)
{
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r.append(i);
    return r;
}

const std::map<int, Entry>& table()
{
    // The lambda runs once, on the first call; every later lookup shares the same map.
    static const std::map<int, Entry> t = [] {
        std::map<int, Entry> m;
        const auto read = [](Destination d, QList<int> regs) { return Entry{Kind::Read, d, std::move(regs), 0}; };
        const auto write = [](QList<int> regs) { return Entry{Kind::Write, Destination::Target, std::move(regs), 0}; };
        m[kIdentify] = Entry{Kind::Identify, Destination::Polled, {}, 0};
        m[kMonitor] = read(Destination::Polled,
                           {610, 611, 614, 1, 2, 3, 4, 5, 8, 9, 17, 18, 300, 501, 502, 503, 504, 505, 506});
        m[kParamBlock1] = read(Destination::Target,
                               range(1, 18) + QList<int>{100, 101, 102, 103, 104, 106, 108, 109, 110});
        m[kParamBlock2] = read(Destination::Target,
                               QList<int>{300, 301, 302, 303, 305, 306} + range(310, 318) + range(320, 328)
                                   + range(330, 337));
        m[kParamBlock3] = read(Destination::Target,
                               QList<int>{400, 401, 402} + range(410, 418) + range(501, 506) + range(510, 516)
                                   + range(520, 525));
        m[kParamBlock4] = read(Destination::Target, range(600, 608) + range(610, 619));
        m[kWriteAlarm] = write({410, 411, 413, 414, 416, 417});
        m[kWriteAutoTuning] = write({305, 306});
        m[kWriteControl] = write({102, 103, 106, 108, 109, 110});
        m[kWriteHeaterBreak] = write({400, 401});
        m[kWriteInputType] = write({610, 611});
        m[kWriteOutput] = write(range(600, 608));
        m[kWritePid] = write(QList<int>{104} + range(310, 318) + range(320, 328) + range(330, 337));
        m[kWriteSetValues] = write({300, 301, 302, 303});
        // The range write keeps the fixed list 612..619 but goes to the meter that the input type
        // write went to, not to the selected meter.
        m[kWriteInputRange] = Entry{Kind::Write, Destination::TypeWriteMeter, range(612, 619), 0};
        // These three writes have no fixed list: the window supplies the addresses, and
        // handedCount says how many are sent, for example 6 for the clock.
        m[kWritePrinterKey] = Entry{Kind::Write, Destination::Target, {}, 1};
        m[kWriteClock] = Entry{Kind::Write, Destination::Target, {}, 6};
        m[kWriteOtherMeter] = Entry{Kind::Write, Destination::Handed, {}, 1};
        return m;
    }();
    return t;
}

} // namespace

const Entry& entry(int code)
{
    // Returned for unknown codes, so a caller gets a reference that lives as long as the program.
    static const Entry none;
    const auto& t = table();
    const auto it = t.find(code);
    return it == t.end() ? none : it->second;
}

const QList<int>& registers(int code)
{
    return entry(code).registers;
}

const QList<int>& parameterBlock(int block)
{
    // Block 1 maps to code 21 and block 4 to 24; block 0 or 5 gives code 20 or 25, which the table
    // lacks, so an empty list.
    return registers(kParamBlock1 + block - 1);
}

const QList<int>& monitoringRegisters()
{
    return registers(kMonitor);
}

} // namespace RequestCode
