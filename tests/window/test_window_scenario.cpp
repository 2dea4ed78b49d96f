// A scenario in the window: its tasks done by the start script and by the mouse, the title showing
// its name and progress as they come, and the report written when the window closes (a report
// that cannot be written makes the status 2).
#include <fstream>
#include <iterator>

#include "host/capture/json_value.h"
#include "host/common/hotspots.h"
#include "host/scenario/scenario.h"
#include "run_window_fixture.h"
#include "sim/plant.h"
#include "xvfb_fixture.h"

namespace fs = std::filesystem;

namespace {

// The first task is met by powering on alone; the second also needs the selection moved to "NTC
// TDR". A run that only holds power therefore ends with one task done of two.
const char* const kLab = R"(name = "Lab"

[[tasks]]
text = "Power on"
when = [{ path = "poweredOn", is = true }]

[[tasks]]
text = "Choose the TDR"
when = [{ path = "selected.text", is = "NTC TDR" }]
)";

// The stream is not checked, so a report that was never written reaches the parser as empty text.
JsonDoc readJson(const fs::path& p) {
    std::ifstream in(p);
    return JsonDoc::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

class ScenarioWindow : public RunWindowTest {
protected:
    // The plant is put back even after a failed assertion, so a scenario's plant cannot leak into
    // the next test.
    void TearDown() override {
        resetPlant();
        RunWindowTest::TearDown();
    }
    // The scenario is parsed here and handed over in memory; "lab.toml" is only the name given to
    // the parser. The script, by contrast, is a real file, closed at the end of its statement and
    // so complete before the run reads it.
    Options options(const std::string& report) {
        Options opt;
        auto scenario = std::make_shared<Scenario>();
        std::string error;
        EXPECT_TRUE(readScenario(kLab, "lab.toml", *scenario, error)) << error;
        opt.loadedScenario = scenario;
        opt.report = report;
        opt.script = (dir / "start.script").string();
        std::ofstream(opt.script) << "hold power 1000\n";
        return opt;
    }
};

using ScenarioTitle = xvfb::XvfbTest;

}  // namespace

TEST_F(ScenarioWindow, TheStartScriptsTasksAreInTheReportWrittenAtQuit) {
    const fs::path report = dir / "report.json";
    std::string err;
    int shown = 0;
    EXPECT_EQ(runOnce(options(report.string()), 0, 0, err, shown), 0) << err;
    EXPECT_EQ(shown, 1);
    const JsonDoc doc = readJson(report);
    EXPECT_EQ(doc["tasks"][0]["done"], true);
    // The time is on the virtual clock: the script's hold of 1000 ms ends at 1000, however long
    // the test really takes.
    EXPECT_EQ(doc["tasks"][0]["virtualMs"], 1000);
    EXPECT_EQ(doc["tasks"][1]["done"], false);
    EXPECT_TRUE(plantIsModel()) << "the model plant is back once the window is closed";
}

// The folder "missing" is never created, so opening the report fails while the rest of the run
// goes on as usual.
TEST_F(ScenarioWindow, AReportThatCannotBeWrittenIsOneLineAndStatus2) {
    const std::string report = (dir / "missing" / "report.json").string();
    std::string err;
    int shown = 0;
    EXPECT_EQ(runOnce(options(report), 0, 0, err, shown), 2);
    EXPECT_EQ(shown, 1) << "the window runs all the same";
    EXPECT_EQ(err, "tavrix-sim: cannot write " + report + " (No such file or directory)\n");
}

TEST_F(ScenarioTitle, ShowsTheScenarioAndItsProgress) {
    using namespace xvfb;
    std::ofstream(dir / "lab.toml") << kLab;
    std::ofstream(dir / "start.script") << "hold power 1000\n";
    const fs::path report = dir / "report.json";
    // Scale 1 is asked for so that the key positions used below are window pixels as they stand.
    sim = spawn({SIM_EXE, "--data", (dir / "data").string(), "--scale", "1", "--scenario", (dir / "lab.toml").string(),
                 "--report", report.string(), "--script", (dir / "start.script").string()},
                display, (dir / "sim.log").string());
    // Polls until a window bears exactly this title, the anchors ruling out a longer one, and
    // returns its id, or an empty string once kPatience has run out.
    auto windowNamed = [&](const std::string& title) {
        std::string window;
        for (auto until = std::chrono::steady_clock::now() + kPatience;
             window.empty() && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            window = x("xdotool search --name '^" + title + "$'");
            // Only the first id is kept if several are printed, one to a line; without a newline
            // the whole text stays.
            window = window.substr(0, window.find('\n'));
        }
        return window;
    };
    // This title also shows that the start script's power-on has counted, so the click below
    // reaches an instrument that is already on.
    const std::string window = windowNamed("TavrixMini - Lab - Task 1 of 2 done");
    ASSERT_FALSE(window.empty()) << "no window of that title:\n"
                                 << x("xdotool search --name TavrixMini getwindowname %@") << fileText(dir / "sim.log");
    const KeySpot& down = kKeySpots[KeyDown];
    // Down moves the selection to "NTC TDR", which meets the second task.
    x("xdotool mousemove --window " + window + " " + std::to_string(down.cx) + " " + std::to_string(down.cy) +
      " click 1");
    EXPECT_FALSE(windowNamed("TavrixMini - Lab - All 2 tasks done").empty())
        << x("xdotool getwindowname " + window) << fileText(dir / "sim.log");
    // The report is written as the window closes, so the program has to end before the file is
    // read.
    EXPECT_EQ(stop(sim), kEndedBySigterm) << fileText(dir / "sim.log");
    sim = -1;
    const JsonDoc doc = readJson(report);
    EXPECT_EQ(doc["done"], 2);
    // The mouse click is reported under the name of the key it pressed, as the second entry of
    // this task's keys.
    EXPECT_EQ(doc["tasks"][1]["keys"].size(), 2u);
    EXPECT_EQ(doc["tasks"][1]["keys"][1]["key"], "Down");
}
