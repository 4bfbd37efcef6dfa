/*
 * Builds one table from several files' samples in the constructor and afterwards only reads it.
 * m_keys holds each row's X and m_points holds, per row and file, the index of that file's point
 * or -1. appendLabel, columnName and value answer from these and the shared columns.
 */
#include "viewer/export/OverlaySamples.h"

#include <limits>

OverlaySamples::OverlaySamples(std::shared_ptr<const OverlayColumns> columns)
    : m_columns(std::move(columns))
    , m_files(int(m_columns->files().size()))
{
    // A merge of the files' points by X; equal X in several files share a row.
    const auto& files = m_columns->files();
    std::vector<std::size_t> next(files.size(), 0);
    std::size_t total = 0;
    for (const auto& f : files)
        total += f.x.size();
    m_keys.reserve(total);
    m_points.reserve(total * files.size());
    for (;;) {
        // Each round picks the smallest unused X: files with X {1,3} and {1,2} give keys 1, 2, 3
        // and points {0,0}, {-1,1}, {1,-1}.
        double key = std::numeric_limits<double>::infinity();
        bool any = false;
        for (std::size_t f = 0; f < files.size(); ++f)
            if (next[f] < files[f].x.size() && (!any || files[f].x[next[f]] < key)) {
                key = files[f].x[next[f]];
                any = true;
            }
        if (!any)
            break;
        m_keys.push_back(key);
        for (std::size_t f = 0; f < files.size(); ++f) {
            // At most one point per file is taken per row, so a file with two equal X values
            // yields two rows.
            if (next[f] < files[f].x.size() && files[f].x[next[f]] == key)
                m_points.push_back(std::int32_t(next[f]++));
            else
                m_points.push_back(-1);
        }
    }
}

void OverlaySamples::appendLabel(qsizetype i, QByteArray& out) const
{
    out += m_columns->xText(m_keys[std::size_t(i)]).toLatin1();
}

QByteArray OverlaySamples::columnName(int column, bool brief) const
{
    static const char* const names[] = {"PV", "SV", "MV"};
    // Columns come in threes per file: column 4 is file 1's SV, "SV2" when brief.
    const int file = column / 3;
    QByteArray name = names[column % 3];
    if (brief)
        return name + QByteArray::number(file + 1);
    return name + ' ' + m_columns->files()[std::size_t(file)].caption.toUtf8();
}

std::optional<double> OverlaySamples::value(qsizetype i, int column) const
{
    const int file = column / 3;
    const std::int32_t point = m_points[std::size_t(i) * std::size_t(m_files) + std::size_t(file)];
    if (point < 0)
        return std::nullopt;
    return m_columns->files()[std::size_t(file)].values[column % 3][point];
}
