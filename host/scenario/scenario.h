// A trainer's scenario: a TOML file that changes the simulated plant (sim/plant.h) and lists
// tasks, each a condition on the screen state (host/capture/state_path.h) that the pupil reaches
// with the keys. Read by the desktop window, the headless runner and the browser page alike.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/capture/state_path.h"
#include "sim/plant.h"

// One test on the screen state: the value at `path` equals `expected` (within its tolerance), or
// lies within from..to where a range is given.
struct TaskCondition {
    StatePath path;
    bool range = false;
    ExpectedValue expected;  // without a range
    bool hasFrom = false, hasTo = false;
    double from = 0, to = 0;  // with a range: from <= value <= to (either end may be open)
};

struct ScenarioTask {
    std::string text;
    std::vector<TaskCondition> when;  // all of them hold at once
    long long timeLimitMs = -1;       // negative: no limit
};

struct Scenario {
    std::string name;
    std::string description;
    std::string file;  // as the user named it, for the report
    Plant plant;
    std::vector<ScenarioTask> tasks;
};

// Reads a scenario from its text. `file` names it in the error, which is one line:
// "FILE:LINE:COLUMN: what is wrong" (an unknown key with the keys allowed there, a value out of
// range with the range, a TOML syntax error). False on error.
bool readScenario(std::string_view text, const std::string& file, Scenario& scenario, std::string& error);
// Reads the file at `path`; a file that cannot be read is "FILE: cannot read: reason".
bool readScenarioFile(const std::string& path, Scenario& scenario, std::string& error);
