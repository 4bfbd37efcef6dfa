#pragma once
#include "viewer/SelectedRange.h"

#include <QByteArray>
#include <QString>
#include <functional>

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
};

/// The selected range of the viewer as it was when the export began: a load or range change that
/// comes meanwhile does not reach it.
class RangeSamples final : public ExportSamples {
public:
    explicit RangeSamples(SelectedRange range) : m_range(std::move(range)) {}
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
