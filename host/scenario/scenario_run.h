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
    std::string key;        // as the skin labels it: power, Exit, Enter, Left, Right, Down, Up, F1..F4
    int64_t virtualMs = 0;  // from the scenario's start
};

class ScenarioRun {
public:
    // Starts the scenario at virtual time startMs: the tasks' clock counts from there.
    ScenarioRun(Scenario scenario, int64_t startMs);

    const Scenario& scenario() const { return scenario_; }
    // A key pressed at virtual time nowMs (the instrument's key code 0..10).
    void keyPressed(int key, int64_t nowMs);
    // Marks missed every open task whose time limit has passed by nowMs; returns them, in order.
    std::vector<int> expire(int64_t nowMs);
    // Checks every open task against the screen state now; returns the tasks newly done, in
    // order. A task whose time limit has passed is missed instead and never done (expire first
    // to learn which). A condition on a path the state does not have, or into a null, does not
    // hold.
    std::vector<int> check(const JsonDoc& state, int64_t nowMs);
    // Whether some task is neither done nor missed: only then is the screen state worth building.
    bool open() const;
    const std::vector<TaskProgress>& progress() const { return progress_; }
    const std::vector<PressedKey>& keys() const { return keys_; }
    int doneCount() const;
    // "Task 2 of 3 done"; none yet: "0 of 3 tasks done"; all: "All 3 tasks done"; no task at all:
    // the empty text.
    std::string progressText() const;
    // One line as a headless run prints it when task i is done:
    // "task 2 of 3 done at 14.5 s: Put the marker on the open".
    std::string doneLine(int i) const;
    // "task 3 of 3 missed: its time limit of 60 s passed: Find the leak".
    std::string missedLine(int i) const;
    // The last line of a headless run: "scenario Open cable: 2 of 3 tasks done".
    std::string endLine() const;
    // The report: the scenario's name and file, its start on the computer's clock, each task with
    // its text, whether done or missed, the virtual and wall clock time it was done and the keys
    // pressed until then (virtualMs, wallClock and keys are null for a task not done).
    JsonDoc report() const;

private:
    Scenario scenario_;
    int64_t startMs_;
    std::string startWallClock_;
    std::vector<TaskProgress> progress_;
    std::vector<PressedKey> keys_;
};

// The report as its file holds it: two-space indentation, each key pressed on one line, ending
// in a newline. (host/common/scenario_host.h writes it into a file.)
std::string printReport(const JsonDoc& report);
