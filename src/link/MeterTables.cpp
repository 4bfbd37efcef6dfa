#include "link/MeterTables.h"

#include "protocol/RequestCode.h"

void MeterTables::setRoster(MeterRoster newRoster)
{
    meters.clear();
    roster = std::move(newRoster);
    for (int i = 0; i < roster.size(); ++i) {
        roster.Responding[i] = false;
        meters.addMeter(roster.Addresses[i]);
    }
}

void installRoster(MeterTables& tables, PollState& poll, MeterRoster newRoster)
{
    tables.setRoster(std::move(newRoster));
    const MeterRoster& r = tables.roster;
    // 0 means no meter has answered yet: the identify pass still has to choose one and mark the link
    // connected, so 0 is kept.
    if (poll.TargetMeter != 0 && !r.Addresses.contains(poll.TargetMeter))
        poll.TargetMeter = r.isEmpty() ? 0 : r.Addresses.first();
    poll.SelectedIndex = qMax(0, r.indexOf(poll.TargetMeter));
    // The identify pass may be running: its position must name an entry that still exists.
    if (poll.PollIndex > r.LastIndex())
        poll.PollIndex = 0;
    if (poll.NextIndex > r.LastIndex())
        poll.NextIndex = 0;
}
