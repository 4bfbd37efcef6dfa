#pragma once
#include "viewer/export/ExportNames.h"

#include <QString>

class Chart;

/// Writes the chart's current picture as BMP, PNG or SVG, replacing any file there only when the
/// new one is complete; a symbolic link or anything but a regular file there is refused. error gets
/// the reason of a failure.
bool saveChartPicture(const Chart& chart, const QString& path, ExportNames::PictureFormat format,
                      QString* error = nullptr);
