#pragma once
#include "viewer/SelectedRange.h"

#include <QByteArray>
#include <algorithm>
#include <QString>
#include <functional>
#include <optional>

/// The samples a data export writes, in order: the label and PV, SV, MV of each. Knows nothing of
/// files or where the samples come from.
class ExportSamples {
public:
    virtual ~ExportSamples() = default;
    virtual qsizetype count() const = 0;
    /// The label's single-byte text appended to out.
    virtual void appendLabel(qsizetype i, QByteArray& out) const = 0;
    virtual double pv(qsizetype i) const = 0;
    virtual double sv(qsizetype i) const = 0;
    virtual double mv(qsizetype i) const = 0;

    /// Several files: a column per file and series, rows on the union of their times. One file
    /// (the default) is PV, SV and MV as above.
    virtual int columnCount() const { return 3; }
    /// A column's heading; brief for the text file's fixed columns.
    virtual QByteArray columnName(int column, bool brief) const;
    /// Nothing where a file has no sample at the row's time (an empty cell).
    virtual std::optional<double> value(qsizetype i, int column) const
    {
        return column == 0 ? pv(i) : column == 1 ? sv(i) : mv(i);
    }
    virtual bool isSingleFile() const { return true; }
};

inline QByteArray ExportSamples::columnName(int column, bool) const
{
    static const char* const names[] = {"PV", "SV", "MV"};
    return names[std::clamp(column, 0, 2)];
}

/// The selected range of the viewer as it was when the export began: a load or range change that
/// comes meanwhile does not reach it.
class RangeSamples final : public ExportSamples {
public:
    explicit RangeSamples(SelectedRange range)
        : m_range(std::move(range))
    {
    }
    qsizetype count() const override { return m_range.Count(); }
    void appendLabel(qsizetype i, QByteArray& out) const override { m_range.appendXLabel(i, out); }
    double pv(qsizetype i) const override { return m_range.PV(i); }
    double sv(qsizetype i) const override { return m_range.SV(i); }
    double mv(qsizetype i) const override { return m_range.MV(i); }

private:
    const SelectedRange m_range;
};

/// Told how far an export is (samples written of total); returning false cancels it.
using ExportProgress = std::function<bool(qsizetype done, qsizetype total)>;

/// How an export ended; on Failed, error says why in one line.
struct ExportResult {
    enum Status { Done, Cancelled, Failed } status = Done;
    QString error;
    bool ok() const { return status == Done; }
    static ExportResult failed(QString why) { return {Failed, std::move(why)}; }
};

/// Samples between two progress reports: often enough for a responsive Cancel, rare enough to cost
/// nothing.
inline constexpr qsizetype kExportProgressStep = 8192;
