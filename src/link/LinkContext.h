#pragma once
#include "link/CommLog.h"
#include "link/LinkSettings.h"
#include "link/MeterTables.h"
#include "meters/ParameterMap.h"
#include "protocol/RequestCode.h"

/// The link's program-wide records in one place: created by the main window, handed by reference to
/// the engine and the windows. Plain data; it knows nothing of ports, timers or windows.
struct LinkContext {
    LinkSettings settings;
    PollState poll;
    WriteRequest write;
    MeterTables tables;
    ParameterMap parameters;
    CommLog log;
    /// Set by the parameter window while it is open.
    bool ParameterWindowOpen = false;
};
