#pragma once
#include "viewer/export/ExportSamples.h"

/// The workbook of the selected samples, streamed with libxlsxwriter in constant-memory mode: sheets
/// Data1, Data2, … of kSheetSamples samples, each with the header row Date/Time, PV, SV, MV; labels
/// as text cells, values as number cells, NoValue as an empty cell. Knows nothing of windows.
namespace ExcelExport {

inline constexpr qsizetype kSheetSamples = 60000;

/// Writes the workbook at path all or nothing: it is built in a file beside path, read back whole
/// and only then put in path's place; on failure or cancel an existing file stays as it was. A path
/// that is a symbolic link or not a regular file is refused.
ExportResult write(const QString& path, const ExportSamples& samples, const ExportProgress& progress = {});

} // namespace ExcelExport
