/*
 * Renders the chart into an in-memory buffer, as SVG through QSvgGenerator or as PNG or BMP
 * through QImageWriter, then hands the bytes to FileBeside to write and commit.
 */
#include "viewer/ui/ChartPicture.h"

#include "chart/Chart.h"

#include "viewer/export/FileBeside.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

bool saveChartPicture(const Chart& chart, const QString& path, ExportNames::PictureFormat format, QString* error)
{
    // A picture is a few megabytes at most: made in memory, then written like every export file.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool ok = true;
    if (format == ExportNames::PictureFormat::Svg) {
        // A chart with no width or height still gets a 1x1 drawing, so the size and view box are
        // never empty.
        const QSize size = chart.size().expandedTo(QSize(1, 1));
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart.title());
        QPainter p;
        ok = p.begin(&svg);
        if (ok) {
            chart.render(p, QSizeF(size), true);
            ok = p.end();
        }
    } else {
        QImageWriter writer(&bytes, format == ExportNames::PictureFormat::Png ? "PNG" : "BMP");
        ok = writer.write(chart.picture());
        if (!ok && error)
            *error = writer.errorString();
    }
    if (!ok)
        return false;
    FileBeside file(path);
    // Success needs FileBeside to be valid and both the write and the commit to succeed; otherwise
    // its error text is passed on.
    if (file.isValid() && file.write(bytes.data()) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}
