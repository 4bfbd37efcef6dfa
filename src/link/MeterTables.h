#pragma once
#include "link/CounterTable.h"
#include "link/MeterRoster.h"
#include "link/MeterStatusTable.h"
#include "link/MonitoringTable.h"
#include "meters/MeterData.h"

struct PollState;

/// The roster and the meter data that has one meter per roster entry, with the three tables the
/// windows show of it: replacing the roster rebuilds every meter in roster order.
class MeterTables {
public:
    MeterRoster roster;
    MeterData meters;
    MonitoringTable monitoring{meters};
    MeterStatusTable status{meters};
    CounterTable counters{meters};

    /// Empties the meter data and adds a meter per entry, not responding.
    void setRoster(MeterRoster newRoster);
};

/// The roster dialog's apply step: installs the new roster (every entry not responding), makes the
/// first entry the selected meter when the selected one is gone, and keeps the poll position inside
/// the roster.
void installRoster(MeterTables& tables, PollState& poll, MeterRoster newRoster);
