// The key-script lines that check what the instrument shows, on the script's virtual clock:
//
//   expect lcd FILE.png         the LCD, pixel for pixel
//   expect window FILE.png      the composed window picture, pixel for pixel
//   expect state FILE.json      every key FILE holds against the screen state
//   expect PATH VALUE [TOL]     one value of the screen state (host/capture/state_path.h)
//   wait until PATH VALUE [TOL] max MS
//                               the clock runs on, event by event, until the value holds, at most MS
//
// A check that fails says so in one line for each difference and the script runs on (status 1).
// A relative FILE is in the script file's folder (ScriptHooks::scriptDir). A differing picture
// leaves FILE.actual.png and FILE.diff.png beside FILE (for menu.png: menu.actual.png and
// menu.diff.png); a picture that matches removes them. With ScriptHooks::rebaseline every expect
// of a FILE writes what it sees there instead (a state file keeps its keys and their order).
#pragma once
#include <string>

#include "host/common/script_run.h"

bool expectCommand(ScriptRun& run, const ScriptLine& line, std::string& error);
// `wait until ...`, given its whole line.
bool waitUntilCommand(ScriptRun& run, const ScriptLine& line, std::string& error);
