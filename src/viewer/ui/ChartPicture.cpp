#include "viewer/ui/ChartPicture.h"

#include "shared/chart/Chart.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

bool saveChartPicture(const Chart& chart, const QString& path, ExportNames::PictureFormat format, QString* error)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && format == ExportNames::PictureFormat::Svg) {
        const QSize size = chart.size().expandedTo(QSize(1, 1));
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart.title());
        QPainter p;
        ok = p.begin(&svg);
        if (ok) {
            chart.render(p, QSizeF(size), true);
            ok = p.end();
        }
    } else if (ok) {
        QImageWriter writer(&file, format == ExportNames::PictureFormat::Png ? "PNG" : "BMP");
        ok = writer.write(chart.picture());
        if (!ok && error)
            *error = writer.errorString();
    }
    ok = ok && file.commit();
    if (!ok && error && error->isEmpty())
        *error = file.errorString();
    return ok;
}
