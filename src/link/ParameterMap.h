#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

/// The parameter registers of the selected meter, in seven groups of a name and a value column,
/// as the meter said them (signed decimal texts). Data rows count from 1, columns from 1.
class ParameterMap {
public:
    static constexpr int kRows = 38;
    static constexpr int kColumns = 14;
    static constexpr int kGroups = 7;

    struct Group {
        const char* heading;
        int base;
    };
    static const std::array<Group, kGroups>& groups();

    /// Where a register lives: the value column of its group and data row register - base + 1.
    /// {0, 0} for a register outside every group.
    struct Cell {
        int column = 0;
        int row = 0;
        bool valid() const { return column > 0; }
    };
    static Cell cellOf(int registerAddress);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    /// The stored text of a register; empty when never read.
    QString value(int registerAddress) const;
    void setValue(int registerAddress, const QString& text);
    /// The value of a register as a number; none when never read.
    std::optional<int> number(int registerAddress) const;

    /// Decodes parameter block 1..4 from its read reply. A reply shorter than the block's register list
    /// stops at the first missing value and returns false; values written so far stay.
    bool StoreParameterBlock(int block, const QByteArray& reply, int checksumLength);

    /// The blocks that follow come from meter. When that is not the meter the map holds, every cell is
    /// emptied and no block counts as read: the map never mixes two meters' values.
    void beginMeter(int meter);
    /// The meter whose blocks the map holds; 0 before any was read.
    int meter() const { return m_meter; }
    /// All four blocks of meter (not 0) have been stored since the map began holding it.
    bool holdsAllOf(int meter) const;

private:
    std::array<std::array<QString, kColumns + 1>, kRows + 1> m_cells; // 1-based
    int m_meter = 0;
    std::array<bool, 4> m_blockRead{};
};
