/*
 * Turns window statistics into TAB-separated lines. row gathers a series' statistics and the times
 * of its extremes, line formats one row, and rowsOf and text build the clipboard table from a
 * document. Numbers go through ValueText with a '.' point and names through an escape of control
 * characters, so each line keeps its ten fields.
 */
#include "viewer/export/StatsText.h"

#include "viewer/ChartPlan.h"
#include "viewer/ViewerDocument.h"
#include "viewer/export/ValueText.h"

#include <QFileInfo>

namespace StatsText {
namespace {

QByteArray number(double v)
{
    char text[ValueText::kMaxLength];
    return QByteArray(text, ValueText::general(v, '.', text));
}

QByteArray printable(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Only C0 controls and DEL are escaped: a TAB in a name becomes \x09 and cannot add a
        // field.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toUtf8();
}

} // namespace

Row row(const QString& file, const SelectedRange& range, int series)
{
    Row r{file, series, WindowStats::compute(range, series), {}, {}};
    // Times are read only when there are samples; otherwise they stay empty, as line() writes
    // nothing after samples.
    if (r.stats.samples > 0) {
        r.minTime = range.store()->TimeText(r.stats.minIndex);
        r.maxTime = range.store()->TimeText(r.stats.maxIndex);
    }
    return r;
}

QByteArray line(const Row& row)
{
    QByteArray out = printable(row.file) + '\t' + ChartPlan::kLegends[row.series] + '\t'
        + QByteArray::number(row.stats.samples);
    const SeriesStats& s = row.stats;
    // Seven TABs give the seven empty fields after samples, keeping the line at ten fields.
    if (s.samples == 0)
        return out + QByteArray(7, '\t');
    for (const QByteArray& field : {number(s.min), printable(row.minTime), number(s.max), printable(row.maxTime),
                                    number(s.mean), number(s.first), number(s.last)})
        out += '\t' + field;
    return out;
}

QByteArray heading()
{
    return "file\tseries\tsamples\tmin\tmin time\tmax\tmax time\tmean\tfirst\tlast";
}

QList<Row> rowsOf(const ViewerDocument& document)
{
    QList<Row> rows;
    for (int f = 0; f < document.fileCount(); ++f) {
        const SelectedRange& range = document.fileRange(f);
        const QString name = QFileInfo(range.store()->FilePath).fileName();
        for (int series = 0; series < ChartPlan::kSeriesCount; ++series) {
            if (!document.isSeriesShown(series))
                continue;
            Row r = row(name, range, series);
            // A file outside the window still gets its rows, with cleared statistics, so the table
            // lists each file for every shown series.
            if (!document.isFileInWindow(f))
                r.stats = {};
            rows.append(r);
        }
    }
    return rows;
}

QByteArray text(const QList<Row>& rows)
{
    QByteArray out = heading() + '\n';
    for (const Row& r : rows)
        out += line(r) + '\n';
    return out;
}

} // namespace StatsText
