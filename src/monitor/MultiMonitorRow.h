#pragma once
#include <QString>
#include <array>

class MeterData;

/// What one row of the multi-monitoring grid shows for a meter, read from the meter data.
/// Knows nothing of the grid.
struct MultiMonitorRow {
    QString comState;
    QString pv, sv, mv, pidNo;
    std::array<bool, 3> alarms{};     ///< ALMSTS bits 0, 1, 2
    std::array<bool, 5> errors{};     ///< ERRSTS bits 0, 1, 2, 3, 8
    std::array<bool, 7> modes{};      ///< AUT/MAN (no bit), JC, MINUS, RUN, PROG, WAIT, AT
    std::array<bool, 5> keys{};       ///< button faces PRINT .. ZOOM red
    std::array<QString, 5> keyValues; ///< registers 501..505 as stored (TEXT, LIST, ZOOM toggle from them)
    QString speed;
};

/// The 28 columns of the grid, their bits and captions.
namespace MultiMonitorColumns {
inline constexpr int kCount = 28;
enum : int {
    MeterNo = 1,
    Model = 2,
    ComState = 3,
    Pv = 4,
    Sv = 5,
    Mv = 6,
    PidNo = 7,
    FirstAlarm = 8,
    FirstError = 11,
    FirstMode = 16,
    FirstKey = 23,
    Speed = 28
};
/// Columns hidden in the grid.
bool hidden(int column);
/// The register a key column (23..27) writes: 478 + column.
inline int keyRegister(int column)
{
    return 478 + column;
}
} // namespace MultiMonitorColumns

/// Reads the meter of data row row (from 1; roster index row - 1), with its own decimals.
MultiMonitorRow readMultiMonitorRow(const MeterData& meters, int row);
