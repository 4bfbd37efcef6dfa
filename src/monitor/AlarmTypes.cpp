#include "monitor/AlarmTypes.h"

namespace AlarmTypes {

const QList<Type>& types()
{
    using S = Shape;
    constexpr Hold N = Hold::None, W = Hold::Standby, L = Hold::Latch;
    static const QList<Type> t{
        {1, "PV high", S::AbsoluteHigh, N},
        {2, "PV low", S::AbsoluteLow, N},
        {3, "Deviation high", S::DeviationHigh, N},
        {4, "Deviation low", S::DeviationLow, N},
        {5, "Dev. high/low", S::DeviationOutside, N},
        {6, "PV high, standby", S::AbsoluteHigh, W},
        {7, "PV low, standby", S::AbsoluteLow, W},
        {8, "Dev. high, standby", S::DeviationHigh, W},
        {9, "Dev. low, standby", S::DeviationLow, W},
        {10, "Dev. high/low, standby", S::DeviationOutside, W},
        {11, "Within band", S::DeviationInside, N},
        {12, "Within band, standby", S::DeviationInside, W},
        {13, "SV high", S::SvHigh, N},
        {14, "SV low", S::SvLow, N},
        {15, "MV high", S::MvHigh, N},
        {16, "MV low", S::MvLow, N},
        {17, "Loop break", S::LoopBreak, N},
        {18, "Sensor break", S::SensorBreak, N},
        {19, "PV high, latched", S::AbsoluteHigh, L},
        {20, "PV low, latched", S::AbsoluteLow, L},
    };
    return t;
}

} // namespace AlarmTypes
