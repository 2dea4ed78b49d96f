#include "host/scenario/scenario_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/capture/key_label.h"


namespace {

// The fixed start of the computer's clock that SOURCE_DATE_EPOCH gives (seconds since 1970, the
// variable of reproducible builds), in ms, or -1 when it is not set to a whole number: with it a
// report reads the same on every run (the manual's examples), its wall clock that start plus the
// instrument's time.
int64_t fixedEpochMs() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text || std::strlen(text) > 12) return -1;
    int64_t seconds = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        seconds = seconds * 10 + (*c - '0');
    }
    return seconds * 1000;
}

// The computer's clock, ISO 8601 UTC with milliseconds; `sinceStartMs` of the instrument's time
// after the scenario's start, which stands in for the clock where SOURCE_DATE_EPOCH fixes it.
std::string wallClockNow(int64_t sinceStartMs) {
    const int64_t fixed = fixedEpochMs();
    const int64_t ms =
        fixed >= 0 ? fixed + sinceStartMs
                   : std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::time_t t = std::time_t(ms / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", int(ms % 1000));
    return text;
}

bool conditionHolds(const JsonDoc& state, const TaskCondition& c) {
    JsonDoc actual;
    std::string error;
    if (!c.range) return checkState(state, c.path, c.expected, actual, error) == StateCheck::Holds;
    // A key missing on the screen shown, or a step into a null, is no number in the range.
    if (!findInState(state, c.path, actual, error) || !actual.is_number()) return false;
    const double v = actual.get<double>();
    return (!c.hasFrom || v >= c.from) && (!c.hasTo || v <= c.to);
}

bool taskHolds(const JsonDoc& state, const ScenarioTask& task) {
    for (const TaskCondition& c : task.when)
        if (!conditionHolds(state, c)) return false;
    return true;
}

// The report's keys of a task, each pressed key on one line.
bool reportOnOneLine(std::string_view key, const JsonDoc&) { return key == "keys"; }


}  // namespace

ScenarioRun::ScenarioRun(Scenario scenario, int64_t startMs)
    : scenario_(std::move(scenario)),
      startMs_(startMs),
      startWallClock_(wallClockNow(0)),
      progress_(scenario_.tasks.size()) {}

void ScenarioRun::keyPressed(int key, int64_t nowMs) { keys_.push_back({keyLabel(key), nowMs - startMs_}); }

std::vector<int> ScenarioRun::expire(int64_t nowMs) {
    std::vector<int> missed;
    for (size_t i = 0; i < progress_.size(); ++i) {
        TaskProgress& p = progress_[i];
        const long long limit = scenario_.tasks[i].timeLimitMs;
        if (p.done || p.missed || limit < 0 || nowMs - startMs_ <= limit) continue;
        p.missed = true;
        missed.push_back(int(i));
    }
    return missed;
}

std::vector<int> ScenarioRun::check(const JsonDoc& state, int64_t nowMs) {
    expire(nowMs);
    std::vector<int> done;
    for (size_t i = 0; i < progress_.size(); ++i) {
        TaskProgress& p = progress_[i];
        if (p.done || p.missed || !taskHolds(state, scenario_.tasks[i])) continue;
        p.done = true;
        p.virtualMs = nowMs - startMs_;
        p.wallClock = wallClockNow(p.virtualMs);
        p.keysBefore = keys_.size();
        done.push_back(int(i));
    }
    return done;
}

bool ScenarioRun::open() const {
    for (const TaskProgress& p : progress_)
        if (!p.done && !p.missed) return true;
    return false;
}

int ScenarioRun::doneCount() const {
    int n = 0;
    for (const TaskProgress& p : progress_) n += p.done;
    return n;
}

std::string ScenarioRun::progressText() const {
    const size_t of = progress_.size();
    const int done = doneCount();
    if (of == 0) return "";
    if (size_t(done) == of) return "All " + std::to_string(of) + (of == 1 ? " task done" : " tasks done");
    if (done == 0) return "0 of " + std::to_string(of) + (of == 1 ? " task done" : " tasks done");
    return "Task " + std::to_string(done) + " of " + std::to_string(of) + " done";
}

std::string ScenarioRun::doneLine(int i) const {
    return "task " + std::to_string(i + 1) + " of " + std::to_string(progress_.size()) + " done at " +
           secondsText(progress_[size_t(i)].virtualMs) + ": " + scenario_.tasks[size_t(i)].text;
}

std::string ScenarioRun::missedLine(int i) const {
    const ScenarioTask& task = scenario_.tasks[size_t(i)];
    return "task " + std::to_string(i + 1) + " of " + std::to_string(progress_.size()) + " missed: its time limit of " +
           secondsText(task.timeLimitMs) + " passed: " + task.text;
}

std::string ScenarioRun::endLine() const {
    return "scenario " + scenario_.name + ": " + std::to_string(doneCount()) + " of " +
           std::to_string(progress_.size()) + (progress_.size() == 1 ? " task done" : " tasks done");
}

JsonDoc ScenarioRun::report() const {
    JsonDoc doc = JsonDoc::object();
    doc["scenario"] = scenario_.name;
    doc["file"] = scenario_.file;
    doc["started"] = startWallClock_;
    JsonDoc tasks = JsonDoc::array();
    for (size_t i = 0; i < progress_.size(); ++i) {
        const TaskProgress& p = progress_[i];
        JsonDoc t = JsonDoc::object();
        t["text"] = scenario_.tasks[i].text;
        t["done"] = p.done;
        t["missed"] = p.missed;
        t["virtualMs"] = p.done ? JsonDoc(p.virtualMs) : JsonDoc(nullptr);
        t["wallClock"] = p.done ? JsonDoc(p.wallClock) : JsonDoc(nullptr);
        if (p.done) {
            JsonDoc keys = JsonDoc::array();
            for (size_t k = 0; k < p.keysBefore; ++k) {
                JsonDoc key = JsonDoc::object();
                key["key"] = keys_[k].key;
                key["ms"] = keys_[k].virtualMs;
                keys.push_back(std::move(key));
            }
            t["keys"] = std::move(keys);
        } else {
            t["keys"] = nullptr;
        }
        tasks.push_back(std::move(t));
    }
    doc["tasks"] = std::move(tasks);
    doc["done"] = doneCount();
    doc["of"] = progress_.size();
    return doc;
}

// The report keeps the scenario's texts as written (UTF-8), for the trainer who reads it.
std::string printReport(const JsonDoc& report) {
    return printJson(report, reportOnOneLine, 0, JsonChars::Utf8) + "\n";
}
