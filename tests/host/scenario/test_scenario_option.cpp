// --scenario and --report: the options' bad uses, a bad or missing scenario said before anything
// starts, the lines and status of a headless run, the report written (and failing to be), a
// bundled scenario found by its name, and a run without a scenario as it was.
#include <fstream>
#include <iterator>

#include "host/capture/json_value.h"
#include "host/common/options.h"
#include "program_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the simulator with a scenario and checks what a user gets from it: exit status, standard
// output, standard error and the JSON report. Most tests share one path: the fixture writes this
// scenario to lab.toml, sim runs the program with a key script, and outText and errText are
// compared with fixed text. The statuses checked are 0 for a normal run even with tasks missed, 1
// for a failed expectation in the script, and 2 for a bad scenario, a bad script line or a report
// that cannot be written. Wrong option combinations are tested on parseOptions directly, without
// starting the program.
const char* const kLab = R"(name = "Lab"

[[tasks]]
text = "Power on"
when = [{ path = "poweredOn", is = true }]

[[tasks]]
text = "Choose the TDR"
time_limit = 10
when = [{ path = "selected.text", is = "NTC TDR" }, { path = "selected.row", from = 2, to = 2 }]

[[tasks]]
text = "Open the leakage detector"
time_limit = 5
when = [{ path = "mode", is = "Leakage detector" }]
)";

// Timed against the three tasks. Power is held for 1000 ms, which completes the first; 500 ms
// later, at 1500 ms, Down completes the second, well inside its 10 s. The last wait of 6000 ms
// outlasts the third task's limit of 5 s, so that task is reported as missed and not just left
// undone.
const char* const kKeys = "hold power 1000\nwait 500\ntap down\nwait 6000\n";

// The whole standard output of a run with kKeys, in order. Times are virtual milliseconds shown as
// seconds, so 1500 appears as 1.5. A done or missed task has its own line; one still open when the
// script ends shows only in the count of the last line.
const char* const kLabLines =
    "task 1 of 3 done at 1 s: Power on\n"
    "task 2 of 3 done at 1.5 s: Choose the TDR\n"
    "task 3 of 3 missed: its time limit of 5 s passed: Open the leakage detector\n"
    "scenario Lab: 2 of 3 tasks done\n";

// Reads in binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ScenarioOption : public ProgramTest {
protected:
    // The base class goes first because the next line already writes into its folder, dir.
    void SetUp() override {
        ProgramTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a test starts the program that reads it.
        std::ofstream(dir / "lab.toml") << kLab;
    }
    // Carries its own single quotes because it is pasted into a command line, where a space in the
    // folder's path would split the argument.
    std::string lab() const { return "'" + (dir / "lab.toml").string() + "'"; }
    // Has no quotes, unlike lab(), because tests also open this path directly; they add the quotes
    // where it goes into a command line.
    std::string report() const { return (dir / "report.json").string(); }
};

}  // namespace

TEST(ScenarioOptions, BadUsesAreRefusedWithTheirLine) {
    struct Case {
        // Holds the arguments without the program name, which the loop puts in front.
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--headless", "--report", "r.json"}, "--report needs --scenario (it reports the scenario's tasks)"},
        {{"--scenario", "lab", "--report", "r.txt"}, "--report needs a file ending in .json, not 'r.txt'"},
        {{"--scenario", "lab", "--report", ".json"}, "--report needs a file ending in .json, not '.json'"},
        {{"--scenario", ""}, "--scenario needs a file or the name of a bundled scenario, not ''"},
        {{"--headless", "--scenario"}, "--scenario needs a value"},
        {{"--test", "--scenario", "lab", "t.script"},
         "--scenario does nothing with --test (give it to a run of one script with --headless)"},
    };
    // Each case gets new Options and a new error string, so a value set by a refused case cannot
    // carry over into the next.
    for (const Case& c : cases) {
        // The casts are there only because parseOptions takes char**. The vector has no closing
        // null as the argv of main has, so the count passed along is what marks its end.
        std::vector<char*> argv{const_cast<char*>("tavrix-sim")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        Options opt;
        std::string error;
        EXPECT_FALSE(parseOptions(int(argv.size()), argv.data(), opt, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    Options opt;
    std::string error;
    // The counterpart to the refusals: the same two options used properly are accepted, and both
    // values are kept as typed, with the folder in out/r.json untouched. The 5 in the call is the
    // number of entries here, program name included.
    const char* good[] = {"tavrix-sim", "--scenario", "lab", "--report", "out/r.json"};
    ASSERT_TRUE(parseOptions(5, const_cast<char**>(good), opt, error)) << error;
    EXPECT_EQ(opt.scenario, "lab");
    EXPECT_EQ(opt.report, "out/r.json");
}

TEST_F(ScenarioOption, AHeadlessRunSaysEachTaskAndTheEndAndWritesTheReport) {
    // Status 0 although the third task is missed: tasks are reported, not judged.
    EXPECT_EQ(sim(dataArg() + " --scenario " + lab() + " --report '" + report() + "'", kKeys), 0) << errText;
    EXPECT_EQ(outText, kLabLines);
    EXPECT_EQ(errText, "");
    const JsonDoc doc = JsonDoc::parse(readText(report()));
    EXPECT_EQ(doc["scenario"], "Lab");
    // The path as the program received it; the quotes from lab() belong to the command line and
    // are not part of it.
    EXPECT_EQ(doc["file"], (dir / "lab.toml").string());
    EXPECT_EQ(doc["done"], 2);
    EXPECT_EQ(doc["of"], 3);
    EXPECT_EQ(doc["tasks"][1]["virtualMs"], 1500);
    // Times count from the start of the run, at the moment of the press: power at 0 although it is
    // held for a second, Down at 1000 + 500.
    EXPECT_EQ(doc["tasks"][1]["keys"], JsonDoc::parse(R"([{"key": "power", "ms": 0}, {"key": "Down", "ms": 1500}])"));
    EXPECT_EQ(doc["tasks"][2]["missed"], true);
}

TEST_F(ScenarioOption, TasksLeaveTheStatusOfTheRunAsItIs) {
    // An expectation that fails is status 1 with or without a scenario; a task missed is no failure.
    EXPECT_EQ(sim(dataArg() + " --scenario " + lab(), std::string(kKeys) + "expect view nothing\n"), 1);
    EXPECT_EQ(outText, kLabLines);
    // Nothing is pressed, so the first task stays open and only the closing line appears.
    EXPECT_EQ(sim(dataArg() + " --scenario " + lab(), "wait 100\n"), 0);
    EXPECT_EQ(outText, "scenario Lab: 0 of 3 tasks done\n");
    // A bad line stops the script; what the scenario reached is still said.
    EXPECT_EQ(sim(dataArg() + " --scenario " + lab(), "hold power 1000\nbogus\n"), 2);
    EXPECT_EQ(outText, "task 1 of 3 done at 1 s: Power on\nscenario Lab: 1 of 3 tasks done\n");
}

TEST_F(ScenarioOption, AReportThatCannotBeWrittenIsOneLineAndStatus2AndTheRunGoesOn) {
    // The folder "missing" is not created, so there is no place to write the report.
    const std::string bad = (dir / "missing" / "report.json").string();
    EXPECT_EQ(sim(dataArg() + " --scenario " + lab() + " --report '" + bad + "'", kKeys), 2);
    EXPECT_EQ(outText, kLabLines);
    EXPECT_EQ(errText, "tavrix-sim: cannot write " + bad + " (No such file or directory)\n");

    // An older report stays whole when the new one cannot replace it.
    fs::create_directory(dir / "old.json");
    // A folder stands at the report's path. A file cannot take its place, so the write fails at
    // that point and the folder must still be there afterwards.
    EXPECT_EQ(sim(dataArg() + " --scenario " + lab() + " --report '" + (dir / "old.json").string() + "'", kKeys), 2);
    EXPECT_TRUE(fs::is_directory(dir / "old.json"));
    // The first line break is also the last character, so the message is a single line.
    EXPECT_EQ(errText.find('\n'), errText.size() - 1) << errText;
}

TEST_F(ScenarioOption, ABadOrMissingScenarioIsOneLineBeforeAnythingStarts) {
    fs::remove_all(dir / "data" / "scenarios");  // a data folder with none bundled
    std::ofstream(dir / "bad.toml") << "name = \"Lab\"\nnose = 1\n";
    struct Case {
        std::string scenario;
        std::string error;
    };
    // The first three errors are complete, with their line break. The last stops after "cannot
    // read: ", leaving the reason for a folder open.
    const Case cases[] = {
        {(dir / "bad.toml").string(), "tavrix-sim: " + (dir / "bad.toml").string() +
                                          ":2:1: unknown key 'nose' at the top level; allowed: name, description, "
                                          "tdr, leakage, cpd, return, forward, tasks\n"},
        {"nosuch",
         "tavrix-sim: no scenario 'nosuch': no such file, nor a bundled scenario of that name (none is "
         "bundled)\n"},
        {(dir / "nosuch.toml").string(),
         "tavrix-sim: no scenario '" + (dir / "nosuch.toml").string() +
             "': no such file, nor a bundled scenario of that name (none is bundled)\n"},
        {dir.string(), "tavrix-sim: " + dir.string() + ": cannot read: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim(dataArg() + " --scenario '" + c.scenario + "' --report '" + report() + "'", "hold power 1000\n"),
                  2)
            << c.scenario;
        // Compares only as much as the case gives, which lets the same check serve full messages
        // and the shortened one.
        EXPECT_EQ(errText.substr(0, c.error.size()), c.error);
        EXPECT_EQ(errText.find('\n'), errText.size() - 1) << errText;
        EXPECT_EQ(outText, "") << "no script ran";
        EXPECT_FALSE(fs::exists(report())) << "no report written";
    }
    // The window program too says it before it looks for a display.
    EXPECT_EQ(runProgram(SIM_EXE, "--data '" + (dir / "data").string() + "' --scenario nosuch", "", "-u DISPLAY"), 2);
    // cases[1] is the 'nosuch' entry, so both programs must use the same words. DISPLAY is unset
    // for this run; looking for a display first would have produced a different complaint.
    EXPECT_EQ(errText, cases[1].error);
}

TEST_F(ScenarioOption, ANameThatIsNoFileIsTheBundledScenarioOfThatName) {
    fs::remove_all(dir / "data" / "scenarios");  // only the two made here
    fs::create_directory(dir / "data" / "scenarios");
    fs::copy_file(dir / "lab.toml", dir / "data" / "scenarios" / "lab.toml");
    std::ofstream(dir / "data" / "scenarios" / "cable.toml") << "name = \"Cable\"\n";
    EXPECT_EQ(sim(dataArg() + " --scenario lab --report '" + report() + "'", kKeys), 0) << errText;
    EXPECT_EQ(outText, kLabLines);
    // The report repeats the name given on the command line, not the path in the data folder where
    // it was found.
    EXPECT_EQ(JsonDoc::parse(readText(report()))["file"], "lab") << "as the user named it";
    EXPECT_EQ(sim(dataArg() + " --scenario lab.toml", "wait 1\n"), 2) << "a name, not a file name";
    // The names offered are file names without .toml, in alphabetical order, and are exactly what
    // --scenario accepts.
    EXPECT_EQ(errText,
              "tavrix-sim: no scenario 'lab.toml': no such file, nor a bundled scenario of that name (bundled: "
              "cable, lab)\n");
    EXPECT_EQ(sim(dataArg() + " --scenario cable", "wait 1\n"), 0) << errText;
    // A scenario without tasks is valid and still gets its closing line.
    EXPECT_EQ(outText, "scenario Cable: 0 of 0 tasks done\n");
}

TEST_F(ScenarioOption, WithoutAScenarioTheRunIsAsItWas) {
    EXPECT_EQ(sim(dataArg(), kKeys), 0) << errText;
    EXPECT_EQ(outText, "");
    EXPECT_EQ(errText, "");
    SimHost host;
    // A host that has been given no scenario has nothing listening to its events.
    EXPECT_EQ(host.eventObserver(), nullptr);
}
