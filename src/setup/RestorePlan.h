#pragma once
#include "link/WriteHandOff.h"

#include <QList>

class ParameterMap;
struct MeterSettings;

/// One write of a restore: the request that carries it and the registers it takes from the file.
struct RestoreStep {
    int code = 0;         ///< a group's write, or the one-register write for a lone register
    QList<int> registers; ///< written from the file; the rest of a group's frame keeps the meter's values

    bool operator==(const RestoreStep&) const = default;
};

/// The order and grouping of a restore's writes, and the frames they become. Knows no widget.
namespace RestorePlan {

/// The writes for the ticked registers, in the order they must go: the input group first (its type
/// write, the meter's pause, then the range that depends on it), then the other groups. A group with
/// one ticked register sends that register alone; a group with more sends its dialog's frame, the
/// unticked registers with what the meter holds.
QList<RestoreStep> steps(const QList<int>& ticked);

/// The write of a step, built when it is its turn: the file's values for its registers, the meter's
/// current values (read after the previous step) for the rest of the frame.
PlacedWrite write(const RestoreStep& step, const ParameterMap& meter, const MeterSettings& file);

} // namespace RestorePlan
