#pragma once
#include "viewer/ChartPlan.h"
#include "viewer/SelectedRange.h"
#include "viewer/ViewerSettings.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

/// The viewer's one source of truth: the loaded file and its selection (with the label format), the
/// five settings files and what the chart shows. Every change that a settings file keeps is written
/// here; the window applies shown() to the chart and never reads it back. Knows no widget.
class ViewerDocument {
public:
    /// What the chart shows besides the data.
    struct Shown {
        /// A fixed range, or nothing when the axis is scaled from the data.
        std::optional<ChartPlan::AxisRange> primary = ChartPlan::AxisRange{};
        std::optional<ChartPlan::AxisRange> secondary = ChartPlan::AxisRange{};
        QString title;
        std::array<QColor, ChartPlan::kSeriesCount> colors = ChartPlan::kSeriesColors;
        int primaryDecimals = 1;
        int xLabelAngle = 0;
        int lineWidth = 1;
        bool threeD = true, cluster = true, zoom = false, scrollBar = false;
        bool operator==(const Shown&) const = default;
    };

    /// cfgFile gives the path of a settings file from its name; without it nothing is read or written.
    explicit ViewerDocument(std::function<QString(const QString& name)> cfgFile = {});

    /// The time window and its samples; it holds the loaded SampleStore and the label format.
    SelectedRange range;

    const SampleStore& store() const { return *range.store(); }
    /// A file has been loaded (even one without an acceptable line).
    bool hasFile() const { return !store().FilePath.isEmpty(); }
    /// The loaded file has at least one sample.
    bool hasSamples() const { return !store().FirstTime().isEmpty(); }

    /// The settings files' records as last read or written.
    const HsmSettings& hsm() const { return m_hsm; }
    const DisplayEnableTable& displayEnable() const { return m_displayEnable; }
    /// The colours the Line Color dialog last gave, or those shown at start-up.
    const SeriesColorTable& seriesColors() const { return m_seriesColors; }
    int yDecimals() const { return m_yDecimals; }
    int xLabelAngle() const { return m_xLabelAngle; }
    const Shown& shown() const { return m_shown; }
    bool isSeriesShown(int series) const { return m_displayEnable.isSeriesShown(series); }

    /// Reads the five files at start-up: the scales and the title of HSM.CFG apply at once, as they are.
    void loadSettings();
    /// A new file loaded: its whole range with date and time labels.
    void selectAll(std::shared_ptr<const SampleStore> store) { range.selectAll(std::move(store)); }
    /// Before each drawing of the selection: the scales of HSM.CFG, or every axis scaled from the
    /// data when its first cell is empty (the title then stays as shown).
    void rescale();

    // Each returns false when its settings file could not be written; the change holds anyway.
    bool setDisplayEnable(const DisplayEnableTable& table);
    /// A colour left invalid keeps the series' colour shown.
    bool setSeriesColors(const SeriesColorTable& table);
    bool setTitle(const QString& title);
    /// Min and max of Y1 and Y2 as typed, applied at once without widening equal values.
    bool setTypedScales(const QStringList& cells);
    bool setYDecimals(int decimals);
    bool setXLabelAngle(int degrees);
    /// Top, bottom, left, right in millimetres; the whole table is written, scales and title too.
    bool setMargins(const std::array<QString, 4>& margins);

    /// The chart's look that no file keeps.
    void setLineWidth(int width) { m_shown.lineWidth = width; }
    void set3D(bool on) { m_shown.threeD = on; }
    void setCluster(bool on) { m_shown.cluster = on; }
    void setZoom(bool on) { m_shown.zoom = on; }
    void setScrollBar(bool on) { m_shown.scrollBar = on; }

    /// Number of points the chart shows: the selection's, or the empty chart's.
    qsizetype pointCount() const { return hasFile() ? range.Count() : ChartPlan::kEmptyPoints; }
    /// The X label of a point shown; empty outside the selection and on the empty chart.
    QString pointLabel(qint64 point) const;

    QString cfgFile(const char* name) const;

private:
    std::function<QString(const QString&)> m_cfgFile;
    HsmSettings m_hsm;
    DisplayEnableTable m_displayEnable;
    SeriesColorTable m_seriesColors;
    int m_yDecimals = 1;
    int m_xLabelAngle = 0;
    Shown m_shown;
};
