#pragma once
#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "link/QtSerialPortAdapter.h"
#include "link/ui/CounterTable.h"
#include "shared/QtClock.h"

#include <QStringList>
#include <memory>

/// The poll engine with the real port adapter on a device path, in real time: for runs against the
/// simulator. Knows nothing of any window.
struct SimulatedLink {
    LinkContext ctx;
    QtClock clock;
    QtSerialPortAdapter port;
    std::unique_ptr<PollEngine> engine;
    /// Rows that held the other meter's values, found by watchCrossedRows().
    QStringList crossed;

    SimulatedLink(const QString& device, const QList<int>& meters, const QString& protocol = QStringLiteral("STD"));
    /// After every exchange, looks for the simulator's meters 1 and 2 (input types 3 and 7) in each
    /// other's row.
    void watchCrossedRows();
    int counter(int row, CounterTable::Counter c) const { return int(ctx.tables.meters.at(row - 1).counts[c - 1]); }
};
