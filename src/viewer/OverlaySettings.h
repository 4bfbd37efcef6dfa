#pragma once
#include "viewer/ViewerTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

/// The settings of several files on one chart, kept in their own file beside the other five, so
/// that settings folders written before it existed still load as they are: the X layout, the colour
/// of each place in the list of files and the files last shown, in their order. Knows no window.
inline constexpr const char* kOverlayFile = "GOverlay.CFG";
inline constexpr int kMaxFiles = 8;

struct OverlaySettings {
    XLayout layout = XLayout::ByTime;
    std::array<QColor, kMaxFiles> colors{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                                         QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                         QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
    QStringList files; ///< the paths last shown together, in their order

    bool operator==(const OverlaySettings&) const = default;
};

/// "Key=value" lines: Layout=Time|TimeOfDay, Color1..Color8=#rrggbb, File1..File8=path. A missing
/// file or key keeps the default; an unreadable colour too.
OverlaySettings loadOverlaySettings(const QString& path);
bool saveOverlaySettings(const QString& path, const OverlaySettings& settings);
