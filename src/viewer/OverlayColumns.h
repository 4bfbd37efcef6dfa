#pragma once
#include "chart/ChartReduction.h"
#include "shared/LargeArray.h"
#include "viewer/SampleStore.h"
#include "viewer/ViewerTypes.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

class ViewerDocument;

/// Several files laid on one X axis of seconds, as the chart draws them: per file the X of each
/// sample in its selection that has a date and time, with its PV, SV and MV (read in place from the
/// store, times included, when the selection is a run of timed samples, copied otherwise). By time,
/// X counts from the midnight before the earliest file; by the time of day, each file counts from
/// its own first midnight, so days lie over one another. Also the X axis' texts and what lies under the cursor.
/// A snapshot: later loads and ranges leave it as it is. Knows no widget.
class OverlayColumns {
public:
    /// The X of a file's points.
    struct PointX : SeriesX {
        std::size_t count = 0;
        std::size_t size() const { return count; }
        bool empty() const { return count == 0; }
    };
    struct File {
        std::shared_ptr<const SampleStore> store;
        QString caption;
        QColor color;
        PointX x;                     ///< ascending when the file is in time order
        const double* values[3] = {}; ///< PV, SV, MV; x.size() each
        UnfilledLargeVector<double> ownX;
        std::vector<double> own[3]; ///< X and values when they could not be lent
        bool sorted = true;         ///< x ascending
        qsizetype count() const { return qsizetype(x.size()); }
    };

    static std::shared_ptr<const OverlayColumns> build(const ViewerDocument& document);

    const std::vector<File>& files() const { return m_files; }
    XLayout layout() const { return m_layout; }
    /// Seconds (since 0001-01-01) of X 0 when laid by time.
    qint64 origin() const { return m_origin; }

    /// The axis text of an X in the label format: by time the date and time or the time; by the time
    /// of day "HH:MM:SS" (hours past 23 for a file that runs into the next day); elapsed from the
    /// earliest point shown in every layout.
    QString xText(double x) const;
    /// The point of a file nearest to x, or -1 when x lies outside the file's points.
    qsizetype pointAt(int file, double x) const;

private:
    std::vector<File> m_files;
    XLayout m_layout = XLayout::ByTime;
    XLabelFormat m_format = XLabelFormat::DateTime;
    qint64 m_origin = 0;
    double m_elapsedFrom = 0;
};
