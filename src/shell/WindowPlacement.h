#pragma once
#include <QRect>
#include <QString>
#include <QStringList>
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
QRect fit(const std::optional<QRect>& remembered, const QSize& preferred, const QRect& available);

inline constexpr const char* kMainWindowName = "MainWindow.CFG";
/// No screen reaches this far, in any direction: a remembered place beyond it is not one.
inline constexpr int kMaxExtent = 1'000'000;

/// The lines of MainWindow.CFG: left, top, width, height, "1" when maximised. Nothing when short or
/// unusable (a size below 100 × 100, or a corner or size beyond kMaxExtent).
std::optional<Placement> fromLines(const QStringList& lines);
/// fromLines of the file in cfgDir; nothing when it is missing or unreadable.
std::optional<Placement> load(const QString& cfgDir);
bool save(const QString& cfgDir, const Placement& placement);

} // namespace WindowPlacement
