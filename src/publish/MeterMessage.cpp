/*
 * Builds the broker topics and the JSON text of one meter by hand into a byte array, using helpers
 * for escaped strings, keys and objects of named lamps. Every message of one round shares a single
 * time text made once. A meter that is not answering gets its object closed right after null sv,
 * pv and mv, so its retained message carries neither values nor lamps.
 */
#include "publish/MeterMessage.h"

#include "link/MeterRoster.h"
#include "meters/MeterData.h"
#include "monitor/MainViewReading.h"

namespace {

void appendString(QByteArray& out, const QString& text)
{
    // Escaping the UTF-8 bytes is enough: every byte of a multi-byte character is 0x80 or above.
    out += '"';
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[uchar(c) >> 4];
            out += hex[uchar(c) & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendKey(QByteArray& out, const char* key)
{
    // The comma depends only on the buffer size: a buffer holding just the opening brace takes
    // none, so the brace must be written before the first key.
    if (out.size() > 1)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void appendLamps(QByteArray& out, const char* key, std::initializer_list<std::pair<const char*, bool>> lamps)
{
    appendKey(out, key);
    out += '{';
    bool first = true;
    for (const auto& [name, lit] : lamps) {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
        out += lit ? "true" : "false";
    }
    out += '}';
}

} // namespace

namespace MeterMessage {

QString topic(const QString& prefix, int address)
{
    return prefix + QStringLiteral("/meter/") + QString::number(address);
}

QString statusTopic(const QString& prefix)
{
    return prefix + QStringLiteral("/status");
}

QString TimeText(const QDateTime& now)
{
    const int offset = now.offsetFromUtc();
    // offsetFromUtc is in seconds; for example -19800 s is 330 minutes, written as -05:30.
    const int minutes = std::abs(offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray json(const QDateTime& now, const MeterRoster& roster, const MeterData& meters, int row)
{
    return jsonAt(TimeText(now), roster, meters, row);
}

QByteArray jsonAt(const QString& time, const MeterRoster& roster, const MeterData& meters, int row)
{
    // Rows count from 1 and roster indices from 0, so row 1 is index 0.
    const int index = row - 1;
    const Meter& meter = meters.at(index);

    QByteArray out;
    out.reserve(512);
    out += '{';
    appendKey(out, "time");
    appendString(out, time);
    appendKey(out, "address");
    // QList::value gives 0 for an index past the end of the address list.
    out += QByteArray::number(roster.Addresses.value(index));
    appendKey(out, "description");
    appendString(out, roster.Descriptions.value(index));
    appendKey(out, "link");
    appendString(out, meter.link == LinkState::Ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    if (!isAnswering(meter)) {
        // Closes the object here, so no unit or lamps follow for a meter that is not answering.
        out += R"(,"sv":null,"pv":null,"mv":null})";
        return out;
    }
    const MainViewReading r = readMeterRow(meter.reading);
    // The value texts are valid JSON numbers and keep the meter's decimals (250.0, not 250).
    appendKey(out, "sv");
    out += r.svText.toLatin1();
    appendKey(out, "pv");
    out += r.pvText.toLatin1();
    appendKey(out, "mv");
    out += r.mvText.toLatin1();
    appendKey(out, "unit");
    appendString(out, r.unitText);
    // Lamps are written as objects of name to true or false, in the fixed order given here.
    appendLamps(out, "alarms", {{"AL1", r.al1}, {"AL2", r.al2}});
    appendLamps(out, "status", {{"SV2", r.sv2}, {"SV3", r.sv3}, {"AT", r.at}, {"OUT", r.out}});
    appendLamps(out, "errors",
                {{"PV BOUT", r.errors[0]},
                 {"RJC ERR", r.errors[1]},
                 {"PV POVR", r.errors[2]},
                 {"PV MOVR", r.errors[3]},
                 {"AT ERR", r.errors[4]}});
    out += '}';
    return out;
}

QList<BrokerMessage> forAllMeters(const QString& prefix, const QDateTime& now, const MeterRoster& roster,
                                  const MeterData& meters)
{
    QList<BrokerMessage> messages;
    const QString time = TimeText(now);
    // LastIndex is included, and Addresses[i] is indexed without a bounds check, so the roster
    // lists must hold at least LastIndex + 1 entries; jsonAt takes a row, hence i + 1.
    for (int i = 0; i <= roster.LastIndex(); ++i)
        if (roster.Responding.value(i))
            messages.append({topic(prefix, roster.Addresses[i]), jsonAt(time, roster, meters, i + 1)});
    return messages;
}

} // namespace MeterMessage
