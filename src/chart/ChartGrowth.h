#pragma once
#include "ChartData.h"
#include "ChartLayout.h"

#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

/// Which part of a drawn chart picture is out of date when the only change since is points added at
/// the end of lent data (a file followed as it grows). Everything else must look as drawn: the same
/// settings, axes, plot and labels; only the X axis may have stretched, by so little that nothing
/// drawn before has moved by more than kMaxShift pixels since the picture was last drawn whole.
/// Then the end of the plot from the last point drawn and the X labels are drawn again; anything
/// else asks for the whole picture. Knows no widget and no painter.
class ChartGrowth {
public:
    /// The most a point drawn earlier may be off its place before the picture is drawn whole again.
    static constexpr double kMaxShift = 0.25;

    /// The data's identity: the lent columns, or nothing for data of the chart's own.
    struct Columns {
        std::vector<const double*> values;
        const double* x = nullptr;
        std::size_t count = 0;
        bool operator==(const Columns&) const = default;
    };
    static std::optional<Columns> columnsOf(const ChartData& data);

    /// The picture was just drawn whole (region empty) or only in region.
    void drawn(const ChartModel& model, const ChartLayout& layout, QSize size, std::optional<Columns> columns,
               bool whole);
    void forget() { m_kept.reset(); }

    /// The parts to draw again on the picture kept (the end of the plot, the X labels), or nothing
    /// when it must be drawn whole.
    std::optional<std::vector<QRect>> staleParts(const ChartModel& model, const ChartLayout& layout, QSize size,
                                                 const std::optional<Columns>& columns) const;

private:
    struct SeriesLook {
        QString legend;
        QColor color;
        bool visible, secondary;
        int width;
        bool operator==(const SeriesLook&) const = default;
    };
    struct AxisLook {
        bool automatic;
        double min, max;
        int decimals;
        QString title;
        bool operator==(const AxisLook&) const = default;
    };
    struct Look {
        std::vector<SeriesLook> series;
        std::vector<AxisLook> axes;
        QColor background;
        QString title;
        bool threeD, cluster, zoomed;
        int angle;
        bool operator==(const Look&) const = default;
    };
    static Look lookOf(const ChartModel& model);
    /// Pixel positions of the X labels that the layout shows.
    static std::vector<double> labelPixels(const ChartModel& model, const ChartLayout& layout);

    struct Kept {
        Look look;
        QSize size;
        Columns columns;
        ChartLayout whole; ///< of the last whole drawing
        std::vector<double> wholeLabels;
    };
    std::optional<Kept> m_kept;
};
