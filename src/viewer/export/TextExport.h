#pragma once
#include "viewer/export/ExportSamples.h"

#include <QByteArray>

/// The fixed-width text file of the selected samples: a header line, then per sample its label, one
/// blank and PV, SV, MV right-aligned in 10 columns, CR LF. A value text of 10 characters or more
/// (which would touch its neighbour) is written whole after one blank, so blanks always separate
/// the fields. Knows nothing of windows.
namespace TextExport {

inline constexpr int kFieldWidth = 10;

/// The header line with its CR LF.
QByteArray headerLine();
/// Appends what follows a label: the blank, the three value fields and CR LF.
void appendValues(QByteArray& out, double pv, double sv, double mv, char point);

/// Writes the file at path all or nothing: on failure or cancel an existing file stays as it was and
/// no partial file is left. A path that is a symbolic link or not a regular file is refused.
ExportResult write(const QString& path, const ExportSamples& samples, char point, const ExportProgress& progress = {});

} // namespace TextExport
