#pragma once
#include "ChartData.h"
#include "ChartGrowth.h"
#include "ChartLayout.h"
#include "ChartModel.h"

#include <QImage>
#include <QWidget>
#include <optional>

class ChartRenderer;
class QPrinter;
class QScrollBar;

/// A line chart with up to two Y axes, drawn flat or as ribbons in an oblique 3D box; knows nothing of
/// meters, files or the windows that hold it. The widget keeps a ChartModel, draws it with a
/// ChartRenderer and adds the mouse: zoom band, cursor notifications and the scroll bar.
class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Data: either whole, or point by point between beginData and endData; the chart redraws once.
    void setData(ChartData data);
    void beginData(int seriesCount, int pointCount);
    void setValue(int series, int point, double value);
    void setPoint(int point, double x, const QString& label);
    void endData();
    int seriesCount() const { return m_model.columns().seriesCount(); }
    int pointCount() const { return m_model.columns().pointCount(); }
    double value(int series, int point) const;
    QString columnLabel(int point) const { return m_model.columns().label(point); }

    // Series settings (index from 0); they stay when new data are set.
    void setSeriesLegend(int series, const QString& text);
    QString seriesLegend(int series) const;
    void setSeriesColor(int series, QColor color);
    QColor seriesColor(int series) const;
    void setSeriesVisible(int series, bool visible);
    bool isSeriesVisible(int series) const;
    void setSeriesLineWidth(int series, int width); ///< clamped to 1..3
    int seriesLineWidth(int series) const;
    void setSeriesOnSecondary(int series, bool secondary);
    bool isSeriesOnSecondary(int series) const;

    // Axis settings.
    void setAxisRange(ChartAxisId axis, double minimum, double maximum);
    void setAxisMinimum(ChartAxisId axis, double minimum);
    void setAxisMaximum(ChartAxisId axis, double maximum);
    void setAxisAuto(ChartAxisId axis); ///< range scaled from the data
    bool isAxisAuto(ChartAxisId axis) const;
    double axisMinimum(ChartAxisId axis) const; ///< in effect (scaled from the data when automatic)
    double axisMaximum(ChartAxisId axis) const;
    void setAxisDecimals(ChartAxisId axis, int decimals);
    int axisDecimals(ChartAxisId axis) const;
    void setAxisTitle(ChartAxisId axis, const QString& title);
    QString axisTitle(ChartAxisId axis) const;
    void setXLabelAngle(int degrees);
    int xLabelAngle() const { return m_model.xLabelAngle; }

    // Chart settings; each takes effect at once.
    void setBackgroundColor(QColor color);
    QColor backgroundColor() const { return m_model.background; }
    void setTitle(const QString& title);
    QString title() const { return m_model.title; }
    void set3D(bool on);
    bool is3D() const { return m_model.threeD; }
    void setCluster(bool on);
    bool isCluster() const { return m_model.cluster; }
    void setScrollBarVisible(bool on);
    bool isScrollBarVisible() const { return m_scrollBarOn; }
    void setZoomEnabled(bool on);
    bool isZoomEnabled() const { return m_zoomOn; }
    bool isZoomed() const { return m_model.isZoomed(); }
    void zoomBack();  ///< one step back
    void resetZoom(); ///< the whole range again
    /// Narrows the view to the X window [from, to] (as a rubber band would); records a step back.
    void zoomToX(double from, double to);

    // Cursor lines: vertical at an X value, horizontal at a primary-axis value; they move without
    // redrawing the data.
    void setCursorPosition(ChartCursorId cursor, double value);
    double cursorPosition(ChartCursorId cursor) const;
    void setCursorPen(ChartCursorId cursor, QColor color, Qt::PenStyle style);
    void setCursorVisible(ChartCursorId cursor, bool visible);
    bool isCursorVisible(ChartCursorId cursor) const;

    // Pixel conversion (widget pixels); values outside the plot continue the axis linearly.
    double xValueAt(QPointF pixel) const;
    double primaryValueAt(QPointF pixel) const;
    double secondaryValueAt(QPointF pixel) const;
    QPointF pixelAt(double x, double primaryValue) const;
    QRectF plotRect() const; ///< the front face of the plot, widget pixels

    /// Writes the current picture as a BMP file, replacing any file there.
    bool exportBitmap(const QString& path) const;
    /// The current picture at the widget's size.
    QImage picture() const;
    /// Prints the chart as shown, scaled into the page within the margins (inches).
    bool print(QPrinter& printer, double top, double bottom, double left, double right) const;
    /// print() on the system's default printer.
    bool printOnDefaultPrinter(double top, double bottom, double left, double right) const;
    /// Draws the whole chart (without widgets) as it would look at size into painter.
    void render(QPainter& painter, QSizeF size, bool withCursors = true) const;

    QSize sizeHint() const override { return {640, 400}; }
    /// What the chart shows, for drawing it elsewhere with a ChartRenderer.
    const ChartModel& model() const { return m_model; }

Q_SIGNALS:
    void mouseMoved(QPoint pixel);
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The renderer for this widget's font, resolution and scroll bar.
    ChartRenderer renderer() const;
    void invalidate();
    /// Asks for the paint of what changed since the last one: the parts of the picture a growth
    /// leaves out of date, else all of it.
    void showChanges();
    /// Marks the drawn layer and the layout out of date.
    void dropLayer();
    const ChartLayout& layout() const;
    void updateScrollBar();
    void onScroll(int value);

    ChartModel m_model;
    bool m_scrollBarOn = false;
    bool m_zoomOn = false;
    bool m_inBatch = false;
    QScrollBar* m_scrollBar = nullptr;
    QImage m_dataLayer; ///< everything but cursors and the zoom band
    bool m_layerValid = false;
    bool m_showQueued = false;
    ChartGrowth m_growth;                            ///< what the layer was drawn from
    std::optional<ChartGrowth::Columns> m_columnsId; ///< of the data set last
    mutable std::optional<ChartLayout> m_layout;     ///< of m_layoutSize; dropped with the layer
    mutable QSize m_layoutSize;
    QPoint m_bandStart;
    QPoint m_bandEnd;
    bool m_banding = false;
};
