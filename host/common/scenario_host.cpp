/*
 * Finds and reads a scenario, then follows it while a host runs. ScenarioWatch registers as the
 * host's event observer: key presses go straight to the ScenarioRun, and screen changes first
 * expire overdue tasks and then check the open ones. Any result goes through tell to the printed
 * lines, the report file and the callback, in that order. The plant is shared by the whole
 * program, so the watch sets it when made and resets it when destroyed.
 */
#include "host/common/scenario_host.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "host/capture/output_file.h"
#include "host/capture/screen_state.h"
#include "sim/plant.h"

std::vector<std::string> bundledScenarios(const std::string& dataDir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder sets ec, which skips the loop and gives an empty list.
    for (std::filesystem::directory_iterator it(std::filesystem::path(dataDir) / "scenarios", ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == ".toml" && it->is_regular_file(ec)) names.push_back(p.stem().string());
    }
    // Directory iteration has no defined order, and the names are shown to the user.
    std::sort(names.begin(), names.end());
    return names;
}

bool readNamedScenario(const std::string& given, const std::string& dataDir, Scenario& scenario, std::string& error) {
    std::error_code ec;
    std::string path = given;
    // An existing path wins over a bundled scenario of the same name.
    if (!std::filesystem::exists(given, ec)) {
        const std::filesystem::path bundled = std::filesystem::path(dataDir) / "scenarios" / (given + ".toml");
        // Anything with a slash is meant as a path, so it is not looked for among the bundled
        // ones.
        const bool isName = given.find('/') == std::string::npos;
        if (!isName || !std::filesystem::exists(bundled, ec)) {
            const std::vector<std::string> names = bundledScenarios(dataDir);
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
            error = "no scenario '" + given + "': no such file, nor a bundled scenario of that name (" +
                    (names.empty() ? std::string("none is bundled") : "bundled: " + list) + ")";
            return false;
        }
        path = bundled.string();
    }
    if (!readScenarioFile(path, scenario, error)) return false;
    scenario.file = given;
    return true;
}

bool writeScenarioReport(const ScenarioRun& run, const std::string& path, std::string& error) {
    const std::string text = printReport(run.report());
    std::string why;
    if (writeOutputFile(path, text.data(), text.size(), why)) return true;
    error = cannotWrite(path, why);
    return false;
}

ScenarioWatch::ScenarioWatch(SimHost& host, Scenario scenario, ScenarioOutputs outputs)
    : host_(host), run_(std::move(scenario), host.now()), out_(std::move(outputs)) {
    // Read from run_, because the scenario parameter has been moved from by now.
    setPlant(run_.scenario().plant);
    host_.setEventObserver(this);
    writeReport();
}

ScenarioWatch::~ScenarioWatch() {
    // Leaves an observer that was set after this one in place.
    if (host_.eventObserver() == this) host_.setEventObserver(nullptr);
    resetPlant();
}

void ScenarioWatch::keyPressed(int key, int64_t tMs) { run_.keyPressed(key, tMs); }

void ScenarioWatch::screenChanged(int64_t tMs) {
    if (!run_.open()) return;
    const std::vector<int> missed = run_.expire(tMs);
    // expire may have closed the run, so open() is asked again before the screen state is built.
    const std::vector<int> done = run_.open() ? run_.check(screenState(), tMs) : std::vector<int>{};
    if (!done.empty() || !missed.empty()) tell(done, missed);
}

bool ScenarioWatch::finish() {
    const std::vector<int> missed = run_.expire(host_.now());
    if (!missed.empty()) tell({}, missed);
    return writeReport();
}

void ScenarioWatch::tell(const std::vector<int>& done, const std::vector<int>& missed) {
    if (out_.lines) {
        for (int i : missed) *out_.lines << run_.missedLine(i) << "\n";
        for (int i : done) *out_.lines << run_.doneLine(i) << "\n";
        out_.lines->flush();
    }
    writeReport();
    if (out_.changed) out_.changed(done, missed);
}

bool ScenarioWatch::writeReport() {
    if (out_.reportPath.empty()) return true;
    std::string error;
    if (writeScenarioReport(run_, out_.reportPath, error)) return true;
    // Later failures are silent but still return false, which finish passes on.
    if (!reportFailureSaid_ && out_.err) *out_.err << "tavrix-sim: " << error << "\n";
    reportFailureSaid_ = true;
    return false;
}
