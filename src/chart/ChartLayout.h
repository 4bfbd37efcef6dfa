#pragma once
#include "ChartModel.h"
#include "ChartTicks.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

/// Where everything of a chart goes at one size: title, plot, legend, axis maps and the X labels that
/// fit. Worked out from the model alone, so the screen, a printout and a bitmap place things alike.
struct ChartLayout {
    /// font: the text of the chart is sized from its point size at dpi dots per inch, in pixels, so
    /// that a printout scaled from the screen's size matches the screen. reservedBottom: pixels kept
    /// free below everything (for a scroll bar).
    static ChartLayout compute(const ChartModel& model, QSizeF size, const QFont& font, double dpi,
                               double reservedBottom);

    QRectF titleRect;
    QRectF front;  ///< plot front face
    QPointF depth; ///< offset of the back wall from the front face
    QRectF legend;
    bool secondaryShown = false;
    ChartView view{};
    AxisMap xMap, yMap, zMap;
    double labelExtent = 0;
    int labelStride = 1;
    /// The most clock ticks an axis of seconds takes: as many as its labels fit side by side.
    int timeTicks = 1;
    int firstLabel = 0, lastLabel = -1;
    int visibleSeries = 0;
    QFont font, titleFont, axisTitleFont;
};

/// A tick label's text: the value with its decimals, or in exponent form when that would be wider
/// than kMaxFixedLabel characters.
inline constexpr int kMaxFixedLabel = 12;
QString chartNumber(double value, int decimals);
