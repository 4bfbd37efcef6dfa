/*
 * Wires the real serial adapter and a real-time clock to a poll engine over a roster of the given
 * meter addresses, for runs against the simulator.
 */
#include "SimulatedLink.h"

SimulatedLink::SimulatedLink(const QString& device, const QList<int>& meters, const QString& protocol)
{
    ctx.settings.Port = device;
    ctx.settings.Protocol = protocol;
    MeterRoster roster;
    for (int a : meters)
        roster.add(a, QString());
    ctx.tables.setRoster(roster);
    // Built last, as it is handed the context, port and clock already set up.
    engine = std::make_unique<PollEngine>(ctx, port, clock);
}

void SimulatedLink::watchCrossedRows()
{
    QObject::connect(engine.get(), &PollEngine::countersChanged, engine.get(), [this] {
        // Recorded on every counter change, so one crossing that lasts can be listed many times.
        for (int row : {1, 2}) {
            const QString inp = ctx.tables.monitoring.cell(row, MonitoringTable::ColInp);
            if (inp == (row == 1 ? u"7" : u"3"))
                crossed << QStringLiteral("row %1 INP %2").arg(row).arg(inp);
        }
    });
}
