/*
 * Lays out parameter registers as a grid. Each of seven groups is a base address followed by kRows
 * consecutive registers, and it fills one of the even columns 2 to 14, with rows counted from 1.
 * cellOf, registerAt and slotOf convert between a register address, a grid cell and a flat index
 * into m_values, where an empty optional means not read. Values belong to one meter at a time:
 * beginMeter clears them when the meter changes, and holdsAllOf is true only once all four blocks
 * were stored for that meter.
 */
#include "meters/ParameterMap.h"

#include "protocol/FrameCodec.h"
#include "protocol/RequestCode.h"

const std::array<ParameterMap::Group, ParameterMap::kGroups>& ParameterMap::groups()
{
    static const std::array<Group, kGroups> g{{
        {"PROCESS", 0},
        {"CONTROL", 100},
        {"PROGRAM", 200},
        {"SV / AT/ PID", 300},
        {"ALM / HBA", 400},
        {"RET / COM / RSP", 500},
        {"OUT / IN", 600},
    }};
    return g;
}

ParameterMap::Cell ParameterMap::cellOf(int registerAddress)
{
    for (int g = 0; g < kGroups; ++g) {
        const int offset = registerAddress - groups()[g].base;
        // Register 300 is offset 0 from the base of group index 3, giving column 8, row 1;
        // register 0 gives column 2, row 1.
        if (offset >= 0 && offset < kRows)
            return {2 * (g + 1), offset + 1};
    }
    // An address outside every group gives the default Cell, which is not valid.
    return {};
}

int ParameterMap::registerAt(int row, int column)
{
    // Odd columns and cells outside the grid hold no register.
    if (row < 1 || row > kRows || column < 2 || column > kColumns || column % 2 != 0)
        return -1;
    return groups()[column / 2 - 1].base + row - 1;
}

int ParameterMap::slotOf(int registerAddress)
{
    const Cell c = cellOf(registerAddress);
    // slot = group index * kRows + row - 1, so register 300 maps to slot 3 * kRows.
    return c.valid() ? (c.column / 2 - 1) * kRows + c.row - 1 : -1;
}

std::optional<qint64> ParameterMap::number(int registerAddress) const
{
    const int slot = slotOf(registerAddress);
    return slot < 0 ? std::nullopt : m_values[std::size_t(slot)];
}

std::optional<qint64> ParameterMap::cell(int row, int column) const
{
    const int reg = registerAt(row, column);
    return reg < 0 ? std::nullopt : number(reg);
}

void ParameterMap::set(int registerAddress, std::optional<qint64> value)
{
    const int slot = slotOf(registerAddress);
    if (slot >= 0)
        m_values[std::size_t(slot)] = value;
}

bool ParameterMap::StoreParameterBlock(int block, const QByteArray& reply, int checksumLength)
{
    // Only blocks 1 to 4 exist.
    if (block < 1 || block > 4)
        return false;
    const QList<int>& regs = RequestCode::parameterBlock(block);
    for (int k = 0; k < regs.size(); ++k) {
        const QByteArray field = mdlVZ3::replyValueField(reply, k, checksumLength);
        // A missing field returns at once; the registers already set keep their new values, but
        // the block is not marked read.
        if (field.isEmpty())
            return false;
        set(regs[k], mdlVZ3::decodeNumber(QString::fromLatin1(field)));
    }
    m_blockRead[std::size_t(block - 1)] = true;
    return true;
}

void ParameterMap::beginMeter(int meter)
{
    // Calling again with the same meter keeps what was read; another meter starts empty.
    if (meter == m_meter)
        return;
    m_meter = meter;
    m_values = {};
    m_blockRead = {};
}

bool ParameterMap::holdsAllOf(int meter) const
{
    // Meter 0 is never reported as complete.
    if (meter == 0 || meter != m_meter)
        return false;
    for (bool read : m_blockRead)
        if (!read)
            return false;
    return true;
}
