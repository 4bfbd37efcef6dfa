#pragma once
#include "link/CounterTable.h"

#include <QByteArray>
#include <QString>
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

inline const QString kMessageCommunicationNg = QStringLiteral("Meter [%1] ==> Communication NG");

/// What the engine has to do after the bookkeeping.
struct Step {
    bool targetChosen = false;          ///< the selected meter changed
    bool goOnline = false;              ///< the identify pass ended with a meter answering
    bool closePort = false;             ///< the identify pass ended with no meter answering
    bool parameterReadComplete = false; ///< block 24 stored while the parameter window is open
    bool pauseBeforeNext = false;       ///< the first half of an input group write was acknowledged
    bool storeFailed = false;           ///< the reply was too short for its register list
    std::optional<QString> message;     ///< new text of the message panel
    int modelRow = 0;                   ///< status row whose model text was written; 0 = none
};

/// A good frame (checksum right, "OK" in it) answering the current code.
Step AfterGoodFrame(LinkContext& context, const QByteArray& frame);
/// A refused, unusable or checksum-failed reply: the polled meter goes "NG" and the counter rises;
/// PollState stays, so the same request goes out again.
void AfterFailure(LinkContext& context, CounterTable::Counter counter);
/// The reply time-out of the current request, with the three-in-a-row rule.
Step AfterTimeout(LinkContext& context);

} // namespace PollCycle
