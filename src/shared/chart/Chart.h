#pragma once
#include "ChartMath.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QScrollBar;

enum class ChartAxisId { X, Primary, Secondary };
enum class ChartCursorId { Vertical, Horizontal };

/// The data of one chart: values per series and point; X positions and X labels per point, shared by
/// all series. Labels may be empty, then the X axis shows numbers.
struct ChartData {
    std::vector<std::vector<double>> values; ///< [series][point]
    std::vector<double> x;                   ///< [point]
    QStringList labels;                      ///< [point] or empty
    /// Labels worked out on demand instead of held, for long data: label of a point from 0 to the
    /// point count; when set, labels is not read. Only the labels in sight are asked for.
    std::function<QString(int)> labelOf;

    bool hasLabels() const { return labelOf ? !x.empty() : !labels.isEmpty(); }
    QString label(int point) const
    {
        if (labelOf)
            return point >= 0 && point < int(x.size()) ? labelOf(point) : QString();
        return labels.value(point);
    }
};

/// A line chart with up to two Y axes, drawn flat or as ribbons in an oblique 3D box; knows nothing of
/// meters, files or the windows that hold it.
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
    int seriesCount() const { return int(m_data.values.size()); }
    int pointCount() const { return int(m_data.x.size()); }
    double value(int series, int point) const;
    QString xLabel(int point) const { return m_data.label(point); }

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
    int xLabelAngle() const { return m_xLabelAngle; }

    // Chart settings; each takes effect at once.
    void setBackgroundColor(QColor color);
    QColor backgroundColor() const { return m_background; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void set3D(bool on);
    bool is3D() const { return m_3d; }
    void setCluster(bool on);
    bool isCluster() const { return m_cluster; }
    void setScrollBarVisible(bool on);
    bool isScrollBarVisible() const { return m_scrollBarOn; }
    void setZoomEnabled(bool on);
    bool isZoomEnabled() const { return m_zoomOn; }
    bool isZoomed() const { return !m_zoomStack.empty(); }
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
    struct Series {
        QString legend;
        QColor color;
        bool visible = true;
        int width = 1;
        bool secondary = false;
    };
    struct Axis {
        bool automatic = true;
        double min = 0, max = 1;
        int decimals = 0;
        QString title;
    };
    struct View {
        double x0, x1, y0, y1, z0, z1; ///< X, primary and secondary windows
    };
    struct Layout;
    struct DecimationCache {
        double from = 0, to = 0;
        int columns = -1;
        DecimatedSeries series;
    };

    Series& series(int index);
    const Series* seriesAt(int index) const;
    Axis& axis(ChartAxisId id) { return m_axes[int(id)]; }
    const Axis& axis(ChartAxisId id) const { return m_axes[int(id)]; }
    std::pair<double, double> fullRange(ChartAxisId id) const;
    View currentView() const;
    Layout layoutFor(QSizeF size) const;
    void dataChanged();
    void invalidate();
    void updateScrollBar();
    void paintData(QPainter& p, const Layout& l) const;
    void paintAxes(QPainter& p, const Layout& l) const;
    void paintLegend(QPainter& p, const Layout& l) const;
    void paintCursors(QPainter& p, const Layout& l) const;
    const DecimatedSeries& decimated(int series, double from, double to, int columns) const;
    void onScroll(int value);

    ChartData m_data;
    bool m_xSorted = true;
    std::vector<Series> m_series;
    Axis m_axes[3];
    int m_xLabelAngle = 0;
    QColor m_background;
    QString m_title;
    bool m_3d = false;
    bool m_cluster = false;
    bool m_scrollBarOn = false;
    bool m_zoomOn = false;
    bool m_inBatch = false;
    std::vector<View> m_zoomStack;
    std::optional<View> m_view;
    struct Cursor {
        double value = 0;
        QColor color = Qt::red;
        Qt::PenStyle style = Qt::DashLine;
        bool visible = false;
    } m_cursors[2];
    QScrollBar* m_scrollBar = nullptr;
    mutable QImage m_dataLayer;
    mutable bool m_layerValid = false;
    mutable std::vector<DecimationCache> m_decimation;
    mutable std::vector<std::optional<M4Pyramid>> m_pyramids; ///< per series; empty = to be built
    mutable std::optional<std::pair<double, double>> m_dataRange[3];
    QPoint m_bandStart;
    QPoint m_bandEnd;
    bool m_banding = false;
};
