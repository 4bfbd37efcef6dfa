#pragma once
#include <QList>
#include <QString>
#include <optional>

/// Whether the values a window is about to write can go to the meter as they are: every register
/// value must read back as the same number, and a field with limits of its own must keep to them.
/// Every window that writes asks it before it hands the write over. Knows no widget.
namespace WriteCheck {

/// One stretch a field may take, in the units the operator types.
struct Range {
    double low = 0;
    double high = 0;
};

/// One value about to be written.
struct Value {
    QString field; ///< the name the operator knows it by ("SV2", "1.P")
    qint64 registerValue = 0;
    int decimals = 0;    ///< register value = typed number × 10^decimals
    QList<Range> limits; ///< the field's own ranges, any one will do; empty: none
};

/// The stretches of register values the field may take: its own limits, cut to what the register
/// gives back as itself; empty when none is left.
QList<std::pair<qint64, qint64>> allowedRegisterValues(const Value& value);
/// Why the write cannot go: the first value outside what it may take, with its field and the allowed
/// range ("SV2: 7000.0 cannot be written.", "Allowed: -409.6 ~ 6143.9" on a second line). None when
/// every value can go.
std::optional<QString> refusal(const QList<Value>& values);

} // namespace WriteCheck
