#pragma once
#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <vector>

/// The viewer's five settings files in the CFG folder and the records they hold. Reading never
/// fails loudly: a missing, short or foreign file gives nothing (or the default), and the caller
/// applies its fallback. Knows nothing of the chart or the dialogs.

inline constexpr const char* kHsmFile = "HSM.CFG";
inline constexpr const char* kDisplayEnableFile = "GDisp.CFG";
inline constexpr const char* kSeriesColorFile = "GColor.CFG";
inline constexpr const char* kYDecimalsFile = "YDP.CFG";
inline constexpr const char* kXLabelAngleFile = "XAngle.CFG";

/// Scales, title and print margins: nine text cells, numbers read with the viewer's number rule.
/// An empty ScaleY1Min lets the chart scale its axes to the data.
struct HsmSettings {
    QString ScaleY1Min, ScaleY1Max;
    QString ScaleY2Min, ScaleY2Max;
    QString Header;
    QString MarginTop, MarginBottom, MarginLeft, MarginRight; ///< millimetres

    static constexpr int kCells = 9;
    /// Cells numbered 1..9 in file order; other numbers read empty and write nothing.
    QString cell(int number) const;
    void setCell(int number, const QString& text);

    bool operator==(const HsmSettings&) const = default;
};

/// The table saved whole as HSM.CFG (two header rows of captions, one row of nine cells).
std::optional<HsmSettings> loadHsmSettings(const QString& path);
bool saveHsmSettings(const QString& path, const HsmSettings& settings);

/// Which series are shown: one row per group of three series, cells "1" (on) or "0" (off) for
/// the row's switch and its PV, SV and MV. Built in: one row, everything on.
struct DisplayEnableTable {
    std::vector<std::array<QString, 4>> rows{
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}};

    /// Shown exactly when the row's switch and the series' cell both hold a number above 0;
    /// a series beyond the table is shown.
    bool isSeriesShown(int series) const;

    bool operator==(const DisplayEnableTable&) const = default;
};

std::optional<DisplayEnableTable> loadDisplayEnable(const QString& path);
bool saveDisplayEnable(const QString& path, const DisplayEnableTable& table);

/// Line colours of series 0, 1, 2 (the background colours of the "PV", "SV", "MV" cells). A cell
/// without a colour is an invalid QColor: that series keeps the chart's own colour.
struct SeriesColorTable {
    std::array<QColor, 3> colors;

    bool operator==(const SeriesColorTable&) const = default;
};

std::optional<SeriesColorTable> loadSeriesColors(const QString& path);
bool saveSeriesColors(const QString& path, const SeriesColorTable& table);

/// Decimals of the PV/SV axis: the first line's number, rounded half to even; 1 when unreadable.
/// Kept as read, so values outside 0..4 survive a dialog that offers only 0..3.
int loadYDecimals(const QString& path);
/// Writes " n " and CR LF. False when the file could not be written.
bool saveYDecimals(const QString& path, int decimals);

/// Rotation of the X labels in degrees: the first line's number, rounded half to even; 0 when unreadable.
int loadXLabelAngle(const QString& path);
/// Writes the angle as plain decimal text and CR LF.
bool saveXLabelAngle(const QString& path, int degrees);
