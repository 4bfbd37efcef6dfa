/*
 * Reads and writes the viewer's settings files. The nine-cell HSM table, the display-enable rows
 * and the series colours go through GridFile; the Y decimals and X label angle are one number on
 * the first line of a text file. Each loader returns nothing, or a default number, when its file
 * cannot be read, and the HSM and colour loaders also return nothing for a file with no row, so
 * callers keep what they had.
 */
#include "viewer/ViewerSettings.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"
#include "grid/GridFile.h"

namespace {

// Member pointers put the fields in the file's column order, so cell 1 is ScaleY1Min and cell 9 is
// MarginRight; cell and setCell index them from 1.
QString HsmSettings::*const kHsmCells[HsmSettings::kCells] = {
    &HsmSettings::ScaleY1Min,   &HsmSettings::ScaleY1Max, &HsmSettings::ScaleY2Min,
    &HsmSettings::ScaleY2Max,   &HsmSettings::Header,     &HsmSettings::MarginTop,
    &HsmSettings::MarginBottom, &HsmSettings::MarginLeft, &HsmSettings::MarginRight};

const char* const kSeriesCaptions[3] = {"PV", "SV", "MV"};

bool isOn(const QString& cell)
{
    return NumberText::viewerNumber(cell) > 0;
}

std::optional<int> firstLineNumber(const QString& path)
{
    const auto lines = SettingsFile::readLines(path);
    if (!lines || lines->isEmpty())
        return std::nullopt;
    // Only the first line counts, and its number is rounded to an int; a missing or empty file
    // gives nothing, so the callers' defaults of 1 decimal and 0 degrees apply.
    return NumberText::roundHalfEven(NumberText::viewerNumber(lines->first()));
}

} // namespace

QString HsmSettings::cell(int number) const
{
    return number >= 1 && number <= kCells ? this->*kHsmCells[number - 1] : QString();
}

void HsmSettings::setCell(int number, const QString& text)
{
    if (number >= 1 && number <= kCells)
        this->*kHsmCells[number - 1] = text;
}

std::optional<HsmSettings> loadHsmSettings(const QString& path)
{
    const std::optional<GridFile::Table> table = GridFile::read(path);
    if (!table || table->rows.empty())
        return std::nullopt;
    HsmSettings settings;
    for (int c = 1; c <= HsmSettings::kCells; ++c)
        settings.setCell(c, table->text(c, 1));
    return settings;
}

bool saveHsmSettings(const QString& path, const HsmSettings& settings)
{
    // Two header rows name each column: first a group shared by Min and Max or by the four
    // margins, then a caption.
    GridFile::Table file(HsmSettings::kCells, 1, 2);
    const char* groups[HsmSettings::kCells] = {"Scale Y1", "Scale Y1", "Scale Y2", "Scale Y2", "Header",
                                               "P Margin", "P Margin", "P Margin", "P Margin"};
    const char* captions[HsmSettings::kCells] = {"Min", "Max", "Min", "Max", "", "Top", "Bottom", "Left", "Right"};
    for (int c = 1; c <= HsmSettings::kCells; ++c) {
        file.setHeaderText(c, 0, QString::fromLatin1(groups[c - 1]));
        file.setHeaderText(c, 1, QString::fromLatin1(captions[c - 1]));
        file.setText(c, 1, settings.cell(c));
    }
    return GridFile::save(file, path, false);
}

bool DisplayEnableTable::isSeriesShown(int series) const
{
    // There are three series per row: column 0 switches the whole row and columns 1 to 3 each
    // series, so series 4 needs rows[1][0] and rows[1][2] on. A negative series, or one in a row
    // the file lacks, is shown.
    const std::size_t row = std::size_t(series / 3);
    if (series < 0 || row >= rows.size())
        return true;
    return isOn(rows[row][0]) && isOn(rows[row][std::size_t(series % 3) + 1]);
}

std::optional<DisplayEnableTable> loadDisplayEnable(const QString& path)
{
    const std::optional<GridFile::Table> file = GridFile::read(path);
    if (!file)
        return std::nullopt;
    DisplayEnableTable table;
    // A readable file with no rows gives an empty table, under which every series is shown.
    table.rows.assign(file->rows.size(), {});
    for (int r = 1; r <= int(file->rows.size()); ++r)
        for (int c = 1; c <= 4; ++c)
            table.rows[std::size_t(r - 1)][std::size_t(c - 1)] = file->text(c, r);
    return table;
}

bool saveDisplayEnable(const QString& path, const DisplayEnableTable& table)
{
    GridFile::Table file(4, int(table.rows.size()));
    for (int r = 1; r <= int(table.rows.size()); ++r)
        for (int c = 1; c <= 4; ++c)
            file.setText(c, r, table.rows[std::size_t(r - 1)][std::size_t(c - 1)]);
    return GridFile::save(file, path, false);
}

std::optional<SeriesColorTable> loadSeriesColors(const QString& path)
{
    const std::optional<GridFile::Table> file = GridFile::read(path);
    if (!file || file->rows.empty())
        return std::nullopt;
    SeriesColorTable table;
    for (int c = 1; c <= 3; ++c)
        if (const QColor color = file->background(c, 1); color.isValid())
            table.colors[std::size_t(c - 1)] = QColor::fromRgb(color.rgb()); // a line is drawn opaque
    return table;
}

bool saveSeriesColors(const QString& path, const SeriesColorTable& table)
{
    GridFile::Table file(3, 1);
    file.setHeaderText(0, 0, QStringLiteral("CH"));
    for (int c = 1; c <= 3; ++c) {
        file.setHeaderText(c, 0, QString::fromLatin1(kSeriesCaptions[c - 1]));
        // Only valid colours are written as cell backgrounds, so a colour left invalid has no
        // background in the file and is skipped on loading.
        if (table.colors[std::size_t(c - 1)].isValid())
            file.backgrounds.push_back({c, 1, table.colors[std::size_t(c - 1)]});
    }
    return GridFile::save(file, path, true);
}

int loadYDecimals(const QString& path)
{
    return firstLineNumber(path).value_or(1);
}

bool saveYDecimals(const QString& path, int decimals)
{
    return SettingsFile::writeLines(path, {u' ' + QString::number(decimals) + u' '});
}

int loadXLabelAngle(const QString& path)
{
    return firstLineNumber(path).value_or(0);
}

bool saveXLabelAngle(const QString& path, int degrees)
{
    return SettingsFile::writeLines(path, {QString::number(degrees)});
}
