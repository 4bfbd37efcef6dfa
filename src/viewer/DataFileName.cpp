/*
 * Reads the meter number and an optional day out of a data file's name, and builds the caption
 * shown for the file from them.
 */
#include "viewer/DataFileName.h"

#include <QFileInfo>
#include <QRegularExpression>

DataFileName DataFileName::parse(const QString& path)
{
    DataFileName name;
    name.baseName = QFileInfo(path).fileName();
    static const QRegularExpression rule(QStringLiteral("_(\\d\\d)(?:_(\\d{8}))?\\.DAT$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rule.match(name.baseName);
    if (!m.hasMatch())
        return name;
    const int meter = m.captured(1).toInt();
    // "_00.DAT" matches the pattern, but meter 0 is refused, so the name counts as not following
    // the rule.
    if (meter < 1)
        return name;
    name.meter = meter;
    if (m.hasCaptured(2))
        name.date = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
    return name;
}

QString DataFileName::caption() const
{
    if (meter == 0)
        return baseName;
    // Meter 7 is written as "Meter 07".
    QString text = QStringLiteral("Meter %1").arg(meter, 2, 10, QLatin1Char('0'));
    if (date.isValid())
        text += u' ' + date.toString(Qt::ISODate);
    return text;
}
