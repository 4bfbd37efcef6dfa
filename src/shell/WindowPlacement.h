#pragma once
#include <QRect>
#include <QString>
#include <optional>

/// Where the main window opens: where the operator left it when that still fits the screen, else a
/// size that fits the screen's free area, centred in it. Knows nothing of widgets.
namespace WindowPlacement {

/// The window's place and size (its frame's top left, its inner size) and whether it was maximised.
struct Placement {
    QRect rect;
    bool maximized = false;
    bool operator==(const Placement&) const = default;
};

/// remembered when it fits inside available (its title bar reachable), otherwise preferred shrunk to
/// available and centred in it.
QRect Fit(const std::optional<QRect>& remembered, const QSize& preferred, const QRect& available);

inline constexpr const char* kMainWindowName = "MainWindow.CFG";
/// Five lines: left, top, width, height, "1" when maximised. Nothing when missing, short or
/// unusable (a size below 100 × 100).
std::optional<Placement> Load(const QString& cfgDir);
bool Save(const QString& cfgDir, const Placement& placement);

} // namespace WindowPlacement
