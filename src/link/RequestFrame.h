#pragma once
#include <QByteArray>

struct LinkContext;

/// What one scheduler turn puts on the line.
struct OutgoingRequest {
    QByteArray frame;     ///< empty: nothing can be sent for this code
    int replyThreshold = 1;
    int meter = 0;        ///< the address the frame goes to
    int longestReply = 0; ///< bytes of the longest answer the request can get
};

/// Builds the frame of the current code for the polled meter (roster index pollIndex), refilling
/// WriteRequest.Addresses for the codes with a fixed register list. Knows nothing of ports or timers.
/// A code outside the table, a meter address outside 1..99 or a write whose window gave too few
/// addresses or values gives an empty frame.
OutgoingRequest BuildRequestFrame(LinkContext& context, int polledAddress);
