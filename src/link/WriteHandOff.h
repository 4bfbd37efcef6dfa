#pragma once
#include <QList>

struct PollState;
struct WriteRequest;

/// One write a window hands to the scheduler. For the codes with a fixed register list the addresses
/// stay empty: the scheduler fills them at its turn.
struct PlacedWrite {
    int code = 0;
    QList<int> values;
    QList<int> followUpValues; ///< registers 612..619 (input group only)
    QList<int> addresses;      ///< only for the codes whose window names the registers
    int meter = 0;             ///< only for the code that goes to a meter of the window's choice
};

/// Fills WriteRequest with the write and sets the pending code; nothing else. A write placed before
/// the scheduler's next turn replaces the one placed earlier.
void placeWrite(PollState& poll, WriteRequest& request, const PlacedWrite& write);
