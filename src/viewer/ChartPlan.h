#pragma once
#include "viewer/ViewerSettings.h"
#include "viewer/ViewerTypes.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

/// What the viewer's chart shows besides the data: series, titles, scales. Worked out here so the
/// window only hands the numbers to the chart. Knows no chart widget.
namespace ChartPlan {

inline constexpr int kSeriesCount = 3; ///< PV, SV, MV
inline constexpr int kEmptyPoints = 50;
inline constexpr int kSecondaryDecimals = 1;
inline constexpr const char* kLegends[kSeriesCount] = {"PV", "SV", "MV"};
inline constexpr const char* kPrimaryTitle = "PV / SV";
inline constexpr const char* kSecondaryTitle = "MV";
/// The lines' colours when GColor.CFG gives none.
inline const std::array<QColor, kSeriesCount> kSeriesColors{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                                            QColor(0x2c, 0xa0, 0x2c)};
/// The chart writes an axis with at most this many decimals.
inline constexpr int kMaxAxisDecimals = 10;
/// Series 2 (MV) is drawn against the secondary axis.
inline constexpr bool isOnSecondary(int series)
{
    return series == 2;
}

QString xAxisTitle(XLabelFormat format);

struct AxisRange {
    double min = 0, max = 100;
    bool operator==(const AxisRange&) const = default;
};

/// Minimum and maximum from two cells: equal values widen to min .. min + 1; min above max stays.
AxisRange rangeOfCells(const QString& min, const QString& max);
/// The numbers of two cells as they are, not widened (what the Y-axis scale dialog applies at once).
AxisRange typedRange(const QString& min, const QString& max);

struct Scales {
    bool automatic = false; ///< scale every axis to the data; the rest is not applied
    AxisRange primary, secondary;
    QString title;
    bool operator==(const Scales&) const = default;
};

/// At start-up: both axes 0..100 without HSM.CFG; with it, the cells (empty reads 0) and the title.
Scales startupScales(const std::optional<HsmSettings>& hsm);
/// At each rebuild: automatic when ScaleY1Min is empty, else the cells and the title.
Scales rebuildScales(const HsmSettings& hsm);

/// The cursor read-out: the point under an X value (nearest, halves away from zero), and a value
/// with the axis' decimals ("0" or "0.0…"), in exponent form when that is wider than
/// kMaxFixedReadout characters.
inline constexpr int kMaxFixedReadout = 12;
qint64 pointIndexAt(double xValue);
QString readoutNumber(double value, int decimals);

} // namespace ChartPlan
