#pragma once
#include "link/CounterTable.h"
#include "link/MeterRoster.h"
#include "link/MeterStatusTable.h"
#include "link/MonitoringTable.h"

struct PollState;

/// The roster and the three tables that have one row per roster entry, kept in step: replacing the
/// roster rebuilds every row in roster order.
class MeterTables {
public:
    MeterRoster roster;
    MonitoringTable monitoring;
    MeterStatusTable status;
    CounterTable counters;

    /// Empties the three tables and adds, per entry, its status row, its counter row and its
    /// monitoring row.
    void setRoster(MeterRoster newRoster);
};

/// The roster dialog's apply step: installs the new roster (every entry not responding), makes the
/// first entry the selected meter when the selected one is gone, and keeps the poll position inside
/// the roster.
void ApplyRosterChange(MeterTables& tables, PollState& poll, MeterRoster newRoster);
