#include "viewer/export/StatsText.h"

#include "viewer/ChartPlan.h"
#include "viewer/export/ValueText.h"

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
    if (r.stats.samples > 0) {
        r.minTime = range.store()->TimeText(r.stats.minIndex);
        r.maxTime = range.store()->TimeText(r.stats.maxIndex);
    }
    return r;
}

QByteArray line(const Row& row)
{
    QByteArray out = printable(row.file) + '\t' + ChartPlan::kLegends[row.series] + '\t' + QByteArray::number(row.stats.samples);
    const SeriesStats& s = row.stats;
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

} // namespace StatsText
