// The start both programs share, the headless tavrix-sim and tavrix-sim-window: the same options,
// the same checks and the same one-line errors, all before any window.
#pragma once
#include "host/common/options.h"

// Parses the options, answers --help and --version, takes the access code and checks and sets the
// data folder. Returns -1 when the run goes on with `opt`, otherwise the exit status to end with.
int startProgram(int argc, char** argv, Options& opt);
// The exit status of a headless run whose every line ran but in which a settings save failed.
inline constexpr int kExitSettingsNotSaved = 3;
// Runs the key script without a window; returns the exit status: 0, 1 when an expectation failed,
// 2 for a bad line or script file, kExitSettingsNotSaved. With --test, runs the test runner instead
// (host/common/test_runner.h).
int runHeadless(const Options& opt);
