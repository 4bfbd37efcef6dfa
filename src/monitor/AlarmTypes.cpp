/*
 * Holds the one list of alarm types that the picker grid and its pictures read. It is built on the
 * first call and returned by reference after that. Each entry pairs a code with a caption, the
 * comparison shape and the hold behaviour.
 */
#include "monitor/AlarmTypes.h"

namespace AlarmTypes {

const QList<Type>& types()
{
    using S = Shape;
    using enum Hold;
    // Codes run from 1 to 20 in order, so entry i holds code i + 1 and codeOfCell(row, column) - 1
    // indexes it: row 2, column 3 gives code 8, which is index 7.
    static const QList<Type> t{
        {1, "PV high", S::AbsoluteHigh, None},
        {2, "PV low", S::AbsoluteLow, None},
        {3, "Deviation high", S::DeviationHigh, None},
        {4, "Deviation low", S::DeviationLow, None},
        {5, "Dev. high/low", S::DeviationOutside, None},
        {6, "PV high, standby", S::AbsoluteHigh, Standby},
        {7, "PV low, standby", S::AbsoluteLow, Standby},
        {8, "Dev. high, standby", S::DeviationHigh, Standby},
        {9, "Dev. low, standby", S::DeviationLow, Standby},
        {10, "Dev. high/low, standby", S::DeviationOutside, Standby},
        {11, "Within band", S::DeviationInside, None},
        {12, "Within band, standby", S::DeviationInside, Standby},
        {13, "SV high", S::SvHigh, None},
        {14, "SV low", S::SvLow, None},
        {15, "MV high", S::MvHigh, None},
        {16, "MV low", S::MvLow, None},
        {17, "Loop break", S::LoopBreak, None},
        {18, "Sensor break", S::SensorBreak, None},
        {19, "PV high, latched", S::AbsoluteHigh, Latch},
        {20, "PV low, latched", S::AbsoluteLow, Latch},
    };
    return t;
}

} // namespace AlarmTypes
