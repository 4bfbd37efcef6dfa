/*
 * Builds one-register writes for the printer keys and the print speed, and holds the speed entry's
 * limiting and send rules. keyWrite and speedWrite both end in oneRegister. oneRegister picks the
 * selected-meter or other-meter request code by whether a meter number above 0 is given.
 */
#include "monitor/PrinterKeys.h"

#include "protocol/RequestCode.h"
#include "shared/NumberText.h"

namespace PrinterKeys {
namespace {

PlacedWrite oneRegister(int reg, int value, int meter)
{
    PlacedWrite w;
    // A meter of 0 or below means the selected meter.
    w.code = meter > 0 ? RequestCode::kWriteOtherMeter : RequestCode::kWritePrinterKey;
    w.addresses = {reg};
    w.values = {value};
    w.meter = meter;
    return w;
}

} // namespace

int keyValue(int key, int current)
{
    if (key == Print || key == Feed)
        return 1;
    // Toggle: a held 3 writes 0, and a held 0 or a negative value writes 1.
    return current > 0 ? 0 : 1;
}

int speedValue(const QString& text)
{
    const double v = NumberText::leadingNumber(text);
    // Out-of-range entries are clamped: 10 writes 24 and 1200 writes 900. Inside the range, 100.5
    // rounds to 100 and 101.5 rounds to 102.
    if (v < kMinSpeed)
        return kMinSpeed;
    if (v > kMaxSpeed)
        return kMaxSpeed;
    return NumberText::roundHalfEven(v);
}

QString limitedSpeedText(const QString& text)
{
    const double v = NumberText::leadingNumber(text);
    if (v < kMinSpeed)
        return QString::number(kMinSpeed);
    if (v > kMaxSpeed)
        return QString::number(kMaxSpeed);
    // Inside the range the entry is returned as typed, not as the rounded number speedValue sends.
    return text;
}

bool speedEntrySends(SpeedEntryEnd end, const QString& shown, const QString& entered)
{
    if (end == SpeedEntryEnd::Escape || entered.trimmed().isEmpty())
        return false;
    // Leaving the box sends only after an edit; Enter sends even an unchanged speed.
    return end == SpeedEntryEnd::Enter || entered != shown;
}

PlacedWrite keyWrite(int key, int current, int meter)
{
    return oneRegister(keyRegister(key), keyValue(key, current), meter);
}

PlacedWrite speedWrite(const QString& text, int meter)
{
    return oneRegister(kSpeedRegister, speedValue(text), meter);
}

} // namespace PrinterKeys
