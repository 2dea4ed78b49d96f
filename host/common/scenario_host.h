// A scenario running on a host: its plant set for the generators, every key pressed noted, and
// its tasks checked against the screen state after each event that presented a frame (through
// the host's event observer, so the same for the window, the headless runner and the page). The
// screen state is built only then, and only while a task is open. What a task done or missed
// becomes is the host's to choose: printed lines, a report file, the window's title.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/common/sim_host.h"
#include "host/scenario/scenario_run.h"

// Reads the scenario --scenario names: the file `given` when there is one, else the bundled
// scenario dataDir/scenarios/GIVEN.toml. False with one line in `error`: the reader's (which
// names the file, line and column), or, when neither is there, that no such scenario exists,
// with the bundled names. The scenario's file is `given`, as the user named it.
bool readNamedScenario(const std::string& given, const std::string& dataDir, Scenario& scenario, std::string& error);
// The names of the bundled scenarios in dataDir/scenarios/, sorted.
std::vector<std::string> bundledScenarios(const std::string& dataDir);

// Writes the report to `path` through an OutputFile (an older file stays whole on failure).
bool writeScenarioReport(const ScenarioRun& run, const std::string& path, std::string& error);

struct ScenarioOutputs {
    std::ostream* lines = nullptr;  // where each task done or missed is said, one line (headless)
    std::string reportPath;         // the report, written at the start, after each task done or
                                    // missed, and at finish(); empty: none
    std::ostream* err = nullptr;    // where the first report that cannot be written is said
    // Told after the tasks newly done and missed are said and the report written.
    std::function<void(const std::vector<int>& done, const std::vector<int>& missed)> changed;
};

class ScenarioWatch : public EventObserver {
public:
    // Sets the scenario's plant and starts it at the host's clock; the host's event observer
    // from here on. The plant must be set before the instrument powers on, so a host makes the
    // watch before the first key.
    ScenarioWatch(SimHost& host, Scenario scenario, ScenarioOutputs outputs);
    // Stops observing and puts the model plant back.
    ~ScenarioWatch();
    ScenarioWatch(const ScenarioWatch&) = delete;
    ScenarioWatch& operator=(const ScenarioWatch&) = delete;

    const ScenarioRun& run() const { return run_; }
    // The end of the run: a task whose time limit passed since the last frame is missed, and the
    // report written once more. False when that write failed (said on err, if not said before).
    bool finish();

    void keyPressed(int key, int64_t tMs) override;
    void screenChanged(int64_t tMs) override;

private:
    void tell(const std::vector<int>& done, const std::vector<int>& missed);
    bool writeReport();

    SimHost& host_;
    ScenarioRun run_;
    ScenarioOutputs out_;
    bool reportFailureSaid_ = false;
};
