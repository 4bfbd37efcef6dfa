#pragma once
// What the benchmarks that run the monitor window share.
#include "shell/ui/frmVZ3_Main.h"

#include <cstdio>

/// The running program's environment on the program folder programDir, without the desktop: a
/// message is printed instead of shown, and a quit needs no answer.
inline Vz3Environment benchEnvironment(Clock& clock, const QString& programDir)
{
    Vz3Environment env = Vz3Environment::forRunningProgram(clock, nullptr);
    env.folder = ProgramFolder(programDir, programDir + QStringLiteral("/home"));
    env.desktop = {};
    env.message = [](QWidget*, const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
    env.confirmQuit = [](QWidget*) { return true; };
    return env;
}
