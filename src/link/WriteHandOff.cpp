/*
 * Hands one window's write to the scheduler by filling the shared request and setting the pending
 * code.
 */
#include "link/WriteHandOff.h"

#include "protocol/RequestCode.h"

void placeWrite(PollState& poll, WriteRequest& request, const PlacedWrite& write)
{
    request.Values = write.values;
    // Empty follow-up values leave the earlier ones in place.
    if (!write.followUpValues.isEmpty())
        request.FollowUpValues = write.followUpValues;
    if (RequestCode::registers(write.code).isEmpty())
        request.Addresses = write.addresses;
    if (RequestCode::entry(write.code).destination == RequestCode::Destination::Handed)
        request.Meter = write.meter;
    poll.PendingCode = write.code;
}
