/*
 * Holds the parameter texts of one meter in a 1-based 38×14 grid of seven side-by-side groups,
 * each a name column and a value column. cellOf maps a register to its group's value column and
 * row; value, setValue and number all go through it. beginMeter must come before a new meter's
 * blocks are stored, because it empties the grid and the read flags that holdsAllOf checks.
 */
#include "link/ParameterMap.h"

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
        if (offset >= 0 && offset < kRows)
            return {2 * (g + 1), offset + 1};
    }
    return {};
}

QString ParameterMap::cell(int row, int column) const
{
    if (row < 1 || row > kRows || column < 1 || column > kColumns)
        return {};
    // Index 0 of each array is never used.
    return m_cells[row][column];
}

void ParameterMap::setCell(int row, int column, const QString& text)
{
    if (row < 1 || row > kRows || column < 1 || column > kColumns)
        return;
    m_cells[row][column] = text;
}

QString ParameterMap::value(int registerAddress) const
{
    const Cell c = cellOf(registerAddress);
    return c.valid() ? cell(c.row, c.column) : QString();
}

void ParameterMap::setValue(int registerAddress, const QString& text)
{
    const Cell c = cellOf(registerAddress);
    if (c.valid())
        setCell(c.row, c.column, text);
}

std::optional<int> ParameterMap::number(int registerAddress) const
{
    bool ok = false;
    // Empty or non-numeric text gives no value.
    const int v = value(registerAddress).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

bool ParameterMap::StoreParameterBlock(int block, const QByteArray& reply, int checksumLength)
{
    if (block < 1 || block > 4)
        return false;
    const QList<int>& regs = RequestCode::parameterBlock(block);
    for (int k = 0; k < regs.size(); ++k) {
        const QByteArray field = mdlVZ3::ReplyValueField(reply, k, checksumLength);
        if (field.isEmpty())
            return false;
        // Each value goes to its register's cell through cellOf; a register outside every group is
        // dropped.
        setValue(regs[k], mdlVZ3::DecodeValue(field));
    }
    // A block counts as read only when every one of its values was decoded.
    m_blockRead[block - 1] = true;
    return true;
}

void ParameterMap::beginMeter(int meter)
{
    // Keeping the same meter keeps its cells and flags, so blocks build up across calls.
    if (meter == m_meter)
        return;
    m_meter = meter;
    m_cells = {};
    m_blockRead = {};
}

bool ParameterMap::holdsAllOf(int meter) const
{
    // Meter 0 never counts, so the empty map held before any read never reports complete.
    if (meter == 0 || meter != m_meter)
        return false;
    for (bool read : m_blockRead)
        if (!read)
            return false;
    return true;
}
