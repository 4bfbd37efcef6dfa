#pragma once
#include "ChartLayout.h"

#include <QFont>
#include <QImage>
#include <optional>

class QPainter;
class QPrinter;

/// Draws a chart model: the one painting of the chart, shared by the widget, printing and the bitmap
/// export. Needs no widget; text is sized from font and dpi as ChartLayout describes.
class ChartRenderer {
public:
    explicit ChartRenderer(const ChartModel& model, const QFont& font = QFont(), double dpi = 96,
                           double reservedBottom = 0);

    ChartLayout layout(QSizeF size) const;
    /// The whole chart as it looks at size, cursors optional.
    void render(QPainter& p, QSizeF size, bool withCursors = true) const;
    /// The same with a layout already worked out for size.
    void render(QPainter& p, const ChartLayout& l, QSizeF size, bool withCursors) const;
    /// render() without cursors onto image, which is sized for size at its device pixel ratio; long
    /// series are drawn in vertical strips on threads of their own. The same pixels as render().
    /// Returns the number of strips.
    int renderImage(QImage& image, const ChartLayout& l, QSizeF size) const;
    void paintCursors(QPainter& p, const ChartLayout& l) const;

    /// The picture at size, cursors included.
    QImage picture(QSize size) const;
    /// The chart as drawn at shown, scaled into the page within the margins (inches); false when the
    /// printer does not start or the margins leave no room.
    bool print(QPrinter& printer, QSizeF shown, double top, double bottom, double left, double right) const;

private:
    /// Everything under the series: background, title, axes.
    void paintBackdrop(QPainter& p, const ChartLayout& l, QSizeF size) const;
    void paintAxes(QPainter& p, const ChartLayout& l) const;
    /// strip: the painter's clip is one strip of a whole drawing, so each series is reduced as a
    /// whole; otherwise a clip is a repaint of the end of grown data.
    void paintData(QPainter& p, const ChartLayout& l, bool strip = false) const;
    /// Pixel columns the series are reduced to.
    static int plotColumns(const ChartLayout& l);
    void paintLegend(QPainter& p, const ChartLayout& l) const;
    /// Series s reduced to the pixel columns of the view from the one before the column of X from.
    std::optional<DecimatedSeries> endOfSeries(int s, const ChartLayout& l, int columns, double from) const;

    const ChartModel& m_model;
    QFont m_font;
    double m_dpi;
    double m_reservedBottom;
};
