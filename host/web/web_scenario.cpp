// A trainer's scenario in the page: the functions the page's scenario panel calls. Built only into
// the page's scenario program (tavrix-scenario.wasm), which the page loads when a scenario is
// asked for; the instrument's program without them stays small. The tasks are checked by the
// host's event observer, after every event that presented a frame, as on the desktop.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "host/scenario/scenario_run.h"
#include "host/common/scenario_host.h"
#include "host/web/web_host.h"

WebHost& webHost();  // web_main.cpp

namespace {

// The page's one watch: final, so that its destructor is known to be the whole object's.
struct PageWatch final : ScenarioWatch {
    using ScenarioWatch::ScenarioWatch;
};
std::optional<PageWatch> gWatch;
int gChanges = 0;      // raised whenever a task is done or missed, so the page redraws its panel
std::string gText;     // what the last function returning text returned

const char* keep(std::string text) {
    gText = std::move(text);
    return gText.c_str();
}

const TaskProgress* progressOf(int i) {
    if (!gWatch || i < 0 || size_t(i) >= gWatch->run().progress().size()) return nullptr;
    return &gWatch->run().progress()[size_t(i)];
}

}  // namespace

extern "C" {

// Reads a scenario from `length` bytes of UTF-8 at `text`, named `file` in its error. On success
// it replaces the running one (whose plant goes back to the model's), sets its plant and starts
// its tasks' clock at the instrument's time now; the instrument goes on as it was. Returns "" or
// the one error line, and then the running scenario, if any, stays.
EMSCRIPTEN_KEEPALIVE const char* web_scenario_load(const char* text, int length, const char* file) {
    Scenario scenario;
    std::string error;
    if (!readScenario(std::string_view(text, size_t(length)), file, scenario, error)) return keep(error);
    gWatch.reset();
    ScenarioOutputs outputs;
    outputs.changed = [](const std::vector<int>&, const std::vector<int>&) { ++gChanges; };
    gWatch.emplace(webHost(), std::move(scenario), std::move(outputs));
    ++gChanges;
    return keep("");
}

// 1 while a scenario runs.
EMSCRIPTEN_KEEPALIVE int web_scenario_loaded() { return gWatch.has_value() ? 1 : 0; }
// How often the tasks' state changed since the start: the page redraws its panel when this moves.
EMSCRIPTEN_KEEPALIVE int web_scenario_changes() { return gChanges; }

EMSCRIPTEN_KEEPALIVE const char* web_scenario_name() { return keep(gWatch ? gWatch->run().scenario().name : ""); }
EMSCRIPTEN_KEEPALIVE const char* web_scenario_description() {
    return keep(gWatch ? gWatch->run().scenario().description : "");
}
EMSCRIPTEN_KEEPALIVE int web_scenario_task_count() { return gWatch ? int(gWatch->run().progress().size()) : 0; }
EMSCRIPTEN_KEEPALIVE const char* web_scenario_task_text(int i) {
    return keep(progressOf(i) ? gWatch->run().scenario().tasks[size_t(i)].text : "");
}
// 0 open, 1 done, 2 missed (also 0 for a task that is not there).
EMSCRIPTEN_KEEPALIVE int web_scenario_task_state(int i) {
    const TaskProgress* p = progressOf(i);
    return !p ? 0 : p->done ? 1 : p->missed ? 2 : 0;
}
// When it was done: the instrument's ms from the scenario's start (-1: not done), and the
// computer's clock then (ISO 8601 UTC; "" when not done).
EMSCRIPTEN_KEEPALIVE double web_scenario_task_ms(int i) {
    const TaskProgress* p = progressOf(i);
    return p && p->done ? double(p->virtualMs) : -1;
}
EMSCRIPTEN_KEEPALIVE const char* web_scenario_task_wall_clock(int i) {
    const TaskProgress* p = progressOf(i);
    return keep(p && p->done ? p->wallClock : "");
}

EMSCRIPTEN_KEEPALIVE const char* web_scenario_progress() { return keep(gWatch ? gWatch->run().progressText() : ""); }
// The report as its file holds it, after a task whose time limit has passed is marked missed.
EMSCRIPTEN_KEEPALIVE const char* web_scenario_report() {
    if (!gWatch) return keep("");
    gWatch->finish();
    return keep(printReport(gWatch->run().report()));
}

}  // extern "C"
