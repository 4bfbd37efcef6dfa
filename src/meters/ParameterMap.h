#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <optional>

/// The parameter registers of the selected meter as numbers, decoded once when a block reply arrives,
/// laid out in seven groups of a name and a value column (data rows and columns count from 1). The
/// texts a window shows are made where they are shown; it knows nothing of grids, ports or timers.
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
    /// The register a value cell holds; -1 for a name column or a cell outside the table.
    static int registerAt(int row, int column);

    /// The value of a register as the meter said it (unscaled); none when never read.
    std::optional<qint64> number(int registerAddress) const;
    /// The value of a register, 0 when never read: how every reader counts an empty cell.
    qint64 raw(int registerAddress) const { return number(registerAddress).value_or(0); }
    /// The value of a cell; none for a name column, a cell outside the table or one never read.
    std::optional<qint64> cell(int row, int column) const;
    /// Sets, or with nullopt forgets, one register; a register outside every group is ignored.
    void set(int registerAddress, std::optional<qint64> value);

    /// Decodes parameter block 1..4 from its read reply. A reply shorter than the block's register list
    /// stops at the first missing value and returns false; values written so far stay.
    bool StoreParameterBlock(int block, const QByteArray& reply, int checksumLength);

    /// The blocks that follow come from meter. When that is not the meter the map holds, every value is
    /// forgotten and no block counts as read: the map never mixes two meters' values.
    void beginMeter(int meter);
    /// The meter whose blocks the map holds; 0 before any was read.
    int meter() const { return m_meter; }
    /// All four blocks of meter (not 0) have been stored since the map began holding it.
    bool holdsAllOf(int meter) const;

    bool operator==(const ParameterMap&) const = default;

private:
    static int slotOf(int registerAddress);

    std::array<std::optional<qint64>, std::size_t(kGroups) * kRows> m_values{}; // by group, then data row
    int m_meter = 0;
    std::array<bool, 4> m_blockRead{};
};
