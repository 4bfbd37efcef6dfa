#pragma once
#include "link/LinkEvent.h"
#include "meters/MeterData.h"

#include <QByteArray>
#include <optional>

struct LinkContext;
struct MeterRoster;
struct PollState;

/// The bookkeeping of the poll cycle: how a good reply, a failed reply and a time-out move PollState,
/// the roster flags, the link states and the counters on. Knows nothing of ports, timers or windows;
/// the engine carries out what a Step asks for.
namespace PollCycle {

/// The poll index + 1 when that is still in the roster, else 0.
int NextRosterIndex(const PollState& poll, const MeterRoster& roster);
/// The first responding index from start to the end (from 0 when start is past the end); -1 for none.
int NextRespondingIndex(const MeterRoster& roster, int start);

/// The meter a request went to: its address, and its row in the per-meter tables (0 when it has none).
struct Addressed {
    int meter = 0;
    int row = 0;
};
/// The meter the current code sends to: the polled one, the selected one or the one handed over.
Addressed addressedMeter(const LinkContext& context, int polledAddress);

/// What the engine has to do after the bookkeeping.
struct Step {
    bool targetChosen = false;          ///< the selected meter changed
    bool goOnline = false;              ///< the identify pass ended with a meter answering
    bool closePort = false;             ///< the identify pass ended with no meter answering
    bool parameterReadComplete = false; ///< block 24 stored while the parameter window is open
    bool pauseBeforeNext = false;       ///< the first half of an input group write was acknowledged
    bool storeFailed = false;           ///< the reply was too short for its register list
    std::optional<LinkEvent> event;     ///< what to report
    int modelRow = 0;                   ///< status row whose model text was written; 0 = none
};

/// A good frame (checksum right, "OK" in it) answering the current code, sent to meter.
Step afterGoodFrame(LinkContext& context, const QByteArray& frame, const Addressed& meter);
/// A refused, unusable or checksum-failed reply: the addressed meter goes "NG" and the counter
/// rises; PollState stays, so the same request goes out again.
void afterFailure(LinkContext& context, MeterCount counter, const Addressed& meter);
/// The reply time-out of the current request to meter, with the three-in-a-row rule. A parameter
/// read or a write is given up after the third: monitoring goes on, the write is dropped, and the
/// selected meter's parameters are read again once it answers a monitoring request.
Step afterTimeout(LinkContext& context, const Addressed& meter);

} // namespace PollCycle
