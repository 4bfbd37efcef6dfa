#pragma once
#include "viewer/WindowStats.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ViewerDocument;

/// The statistics of the time window as text, for scripts (VZ3_GView --stats) and the clipboard. One
/// line per file and series; fields, TAB-separated, always in this order:
///   file, series (PV, SV or MV), samples, min, time of min, max, time of max, mean, first, last
/// Numbers as the program writes them everywhere (25.3, 100, -0.5) with a "." point; times
/// "YYYY-MM-DD HH:MM:SS"; without samples every field after samples is empty. Control characters of
/// the file name are written as \xHH, so that a line stays one line of ten fields.
namespace StatsText {

struct Row {
    QString file;
    int series = 0; ///< 0 PV, 1 SV, 2 MV
    SeriesStats stats;
    QString minTime, maxTime;
};
Row row(const QString& file, const SelectedRange& range, int series);
/// The row as one line without its line end.
QByteArray line(const Row& row);
/// The names of the ten fields, for a heading line.
QByteArray heading();

/// The rows of what the chart shows: per file (by its name) each series that Display Enable shows.
QList<Row> rowsOf(const ViewerDocument& document);
/// The heading and the rows, each line ended by a line end: what Ctrl+C copies.
QByteArray text(const QList<Row>& rows);

} // namespace StatsText
