/*
 * Shows MeterData as a grid of texts: row r is meter r-1, column 0 is its address, column 13 is
 * its link state, and the other columns hold register values. It either owns a MeterData of its
 * own (default constructor) or points at one held elsewhere; all reads and writes go through
 * m_meters in both cases.
 */
#include "link/MonitoringTable.h"

#include "shared/NumberText.h"

MonitoringTable::MonitoringTable()
    : m_own(std::make_unique<MeterData>())
    , m_meters(m_own.get())
{
}

MonitoringTable::MonitoringTable(MeterData& meters)
    : m_meters(&meters)
{
}

int MonitoringTable::valueOfColumn(int column)
{
    if (column <= ColAddress || column == ColComsts || column >= kColumns)
        return -1;
    // Columns 1..12 map to values 0..11 and columns 14..20 to values 12..18, skipping the state
    // column: column 14 gives 12.
    return column < ColComsts ? column - 1 : column - 2;
}

QString MonitoringTable::cell(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 0 || column >= kColumns)
        return {};
    const Meter& m = m_meters->at(row - 1);
    if (column == ColAddress)
        return QString::number(m.address);
    if (column == ColComsts)
        return linkStateText(m.link);
    const auto v = MeterReading::Value(valueOfColumn(column));
    // A register that has not been read shows as empty text.
    return m.reading.has(v) ? QString::number(m.reading.raw(v)) : QString();
}

void MonitoringTable::setCell(int row, int column, const QString& text)
{
    if (row < 1 || row > rowCount())
        return;
    if (column == ColComsts) {
        m_meters->setLinkState(row - 1, linkStateFromText(text));
        return;
    }
    const int value = valueOfColumn(column);
    if (value < 0)
        return;
    // Empty text clears the stored value; any other text is stored as its whole-number value.
    m_meters->setValue(row - 1, MeterReading::Value(value),
                       text.isEmpty() ? std::nullopt : std::optional<int>(NumberText::wholeNumber(text)));
}
