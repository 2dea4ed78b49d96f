#include "host/common/program_start.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>

#include "core/config.h"
#include "core/vector_unit.h"
#include "host/common/composed_host.h"
#include "host/common/data_location.h"
#include "host/common/end_signal.h"
#include "host/common/scenario_host.h"
#include "host/common/script.h"
#include "host/common/settings_start.h"
#include "host/common/test_runner.h"
#include "host/common/sim_host.h"
#include "storage/settings.h"

namespace {

// Where a run's settings come from and where its saves go. The window saves as the instrument
// does; a headless run, and a run from given settings, keeps its saves in memory unless --save, so
// that running it again starts alike. --test starts every script from the factory settings.
bool prepareSettings(const Options& opt) {
    setSettingsSavesToFile(opt.save || (!opt.headless && opt.settings.empty()));
    setSavesOverGivenSettings(opt.save);
    const std::string start = !opt.settings.empty() ? opt.settings : opt.test ? kFactorySettingsWord : "";
    std::string error;
    if (start.empty() || startSettingsFromSource(start, error)) return true;
    std::cerr << "tavrix-sim: " << error << "\n";
    return false;
}

}  // namespace

int startProgram(int argc, char** argv, Options& opt) {
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::cerr << "tavrix-sim: " << error << "\ntry 'tavrix-sim --help'\n";
        return 2;
    }
    const DataEnvironment env = processEnvironment(argv[0]);
    DataLocation location;
    std::string locationError;
    const bool located = locateData(opt.dataDir, env, location, locationError);
    if (opt.help) {
        std::cout << kUsage << (located ? describeDataLocation(location) : "This run: " + locationError + ".\n");
        return 0;
    }
    if (opt.version) {
        std::cout << kVersion << "\n";
        return 0;
    }
    calibrationAccessCode = opt.accessCode;
    // TAVRIX_VECTOR_UNIT=off: the plain paths, as on a processor without the vector unit (the
    // same pixels); the web test times the native program on the code the page runs. =avx2: the
    // 256-bit paths, as on a processor without the 512-bit unit.
    if (const char* v = std::getenv("TAVRIX_VECTOR_UNIT")) {
        if (std::string_view(v) == "off") useVectorUnit(VectorUnit::Plain);
        if (std::string_view(v) == "avx2") useVectorUnit(VectorUnit::Avx2);
    }
    if (!located) {
        std::cerr << "tavrix-sim: " << locationError << "\n";
        return 2;
    }
    // The scenario is read before anything starts: a bad file is its one line, and no window.
    if (!opt.scenario.empty()) {
        auto scenario = std::make_shared<Scenario>();
        if (!readNamedScenario(opt.scenario, location.dataDir, *scenario, error)) {
            std::cerr << "tavrix-sim: " << error << "\n";
            return 2;
        }
        opt.loadedScenario = std::move(scenario);
    }
    if (!preparePerUserFolder(location, locationError)) {
        std::cerr << "tavrix-sim: " << locationError << "\n";
        return 2;
    }
    setDataDir(location.dataDir.c_str());
    setSettingsDir(location.settingsDir.c_str());
    if (!prepareSettings(opt)) return 2;
    catchEndSignals();
    SimHost::setRunEndingCheck(endSignalCaught);
    return -1;
}

namespace {

int runHeadlessScript(const Options& opt, ComposedHost& host) {
    ScriptHooks hooks = host.scriptHooks();
    hooks.rebaseline = opt.rebaseline;
    hooks.report = &std::cout;
    hooks.exportDir = opt.exportDir;
    if (opt.script.empty() || opt.script == "-") return runScript(std::cin, host, std::cerr, hooks);
    hooks.scriptDir = scriptFolder(opt.script);
    std::ifstream in;
    std::string why;
    if (!openScriptFile(opt.script, in, why)) {
        std::cerr << "tavrix-sim: cannot read script " << opt.script << " (" << why << ")\n";
        return 2;
    }
    return runScript(in, host, std::cerr, hooks);
}

}  // namespace

int runHeadless(const Options& opt) {
    if (opt.test) return runTests(opt);
    ComposedHost host(std::string(dataDir()) + "/bmp/", opt.scale);
    host.reportPictureProblems();
    // A scenario's tasks are said on standard output as they are done; its report is written
    // as it goes, and a report that could not be written at the end makes the status 2.
    std::unique_ptr<ScenarioWatch> scenario;
    if (opt.loadedScenario)
        scenario = std::make_unique<ScenarioWatch>(host, *opt.loadedScenario,
                                                   ScenarioOutputs{&std::cout, opt.report, &std::cerr, {}});
    int status = runHeadlessScript(opt, host);
    if (scenario) {
        const bool reported = scenario->finish();
        std::cout << scenario->run().endLine() << std::endl;
        if (!reported) status = 2;
    }
    // Every line ran, but a save failed (said in its line when it happened): the settings the
    // run ends with are not all in the file, which automation must be able to tell.
    if (status == 0 && failedSettingsSaves() > 0) return kExitSettingsNotSaved;
    return status;
}
