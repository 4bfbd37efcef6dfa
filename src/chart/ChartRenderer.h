#pragma once
#include "ChartLayout.h"

#include <QFont>
#include <QImage>

class QPainter;
class QPrinter;

/// Draws a chart model: the one painting of the chart, shared by the widget, printing and the bitmap
/// export. Needs no widget; text is sized from font and dpi as ChartLayout describes.
class ChartRenderer {
public:
    explicit ChartRenderer(const ChartModel& model, QFont font = QFont(), double dpi = 96, double reservedBottom = 0);

    ChartLayout layout(QSizeF size) const;
    /// The whole chart as it looks at size, cursors optional.
    void render(QPainter& p, QSizeF size, bool withCursors = true) const;
    /// The same with a layout already worked out for size.
    void render(QPainter& p, const ChartLayout& l, QSizeF size, bool withCursors) const;
    void paintCursors(QPainter& p, const ChartLayout& l) const;

    /// The picture at size, cursors included.
    QImage picture(QSize size) const;
    /// The chart as drawn at shown, scaled into the page within the margins (inches); false when the
    /// printer does not start or the margins leave no room.
    bool print(QPrinter& printer, QSizeF shown, double top, double bottom, double left, double right) const;

private:
    void paintAxes(QPainter& p, const ChartLayout& l) const;
    void paintData(QPainter& p, const ChartLayout& l) const;
    void paintLegend(QPainter& p, const ChartLayout& l) const;

    const ChartModel& m_model;
    QFont m_font;
    double m_dpi;
    double m_reservedBottom;
};
