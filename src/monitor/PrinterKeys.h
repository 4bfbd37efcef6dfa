#pragma once
#include "link/WriteHandOff.h"

#include <QString>

/// The meter's chart printer keys and print speed as one-register writes. Knows no widget.
namespace PrinterKeys {

enum Key { Print, Text, List, Feed, Zoom };
inline constexpr int kFirstKeyRegister = 501;
inline constexpr int kSpeedRegister = 506;
inline constexpr int kMinSpeed = 24;
inline constexpr int kMaxSpeed = 900;

/// 501 + key.
inline int keyRegister(int key)
{
    return kFirstKeyRegister + key;
}
/// Print and Feed always write 1; Text, List and Zoom toggle the register value the meter holds now
/// (0 when it is above 0, else 1; a value never read counts 0).
int keyValue(int key, int current);
/// Text, List and Zoom: their value depends on what the meter holds now.
inline bool togglesMetersState(int key)
{
    return key == Text || key == List || key == Zoom;
}
/// The speed an entry asks for: its number limited to 24..900, halves to the even neighbour.
int speedValue(const QString& text);
/// The entry as it stands after confirmation: "24" below the range, "900" above, else unchanged.
QString limitedSpeedText(const QString& text);

/// How the main view's print speed entry ended.
enum class SpeedEntryEnd { Enter, Left, Escape };
/// Whether the ended entry sends its speed: never after Escape or with the box emptied; on leaving
/// the box only when the text differs from the speed shown when the entry began; on Enter always.
bool speedEntrySends(SpeedEntryEnd end, const QString& shown, const QString& entered);

/// A key of the selected meter (code 120) or of the given meter (code 220 when meter > 0).
PlacedWrite keyWrite(int key, int current, int meter = 0);
/// A print speed for the selected meter (code 120) or the given meter (code 220 when meter > 0).
PlacedWrite speedWrite(const QString& text, int meter = 0);

} // namespace PrinterKeys
