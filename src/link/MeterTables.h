#pragma once
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"
#include "meters/MeterData.h"

struct PollState;

/// The roster and the meter data that has one meter per roster entry, with the table of texts the
/// link log and the multi-monitoring window read: replacing the roster rebuilds every meter in roster
/// order. The grids the windows show are adapters of their own over the meter data.
class MeterTables {
public:
    MeterRoster roster;
    MeterData meters;
    MonitoringTable monitoring{meters};

    /// Empties the meter data and adds a meter per entry, not responding.
    void setRoster(MeterRoster newRoster);
};

/// The roster dialog's apply step: installs the new roster (every entry not responding), makes the
/// first entry the selected meter when the selected one is gone, and keeps the poll position inside
/// the roster.
void installRoster(MeterTables& tables, PollState& poll, MeterRoster newRoster);
