#pragma once
#include "protocol/RequestCode.h"

#include <QByteArray>

/// What one scheduler turn puts on the line.
struct OutgoingRequest {
    QByteArray frame; ///< empty: nothing can be sent for this code
    int replyThreshold = 1;
    int meter = 0;                ///< the address the frame goes to
    int longestReply = 0;         ///< bytes of the longest answer the request can get
    bool valueOutOfRange = false; ///< a write not built: one of its values does not fit a register
};

/// Builds the frame of poll.CurrentCode for the polled meter (address polledAddress), refilling
/// write.Addresses for the codes with a fixed register list. Knows nothing of ports or timers.
/// A code outside the table, a meter address outside 1..99, a write whose window gave too few
/// addresses or values, or a write with a value four hexadecimal digits cannot hold gives an empty
/// frame. The range write of an input group goes to the meter its type write went to, with the values
/// it was placed with.
OutgoingRequest buildRequestFrame(const PollState& poll, WriteRequest& write, int checksumLength, int polledAddress);
