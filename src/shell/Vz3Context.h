#pragma once
#include "link/LinkContext.h"
#include "logging/LogSettings.h"
#include "shell/LockState.h"

/// The program-wide records of VZ3 in one object, created by the main window and handed by
/// reference to the windows that need them. Plain data.
struct Vz3Context {
    LinkContext link;
    LogSettings log;
    LockState lock;
};
