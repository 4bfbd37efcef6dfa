#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class MeterData;
struct MeterRoster;

/// One message for the broker.
struct BrokerMessage {
    QString topic;
    QByteArray payload;
    bool operator==(const BrokerMessage&) const = default;
};

/// What is published for the meters: topics and the JSON text of one meter at one instant. Knows
/// nothing of brokers or timing.
namespace MeterMessage {

/// "<prefix>/meter/<address>".
QString topic(const QString& prefix, int address);
/// "<prefix>/status".
QString statusTopic(const QString& prefix);

/// ISO 8601 local time with its offset from UTC: 2024-05-01T13:05:09+02:00.
QString TimeText(const QDateTime& now);

/// The JSON text for the meter of row `row` (roster index row - 1). An answering meter carries SV, PV and MV as numbers with the meter's decimals, exactly as a data line written
/// now would, its unit and its lamps by name; a meter whose last exchange failed carries null values
/// and no lamps, so a retained message never shows stale values as current.
QByteArray json(const QDateTime& now, const MeterRoster& roster, const MeterData& meters, int row);

/// json with the time text already made (one per round of messages).
QByteArray jsonAt(const QString& time, const MeterRoster& roster, const MeterData& meters, int row);

/// One message per meter that answered the identify pass, in roster order.
QList<BrokerMessage> forAllMeters(const QString& prefix, const QDateTime& now, const MeterRoster& roster,
                                  const MeterData& meters);

} // namespace MeterMessage
