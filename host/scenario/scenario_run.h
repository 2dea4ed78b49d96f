// A scenario while it runs: its tasks checked against the screen state, each done the first time
// its conditions hold together, missed once its time limit has passed, with the keys pressed on
// the way; and the report of it all. Shared by the window, the headless runner and the page, so
// that a task is done at the same moment wherever the keys come from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/json_value.h"
#include "host/scenario/scenario.h"

struct TaskProgress {
    bool done = false, missed = false;
    int64_t virtualMs = -1;   // the instrument's clock when it was done, from the scenario's start
    std::string wallClock;    // the computer's clock then, ISO 8601 UTC with milliseconds
    size_t keysBefore = 0;    // keys pressed until then: the first keysBefore of keys()
};

struct PressedKey {
    std::string key;  // as the skin labels it: power, Exit, Enter, Left, Right, Down, Up, F1..F4
    int64_t virtualMs = 0;
};

class ScenarioRun {
public:
    // Starts the scenario at virtual time startMs: the tasks' clock counts from there.
    ScenarioRun(Scenario scenario, int64_t startMs);

    const Scenario& scenario() const { return scenario_; }
    // A key pressed at virtual time nowMs (the instrument's key code 0..10).
    void keyPressed(int key, int64_t nowMs);
    // Checks every open task against the screen state now; returns the tasks newly done, in
    // order. A task whose time limit has passed is missed instead and never done.
    std::vector<int> check(const JsonDoc& state, int64_t nowMs);
    const std::vector<TaskProgress>& progress() const { return progress_; }
    const std::vector<PressedKey>& keys() const { return keys_; }
    int doneCount() const;
    // "Task 2 of 3 done" (no task: the empty text); all done: "All 3 tasks done".
    std::string progressText() const;
    // One line as a headless run prints it when task i is done:
    // "task 2 of 3 done at 14.5 s: Put the marker on the open".
    std::string doneLine(int i) const;
    // The report: the scenario's name and file, its start on the computer's clock, each task with
    // its text, whether done or missed, the virtual and wall clock time it was done and the keys
    // pressed until then.
    JsonDoc report() const;

private:
    Scenario scenario_;
    int64_t startMs_;
    std::string startWallClock_;
    std::vector<TaskProgress> progress_;
    std::vector<PressedKey> keys_;
};

// Writes the report to `path` through an OutputFile (an older file stays whole on failure).
bool writeScenarioReport(const ScenarioRun& run, const std::string& path, std::string& error);
