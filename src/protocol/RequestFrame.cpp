/*
 * Turns the scheduler's current code into the bytes of one request: the table entry picks the
 * destination meter, and its kind picks the identify, read or write frame and the reply sizes that
 * go with it. For writes it checks that the window's lists are long enough and that each value
 * fits a register. For the input type write it also records the meter and values that the
 * following range write must reuse.
 */
#include "protocol/RequestFrame.h"

#include "protocol/FrameCodec.h"

namespace {

bool validMeter(int address)
{
    return address >= 1 && address <= 99;
}

bool allFit(const QList<int>& values, int count)
{
    // Only the first count entries are checked; the callers have already made sure the list holds
    // that many.
    for (int k = 0; k < count; ++k)
        if (!mdlVZ3::RegisterValue::of(values.value(k)))
            return false;
    return true;
}

} // namespace

OutgoingRequest buildRequestFrame(const PollState& poll, WriteRequest& w, int checksumLength, int polledAddress)
{
    const int code = poll.CurrentCode;
    const RequestCode::Entry& entry = RequestCode::entry(code);
    const int c = checksumLength;

    OutgoingRequest out;
    switch (entry.destination) {
    case RequestCode::Destination::Polled:
        out.meter = polledAddress;
        break;
    case RequestCode::Destination::Target:
        out.meter = poll.TargetMeter;
        break;
    case RequestCode::Destination::Handed:
        out.meter = w.Meter;
        break;
    case RequestCode::Destination::TypeWriteMeter:
        out.meter = w.RangeMeter;
        break;
    }
    // The meter is settled before this check, so an unset target or handed meter of 0 ends here
    // before any frame is built.
    if (entry.kind == RequestCode::Kind::None || !validMeter(out.meter))
        return {};

    switch (entry.kind) {
    case RequestCode::Kind::None:
        return {};
    case RequestCode::Kind::Identify:
        out.frame = mdlVZ3::BuildIdentifyFrame(out.meter, c);
        out.replyThreshold = mdlVZ3::readReplyThreshold();
        out.longestReply = mdlVZ3::identifyReplyLength(c);
        return out;
    case RequestCode::Kind::Read:
        // A read replaces w.Addresses with its fixed list, so addresses a window left there
        // earlier are lost.
        w.Addresses = entry.registers;
        out.frame = mdlVZ3::BuildReadFrame(out.meter, w.Addresses, int(w.Addresses.size()), c);
        out.replyThreshold = mdlVZ3::readReplyThreshold();
        out.longestReply = mdlVZ3::readReplyLength(int(w.Addresses.size()), c);
        return out;
    case RequestCode::Kind::Write: {
        if (!entry.registers.isEmpty())
            w.Addresses = entry.registers;
        // Example: kWriteClock has no list, so n = 6 and six window addresses and values are
        // needed; kWritePid has 1 + 9 + 9 + 8 = 27 fixed registers.
        const int n = entry.registers.isEmpty() ? entry.handedCount : int(entry.registers.size());
        // Code 110 writes the values captured at the type write, not the current Values, so a
        // dialog refilling Values in the meantime does not change it.
        const QList<int>& values = code == RequestCode::kWriteInputRange ? w.RangeValues : w.Values;
        // A window that left a list short would make the frame read past it: such a write is not sent.
        if (w.Addresses.size() < n || values.size() < n)
            return {};
        // The type write goes out only when its range write can follow it.
        const int followUps = int(RequestCode::registers(RequestCode::kWriteInputRange).size());
        const bool typeWrite = code == RequestCode::kWriteInputType;
        if (typeWrite && w.FollowUpValues.size() < followUps)
            return {};
        // A value that does not fit gives a request with no frame but marked valueOutOfRange, so
        // the caller can tell it apart from a request that could not be built at all.
        if (!allFit(values, n) || (typeWrite && !allFit(w.FollowUpValues, followUps))) {
            OutgoingRequest refused;
            refused.valueOutOfRange = true;
            return refused;
        }
        out.frame = mdlVZ3::BuildWriteFrame(out.meter, w.Addresses, values, n, c);
        // Captured only after the frame is built, so a type write refused above leaves the earlier
        // range meter and values as they were.
        if (typeWrite) {
            w.RangeMeter = out.meter;
            w.RangeValues = w.FollowUpValues.mid(0, followUps);
        }
        out.replyThreshold = mdlVZ3::writeReplyThreshold(c);
        out.longestReply = mdlVZ3::writeReplyLength(c);
        return out;
    }
    }
    return {};
}
