#pragma once
#include <QList>
#include <QString>

/// The scheduler's request selector and the registers each request reads or writes. Pure data.
namespace RequestCode {

inline constexpr int kIdentify = 1;
inline constexpr int kMonitor = 11;
inline constexpr int kParamBlock1 = 21;
inline constexpr int kParamBlock2 = 22;
inline constexpr int kParamBlock3 = 23;
inline constexpr int kParamBlock4 = 24;
inline constexpr int kWriteAlarm = 101;
inline constexpr int kWriteAutoTuning = 102;
inline constexpr int kWriteControl = 103;
inline constexpr int kWriteHeaterBreak = 104;
inline constexpr int kWriteInputType = 105;
inline constexpr int kWriteOutput = 106;
inline constexpr int kWritePid = 107;
inline constexpr int kWriteSetValues = 109;
inline constexpr int kWriteInputRange = 110;
inline constexpr int kWritePrinterKey = 120;
inline constexpr int kWriteClock = 121;
inline constexpr int kWriteOtherMeter = 220;

enum class Kind { None, Identify, Read, Write };
/// Where a request goes: the polled meter, the selected meter, the meter handed over with the request,
/// or the meter the input type write went to (the range write that follows it).
enum class Destination { Polled, Target, Handed, TypeWriteMeter };

struct Entry {
    Kind kind = Kind::None;
    Destination destination = Destination::Polled;
    /// The fixed register list; empty for identify and for the writes whose window gives the addresses.
    QList<int> registers;
    /// Number of registers a write with a window-given list sends.
    int handedCount = 0;
};

/// The table entry of a code; Kind::None for any code outside the table.
const Entry& entry(int code);
/// The fixed register list of a code (empty when it has none).
const QList<int>& registers(int code);

/// The registers of parameter block 1..4 (codes 21..24), in read order.
const QList<int>& parameterBlock(int block);
/// The 19 live registers of the monitoring read, in read order.
const QList<int>& monitoringRegisters();

} // namespace RequestCode

/// The scheduler's shared variables.
struct PollState {
    int CurrentCode = 0;
    int PendingCode = 0;
    int PollIndex = 0;
    int NextIndex = 0;
    int TargetMeter = 0;
    int SelectedIndex = 0;
    bool StopRequested = false;
    bool Connected = false;
    int TimeoutCount = 0;
    /// The selected meter whose parameter read or write was given up; read again when it answers
    /// a monitoring request. 0 = none.
    int ReadOwedMeter = 0;
};

/// The hand-off from a dialog to the scheduler: what to write, refilled for every request.
struct WriteRequest {
    QList<int> Addresses;
    QList<int> Values;
    QList<int> FollowUpValues; ///< registers 612..619, written by code 110
    int Meter = 0;             ///< destination of code 220
    /// The range write of the input group write under way, taken when its type write is built: the
    /// meter that write went to and the follow-up values it came with. What is placed meanwhile waits
    /// behind it and cannot change it.
    int RangeMeter = 0;
    QList<int> RangeValues;
};
