#pragma once
#include "ChartColumns.h"

#include <QColor>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

enum class ChartAxisId { X, Primary, Secondary };
enum class ChartCursorId { Vertical, Horizontal };

struct ChartSeriesStyle {
    QString legend;
    QColor color;
    bool visible = true;
    int width = 1;
    bool secondary = false;
};

struct ChartAxis {
    bool automatic = true;
    double min = 0, max = 1;
    int decimals = 0;
    QString title;
};

/// The windows of the three axes that the plot shows.
struct ChartView {
    double x0, x1, y0, y1, z0, z1; ///< X, primary and secondary
};

struct ChartCursor {
    double value = 0;
    QColor color = Qt::red;
    Qt::PenStyle style = Qt::DashLine;
    bool visible = false;
};

/// Everything a chart shows, apart from any widget: the data, the settings of series, axes and cursors,
/// the ranges scaled from the data and the zoomed view with its steps back. The renderer draws it; the
/// widget edits it.
class ChartModel {
public:
    ChartModel();

    ChartColumns& columns() { return m_columns; }
    const ChartColumns& columns() const { return m_columns; }
    /// After the data changed: ranges are scaled again and the zoom is undone.
    void dataChanged();

    /// The settings of a series; series settings are created with defaults on first use and stay when
    /// new data are set.
    ChartSeriesStyle& series(int index);
    int styledSeriesCount() const { return int(m_series.size()); }
    QString seriesLegend(int series) const;
    QColor seriesColor(int series) const;
    bool isSeriesVisible(int series) const;
    int seriesLineWidth(int series) const;
    bool isSeriesOnSecondary(int series) const;
    /// After visibility or axis of a series changed.
    void seriesPlacementChanged();

    ChartAxis& axis(ChartAxisId id) { return m_axes[int(id)]; }
    const ChartAxis& axis(ChartAxisId id) const { return m_axes[int(id)]; }
    /// The range in effect: as set, or scaled from the data when automatic.
    std::pair<double, double> fullRange(ChartAxisId id) const;

    ChartCursor& cursor(ChartCursorId id) { return m_cursors[int(id)]; }
    const ChartCursor& cursor(ChartCursorId id) const { return m_cursors[int(id)]; }

    // The view: the full ranges unless zoomed.
    ChartView currentView() const;
    const std::optional<ChartView>& zoomedView() const { return m_view; }
    bool isZoomed() const { return !m_zoomSteps.empty(); }
    void zoomTo(const ChartView& view); ///< records a step back
    void zoomBack();
    void resetZoom();
    /// Moves the zoomed X window to start at start, keeping its width; false when nothing moved.
    bool scrollXTo(double start);

    QColor background;
    QString title;
    bool threeD = false;
    bool cluster = false;
    int xLabelAngle = 0;

private:
    ChartColumns m_columns;
    std::vector<ChartSeriesStyle> m_series;
    ChartAxis m_axes[3];
    ChartCursor m_cursors[2];
    std::vector<ChartView> m_zoomSteps;
    std::optional<ChartView> m_view;
    mutable std::optional<std::pair<double, double>> m_dataRange[3];
};
