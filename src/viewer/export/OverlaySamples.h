#pragma once
#include "viewer/OverlayColumns.h"
#include "viewer/export/ExportSamples.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Several files as one table: a row per time on the chart's X axis that any file has a sample at
/// (their union, in order), a column per file and series (PV1, SV1, MV1, PV2, …), empty where a
/// file has no sample at that time. A file with two samples at one time gives two rows. Samples
/// without a date and time are not on the axis and not in the table. Knows nothing of files.
class OverlaySamples final : public ExportSamples {
public:
    explicit OverlaySamples(std::shared_ptr<const OverlayColumns> columns);

    qsizetype count() const override { return qsizetype(m_keys.size()); }
    void appendLabel(qsizetype i, QByteArray& out) const override;
    double pv(qsizetype i) const override { return valueOr(i, 0); }
    double sv(qsizetype i) const override { return valueOr(i, 1); }
    double mv(qsizetype i) const override { return valueOr(i, 2); }
    int columnCount() const override { return 3 * m_files; }
    /// "PV1" brief; "PV Meter 01 2024-05-01" in full.
    QByteArray columnName(int column, bool brief) const override;
    std::optional<double> value(qsizetype i, int column) const override;
    bool isSingleFile() const override { return false; }

private:
    double valueOr(qsizetype i, int column) const { return value(i, column).value_or(NoValue); }

    std::shared_ptr<const OverlayColumns> m_columns;
    int m_files = 0;
    std::vector<double> m_keys;         ///< X of each row
    std::vector<std::int32_t> m_points; ///< [row * files + file]: the file's point, or -1
};
