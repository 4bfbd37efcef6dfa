#pragma once
#include "link/MeterRoster.h"
#include "link/MonitoringTable.h"

#include <QString>

/// The link tables of `count` meters that all answer, each showing 250.0 SV and 35.5 MV, as the
/// publisher finds them while the monitor is online.
struct PublishedMeters {
    MeterRoster roster;
    MeterData meters;
    MonitoringTable monitoring{meters};

    explicit PublishedMeters(int count)
    {
        for (int a = 1; a <= count; ++a) {
            roster.add(a, QStringLiteral("zone %1").arg(a));
            roster.Responding.last() = true;
            meters.addMeter(a);
            monitoring.setExchangeState(a, QStringLiteral("OK"));
            monitoring.setCell(a, MonitoringTable::ColInp, QStringLiteral("3"));
            monitoring.setCell(a, MonitoringTable::ColUnit, QStringLiteral("0"));
            monitoring.setCell(a, MonitoringTable::ColNsv, QStringLiteral("2500"));
            monitoring.setCell(a, MonitoringTable::ColMvout, QStringLiteral("355"));
        }
    }
};
