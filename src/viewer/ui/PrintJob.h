#pragma once
#include <QString>

class Grid;

/// What a printing window hands to the print preview: the table, its window's caption (the key of
/// the remembered settings) and the line printed under the page number. The preview clears
/// DateLine when it closes.
struct PrintJob {
    Grid* Sheet = nullptr;
    QString Title;
    QString DateLine;
};
