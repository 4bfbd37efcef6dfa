#pragma once
#include "viewer/ChartPlan.h"
#include "viewer/OverlaySettings.h"
#include "viewer/SelectedRange.h"
#include "viewer/ViewerSettings.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

/// The viewer's one source of truth: the loaded files (up to kMaxFiles; the first is `range`) and
/// their selections (with the label format), the settings files and what the chart shows. Every change that a settings file keeps is written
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

    /// The time window and its samples; it holds the loaded SampleStore and the label format. With
    /// several files, the first of them.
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
    /// A new file loaded: its whole range with date and time labels; any other file is let go.
    void selectAll(std::shared_ptr<const SampleStore> store);

    // Several files on one chart. File 0 is `range`; the others follow it in their order.
    /// Files loaded: 0 before the first load.
    int fileCount() const { return hasFile() ? 1 + int(m_added.size()) : 0; }
    bool isOverlay() const { return fileCount() > 1; }
    const SelectedRange& fileRange(int file) const;
    /// False for a file without a sample in the time window: it shows nothing.
    bool isFileInWindow(int file) const;
    /// Meter and date from VZ3's file naming, or the file's name.
    QString fileCaption(int file) const;
    QColor fileColor(int file) const;
    /// Adds a file after the others with the current labels and time window (as the first file when
    /// none is loaded); false when kMaxFiles are loaded already. Without save the files are not
    /// written to the settings yet: several added at once are written once, by saveOverlay().
    bool addFile(std::shared_ptr<const SampleStore> store, bool save = true);
    /// Writes the files, their layout and colours to the settings.
    bool saveOverlay();
    /// A file read again (Follow): its samples replaced, its time window and labels kept. Without
    /// applyWindow the window is only noted, for a caller that applies the range right after.
    /// grown: store begins with every sample of the file's current store (only lines were added).
    void replaceStore(int file, std::shared_ptr<const SampleStore> store, bool applyWindow = true, bool grown = false);
    /// Removes a file; removing the only one leaves none.
    void removeFile(int file);
    /// Moves a file to another place in the order (its colour is its place's).
    void moveFile(int from, int to);
    /// Paths in the order last shown together first, the rest as given.
    QStringList inRememberedOrder(QStringList paths) const;
    XLayout layout() const { return m_overlay.layout; }
    bool setLayout(XLayout layout);
    bool setFileColor(int file, const QColor& color);
    /// Every file labelled alike.
    void setLabelFormat(XLabelFormat format);
    /// The time window (range.RangeStart..RangeEnd) applied to every file: by the time of day, the
    /// window moves by whole days to each file's own first day. False when the first file has no
    /// sample there (its selection stays as it was).
    bool applyRange();
    /// Whole days from the first file's first day to this file's; 0 without times.
    qint64 dayOffset(int file) const;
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
    struct AddedFile {
        SelectedRange range;
        bool inWindow = true;
    };
    void applyRangeTo(AddedFile& file, qint64 days);

    std::function<QString(const QString&)> m_cfgFile;
    std::vector<AddedFile> m_added;
    bool m_rangeApplied = false; ///< a time window was set since the first file was loaded
    OverlaySettings m_overlay;
    HsmSettings m_hsm;
    DisplayEnableTable m_displayEnable;
    SeriesColorTable m_seriesColors;
    int m_yDecimals = 1;
    int m_xLabelAngle = 0;
    Shown m_shown;
};
