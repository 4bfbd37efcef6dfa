#pragma once
#include <QList>
#include <QString>
#include <optional>

/// The sensor and signal types a meter's input can take: the reference sheet and the ranges a
/// picked type fills in. Pure data.
namespace InputTypes {

struct SheetRow {
    QString no, type, range;
};
/// The 18 rows of the "INP Sheet".
const QList<SheetRow>& sheet();

/// The five texts a picked type and unit write into the input group's fields.
struct RangeTexts {
    QString frH, frL, slH, slL, dpp;
    bool operator==(const RangeTexts&) const = default;
};
/// The range of a type in the unit ("℃"; any other text counts as "℉"); none for an unknown code.
std::optional<RangeTexts> rangeOf(int inp, const QString& unit);

/// Analog inputs (codes from 30 on) have their own scale and decimal point.
inline bool isAnalog(int inp)
{
    return inp >= 30;
}

} // namespace InputTypes
