/*
 * Completes export file names chosen by the user and picks a picture format from a name or a
 * save-dialog filter; the functions are independent and keep no state.
 */
#include "viewer/export/ExportNames.h"

namespace ExportNames {

QString textFile(const QString& name)
{
    return name.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".TXT");
}

QString workbookFile(const QString& name)
{
    // Only these two endings keep the name as it is: "data.xls" matches ".XLS" case-insensitively
    // and stays, while "data.csv" becomes "data.csv.xlsx".
    if (name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".xlsx");
}

QStringList pictureFilters()
{
    return {QStringLiteral("BMP FILES(*.BMP *.bmp)"), QStringLiteral("PNG FILES(*.PNG *.png)"),
            QStringLiteral("SVG FILES(*.SVG *.svg)")};
}

PictureFormat pictureFormat(const QString& name, const QString& chosenFilter)
{
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".bmp")))
        return PictureFormat::Bmp;
    if (lower.endsWith(QLatin1String(".png")))
        return PictureFormat::Png;
    if (lower.endsWith(QLatin1String(".svg")))
        return PictureFormat::Svg;
    // Reached only when the name has none of the three extensions; any other filter, including an
    // empty one, gives BMP, the first of pictureFilters().
    if (chosenFilter.startsWith(QLatin1String("PNG")))
        return PictureFormat::Png;
    if (chosenFilter.startsWith(QLatin1String("SVG")))
        return PictureFormat::Svg;
    return PictureFormat::Bmp;
}

} // namespace ExportNames
