#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

class ParameterMap;

/// The display texts of the parameter window's value cells, addressed like the ParameterMap
/// (value column 2..14, data row 1..38).
class ParameterTexts {
public:
    QString text(int column, int row) const;
    void setText(int column, int row, const QString& text);

private:
    std::array<std::array<QString, 15>, 39> m_cells; // 1-based
};

/// The parameter window's sheet as data: the names of the rows, the fixed cell colours and how each
/// value cell is decoded from the ParameterMap. Knows no widget.
namespace ParameterSheet {

inline constexpr int kColumns = 14;
inline constexpr int kRows = 38;

inline const QColor kReadOnly{0xFF, 0xFF, 0x00};
inline const QColor kReadWrite{0x00, 0xFF, 0x80};
inline const QColor kNotUsed{0x00, 0x00, 0x40};
inline const QString kNotUsedText = QStringLiteral("Not Used");

/// The name of data row row of the group that column (name or value column) belongs to; empty when
/// the row is unnamed.
QString name(int column, int row);
/// The background of a cell; an invalid colour keeps the grid's default.
QColor background(int column, int row);
/// The text colour of a cell: yellow on "Not Used" navy, else black or white, whichever stands out
/// more from the cell's background (white for the grid's default background).
QColor ink(int column, int row);
/// The contrast of two colours by their relative luminance: 1 (none) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

/// The words a coded register is shown as and written from: value v in 0..n-2 shows word v, any
/// other value the last word. Empty for a register that is not coded.
QStringList words(int registerAddress);

/// A register's value as a whole number, 0 when never read and held within the int range.
int wholeValue(const ParameterMap& map, int registerAddress);
/// A register's value as the signed decimal text the meter's number makes; empty when never read.
QString storedText(const ParameterMap& map, int registerAddress);
/// Display decimals of the meter whose parameters the map holds (INP, UNIT, DP-P).
int displayDecimals(const ParameterMap& map);
/// The display text of one value cell, with display decimals m.
QString displayText(const ParameterMap& map, int valueColumn, int row, int m);
/// Every value cell decoded; unnamed cells read "Not Used".
ParameterTexts RefreshParameterGrid(const ParameterMap& map);
/// What the sheet shows for the selected meter: its decoded values once all four of its blocks have
/// been read; until then its named value cells stay empty, since the map may still hold another
/// meter's values or none.
ParameterTexts sheetTexts(const ParameterMap& map, int selectedMeter);

} // namespace ParameterSheet
