#include "link/PollCycle.h"

#include "protocol/FrameCodec.h"
#include "link/LinkContext.h"

namespace PollCycle {
namespace {

void setLinkState(LinkContext& context, int row, LinkState state)
{
    context.tables.meters.setLinkState(row - 1, state);
}

void count(LinkContext& context, int row, MeterCount which)
{
    context.tables.meters.count(row - 1, which);
}

bool inRoster(const MeterRoster& roster, int index)
{
    return index >= 0 && index < roster.size();
}

/// A poll position for a new round: the first responding entry, or 0 when none is (never outside).
int firstResponding(const MeterRoster& roster)
{
    return qMax(0, NextRespondingIndex(roster, 0));
}

/// Monitoring goes on with the next responding meter after the poll index, wrapping to the first.
void moveToNextResponding(PollState& poll, const MeterRoster& roster)
{
    // A next index of 0 would mean "stay", so a wrap to the first entry moves the poll index itself:
    // otherwise a silent last meter would be asked for ever and the others never again.
    const int next = NextRespondingIndex(roster, poll.PollIndex + 1);
    if (next >= 1)
        poll.NextIndex = next;
    else
        poll.PollIndex = firstResponding(roster);
}

bool isParameterRead(int code)
{
    return code >= RequestCode::kParamBlock1 && code <= RequestCode::kParamBlock4;
}

} // namespace

Addressed addressedMeter(const LinkContext& context, int polledAddress)
{
    const RequestCode::Entry& entry = RequestCode::entry(context.poll.CurrentCode);
    switch (entry.destination) {
    case RequestCode::Destination::Polled:
        return {polledAddress, context.poll.PollIndex + 1};
    case RequestCode::Destination::Target:
        return {context.poll.TargetMeter, context.tables.roster.indexOf(context.poll.TargetMeter) + 1};
    case RequestCode::Destination::Handed:
        return {context.write.Meter, context.tables.roster.indexOf(context.write.Meter) + 1};
    case RequestCode::Destination::TypeWriteMeter:
        return {context.write.RangeMeter, context.tables.roster.indexOf(context.write.RangeMeter) + 1};
    }
    return {};
}

int NextRosterIndex(const PollState& poll, const MeterRoster& roster)
{
    return poll.PollIndex + 1 <= roster.LastIndex() ? poll.PollIndex + 1 : 0;
}

int NextRespondingIndex(const MeterRoster& roster, int start)
{
    const int from = start >= 0 && start <= roster.LastIndex() ? start : 0;
    for (int i = from; i <= roster.LastIndex(); ++i)
        if (roster.Responding.value(i))
            return i;
    return -1;
}

Step afterGoodFrame(LinkContext& context, const QByteArray& frame, const Addressed& meter)
{
    PollState& poll = context.poll;
    MeterRoster& roster = context.tables.roster;
    const int c = context.settings.ChecksumLength();
    Step step;

    setLinkState(context, meter.row, LinkState::Ok);
    count(context, meter.row, MeterCount::Ok);
    poll.TimeoutCount = 0;

    switch (poll.CurrentCode) {
    case RequestCode::kIdentify: {
        if (!inRoster(roster, poll.PollIndex))
            break;
        if (poll.TargetMeter == 0) {
            poll.SelectedIndex = poll.PollIndex;
            poll.TargetMeter = roster.Addresses[poll.PollIndex];
            poll.Connected = true;
            step.targetChosen = true;
        }
        step.modelRow = poll.PollIndex + 1;
        context.tables.meters.setModel(poll.PollIndex, mdlVZ3::modelText(frame));
        roster.Responding[poll.PollIndex] = true;
        const int n = NextRosterIndex(poll, roster);
        if (n != 0) {
            poll.NextIndex = n;
            poll.PollIndex = n;
            poll.PendingCode = RequestCode::kIdentify;
        } else {
            step.goOnline = true;
            poll.PollIndex = firstResponding(roster);
            poll.CurrentCode = RequestCode::kParamBlock1;
        }
        break;
    }
    case RequestCode::kMonitor: {
        if (!context.tables.meters.storeReading(meter.row - 1, frame, c)) {
            step.storeFailed = true;
            break;
        }
        // The selected meter is back after a parameter read or write was given up: read it again.
        if (poll.ReadOwedMeter != 0 && poll.ReadOwedMeter == meter.meter) {
            if (poll.ReadOwedMeter == poll.TargetMeter && poll.PendingCode == 0) {
                poll.PendingCode = RequestCode::kParamBlock1;
                step.event = LinkEvent{.kind = LinkEvent::Kind::ReadAgain, .meter = meter.meter};
            }
            poll.ReadOwedMeter = 0;
        }
        const int next = NextRespondingIndex(roster, poll.PollIndex + 1);
        poll.PollIndex = next >= 0 ? next : firstResponding(roster);
        break;
    }
    case RequestCode::kParamBlock1:
    case RequestCode::kParamBlock2:
    case RequestCode::kParamBlock3:
    case RequestCode::kParamBlock4:
        // Asked before another meter was selected: the new meter's blocks are pending, this one is stale.
        if (meter.meter != poll.TargetMeter)
            break;
        context.parameters.beginMeter(meter.meter);
        if (!context.parameters.StoreParameterBlock(poll.CurrentCode - 20, frame, c)) {
            step.storeFailed = true;
            break;
        }
        if (++poll.CurrentCode > RequestCode::kParamBlock4) {
            poll.ReadOwedMeter = 0;
            step.parameterReadComplete = context.ParameterWindowOpen;
            poll.PollIndex = firstResponding(roster);
            poll.CurrentCode = RequestCode::kMonitor;
        }
        break;
    case RequestCode::kWriteAlarm:
    case RequestCode::kWriteAutoTuning:
    case RequestCode::kWriteControl:
    case RequestCode::kWriteHeaterBreak:
    case RequestCode::kWriteOutput:
    case RequestCode::kWritePid:
    case RequestCode::kWriteSetValues:
    case RequestCode::kWriteInputRange:
        poll.CurrentCode = RequestCode::kParamBlock1;
        break;
    case RequestCode::kWriteInputType:
        // The meter needs time to take the new input type before its range is written.
        step.pauseBeforeNext = true;
        poll.CurrentCode = RequestCode::kWriteInputRange;
        break;
    case RequestCode::kWritePrinterKey:
    case RequestCode::kWriteClock:
    case RequestCode::kWriteOtherMeter:
        poll.CurrentCode = RequestCode::kParamBlock3;
        break;
    default:
        break;
    }
    return step;
}

void afterFailure(LinkContext& context, MeterCount counter, const Addressed& meter)
{
    setLinkState(context, meter.row, LinkState::Ng);
    count(context, meter.row, counter);
}

Step afterTimeout(LinkContext& context, const Addressed& meter)
{
    PollState& poll = context.poll;
    MeterRoster& roster = context.tables.roster;
    Step step;

    setLinkState(context, meter.row, LinkState::Ng);
    count(context, meter.row, MeterCount::TimeOver);
    if (++poll.TimeoutCount < 3)
        return step;
    poll.TimeoutCount = 0;

    if (poll.CurrentCode == RequestCode::kIdentify) {
        if (inRoster(roster, poll.PollIndex)) {
            step.event = LinkEvent{.kind = LinkEvent::Kind::IdentifyGivenUp, .meter = roster.Addresses[poll.PollIndex]};
            roster.Responding[poll.PollIndex] = false;
        }
        const int n = NextRosterIndex(poll, roster);
        poll.NextIndex = n;
        if (n != 0) {
            poll.PollIndex = n;
            poll.PendingCode = RequestCode::kIdentify;
        } else if (context.tables.meters.countOk() == 0) {
            step.closePort = true;
        } else {
            step.goOnline = true;
            poll.PendingCode = RequestCode::kParamBlock1;
            poll.PollIndex = firstResponding(roster);
        }
        return step;
    }
    const int code = poll.CurrentCode;
    const bool write = RequestCode::entry(code).kind == RequestCode::Kind::Write;
    if (isParameterRead(code) || write) {
        // One silent meter must not hold the line: the request is given up for now. A write is not
        // kept for later, where it would go out with values the operator may no longer mean; the
        // selected meter's blocks are read again when it answers, so the windows show what it holds.
        step.event = LinkEvent{.kind = LinkEvent::Kind::RequestGivenUp, .meter = meter.meter, .code = code};
        if (code != RequestCode::kWriteOtherMeter)
            poll.ReadOwedMeter = poll.TargetMeter;
        poll.CurrentCode = RequestCode::kMonitor;
    }
    moveToNextResponding(poll, roster);
    return step;
}

} // namespace PollCycle
