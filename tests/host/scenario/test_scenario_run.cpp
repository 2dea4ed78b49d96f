// A running scenario: each form of condition met and not met, a task done at the first frame that
// shows it (through a key or a timer, on a real instrument behind a SimHost), time limits, the
// printed lines and the report's exact contents.
#include <regex>

#include "host/capture/screen_state.h"
#include "host/common/scenario_host.h"
#include "host_fixture.h"
#include "core/power.h"
#include "sim/plant.h"

namespace {

// Builds a condition that wants one value at a dotted path. A path that doesn't parse is reported
// by EXPECT_TRUE and the test goes on, so look for that failure first when a case behaves oddly.
// The default tolerance of -1 asks for an exact match; the tables below show 0.5 accepting a
// difference of exactly 0.5.
TaskCondition equal(const char* path, JsonDoc value, double tolerance = -1) {
    TaskCondition c;
    std::string error;
    EXPECT_TRUE(parseStatePath(path, c.path, error)) << error;
    c.expected = ExpectedValue{std::move(value), tolerance};
    return c;
}

// A number within from..to; NaN leaves that end open.
TaskCondition range(const char* path, double from, double to) {
    TaskCondition c;
    std::string error;
    EXPECT_TRUE(parseStatePath(path, c.path, error)) << error;
    c.range = true;
    // A NaN is the one double that is unequal to itself, so this is false exactly for an open end.
    c.hasFrom = from == from;
    c.hasTo = to == to;
    // An open end stores 0 and not the NaN, so hasFrom and hasTo must be read before from and to:
    // a 0 with its flag off is no bound.
    c.from = c.hasFrom ? from : 0;
    c.to = c.hasTo ? to : 0;
    return c;
}

constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();

// A limit counts in milliseconds from the scenario's start, not from the host's zero; -1 means the
// task has no limit.
ScenarioTask task(std::string text, std::vector<TaskCondition> when, long long limitMs = -1) {
    return ScenarioTask{std::move(text), std::move(when), limitMs};
}

// The name and file set here reappear letter for letter in the expected end line and report below,
// so changing them means changing those texts too.
Scenario scenario(std::vector<ScenarioTask> tasks) {
    Scenario s;
    s.name = "Lab one";
    s.file = "lab.toml";
    s.tasks = std::move(tasks);
    return s;
}

// A screen state as the document has it, for the conditions alone.
const JsonDoc kState = JsonDoc::parse(R"({
  "poweredOn": true, "view": "TDR trace", "dialog": null,
  "selected": {"row": 2, "text": "NTC TDR"},
  "markers": [{"distance": {"value": 229.5, "unit": "m"}}],
  "measurement": null
})");

}  // namespace

TEST(ScenarioConditions, EachFormHoldsOrNot) {
    struct Case {
        const char* what;
        TaskCondition condition;
        bool holds;
    };
    // The distance in kState is 229.5, so against 230 the difference is 0.5: a tolerance of 0.5
    // holds and 0.49 doesn't. Both ends of a range belong to it. A range with both ends open still
    // wants a number, so it fails on a record and on a null. A path that leads nowhere just fails
    // to hold here, whereas a key script treats a wrong path as a bad line.
    const Case cases[] = {
        {"text equal", equal("view", "TDR trace"), true},
        {"text differs", equal("view", "TDR setup"), false},
        {"truth equal", equal("poweredOn", true), true},
        {"a whole number equals its float", equal("selected.row", 2.0), true},
        {"number differs, exact", equal("markers.0.distance.value", 230), false},
        {"number within tolerance", equal("markers.0.distance.value", 230, 0.5), true},
        {"number just past tolerance", equal("markers.0.distance.value", 230, 0.49), false},
        {"range holds", range("markers.0.distance.value", 229, 231), true},
        {"range at its ends", range("markers.0.distance.value", 229.5, 229.5), true},
        {"range below", range("markers.0.distance.value", 230, 240), false},
        {"range above", range("markers.0.distance.value", 200, 229), false},
        {"range open below, holds", range("markers.0.distance.value", kOpen, 230), true},
        {"range open below, above it", range("markers.0.distance.value", kOpen, 229), false},
        {"range open above, holds", range("markers.0.distance.value", 229, kOpen), true},
        {"range open above, below it", range("markers.0.distance.value", 230, kOpen), false},
        {"range of a text", range("view", 0, 10), false},
        {"range of a record", range("markers.0.distance", kOpen, kOpen), false},
        {"a path into a null", equal("measurement.level.value", 3), false},
        {"a range into a null", range("measurement.level.value", kOpen, kOpen), false},
        {"a key the screen does not have", equal("nosuch", 1), false},
        {"an index past the end", equal("markers.1.distance.value", 229.5), false},
        {"a step into a text", equal("view.first", "T"), false},
    };
    for (const Case& c : cases) {
        // A fresh run for each row, because a task once done stays done and would hide the result
        // of the next row. With a single task, check returns either one index or nothing.
        ScenarioRun run(scenario({task("t", {c.condition})}), 0);
        EXPECT_EQ(run.check(kState, 100).size(), c.holds ? 1u : 0u) << c.what;
        EXPECT_EQ(run.progress()[0].done, c.holds) << c.what;
    }
}

TEST(ScenarioConditions, ATaskIsDoneOnlyWhenAllItsConditionsHoldAtOnce) {
    ScenarioRun run(scenario({task("both", {equal("view", "TDR trace"), equal("selected.row", 3)}),
                              task("one", {equal("view", "TDR trace")})}),
                    0);
    // check returns the indexes, counted from 0, of the tasks that this very call completed. The
    // row is still 2 here, so the first task stays open.
    EXPECT_EQ(run.check(kState, 10), std::vector<int>{1});
    JsonDoc later = kState;
    later["selected"]["row"] = 3;
    later["view"] = "TDR setup";
    // The view matched at 10 ms and the row matches now, but a condition met earlier isn't
    // remembered: the state passed in must satisfy the whole task by itself.
    EXPECT_TRUE(run.check(later, 20).empty()) << "each held once, never together";
    later["view"] = "TDR trace";
    // The second task's condition holds again as well, yet its index isn't returned a second time.
    EXPECT_EQ(run.check(later, 30), std::vector<int>{0});
    EXPECT_EQ(run.progress()[0].virtualMs, 30);
    EXPECT_EQ(run.progress()[1].virtualMs, 10) << "a task done stays done";
    // With both tasks done there is nothing left to wait for, so the run is no longer open.
    EXPECT_FALSE(run.open());
}

TEST(ScenarioTimeLimits, ATaskPastItsLimitIsMissedAndNeverDone) {
    // Started at 500 ms, the limit of 1000 ends at 1500 on the host's clock and the limit of 2000
    // at 2500. The comparison is strict: 1500 is still in time and 1501 is too late.
    ScenarioRun run(
        scenario({task("in time", {equal("view", "TDR trace")}, 2000), task("late", {equal("view", "TDR trace")}, 1000),
                  task("no limit", {equal("view", "TDR trace")})}),
        500);  // the scenario's clock starts at 500 ms of the host's
    EXPECT_TRUE(run.expire(1500).empty()) << "at its limit a task is still open";
    EXPECT_EQ(run.expire(1501), std::vector<int>{1});
    EXPECT_TRUE(run.expire(1600).empty()) << "missed once";
    // The state would satisfy the missed task too; its index is absent because a miss is final.
    EXPECT_EQ(run.check(kState, 2500), (std::vector<int>{0, 2})) << "done at exactly its limit";
    EXPECT_TRUE(run.progress()[1].missed);
    EXPECT_FALSE(run.progress()[1].done);
    // A task that was not done keeps -1 as its time, which the report turns into null.
    EXPECT_EQ(run.progress()[1].virtualMs, -1);
    EXPECT_EQ(run.doneCount(), 2);

    ScenarioRun late(scenario({task("late", {equal("view", "TDR trace")}, 1000)}), 0);
    // No expire call comes first here: check applies the limit by itself before it looks at the
    // conditions, so the result doesn't depend on the caller expiring tasks in time.
    EXPECT_TRUE(late.check(kState, 1001).empty()) << "a check past the limit misses it, not does it";
    EXPECT_TRUE(late.progress()[0].missed);
}

TEST(ScenarioLines, ProgressAndTheLinesAHeadlessRunPrints) {
    ScenarioRun run(
        scenario({task("Open the TDR", {equal("view", "TDR trace")}), task("Never", {equal("view", "nothing")}, 60000),
                  task("Also", {equal("poweredOn", true)})}),
        0);
    EXPECT_EQ(run.progressText(), "0 of 3 tasks done");
    run.check(kState, 14500);
    // The 2 is how many tasks are done, not which one was done last: tasks 1 and 3 were completed
    // by the same check.
    EXPECT_EQ(run.progressText(), "Task 2 of 3 done");
    // The argument is an index from 0 while the printed number counts from 1. Times are printed in
    // seconds without trailing zeros: 14500 ms gives 14.5 and 250 ms gives 0.25.
    EXPECT_EQ(run.doneLine(0), "task 1 of 3 done at 14.5 s: Open the TDR");
    // The line is built from the task and its limit alone; at 14.5 s this task has not been missed
    // yet.
    EXPECT_EQ(run.missedLine(1), "task 2 of 3 missed: its time limit of 60 s passed: Never");
    EXPECT_EQ(run.endLine(), "scenario Lab one: 2 of 3 tasks done");

    // A scenario of one task takes the singular "task" in its texts.
    ScenarioRun one(scenario({task("Only", {equal("poweredOn", true)})}), 0);
    one.check(kState, 250);
    EXPECT_EQ(one.doneLine(0), "task 1 of 1 done at 0.25 s: Only");
    EXPECT_EQ(one.progressText(), "All 1 task done");
    EXPECT_EQ(one.endLine(), "scenario Lab one: 1 of 1 task done");
    // With no tasks there is no progress to tell, so the text is empty and not "0 of 0".
    EXPECT_EQ(ScenarioRun(scenario({}), 0).progressText(), "");
}

// The instrument behind a headless host, with a scenario watching it as the programs make it.
class ScenarioOnHost : public HostTest {
protected:
    // The plant is shared state that doesn't belong to a host, so it is put back here before the
    // base fixture cleans up; a plant left over would change what later tests measure.
    void TearDown() override {
        resetPlant();
        HostTest::TearDown();
    }
};

TEST_F(ScenarioOnHost, ATaskIsDoneAtTheFirstFrameThatShowsItByKeyOrByTimer) {
    SimHost host;
    // Moving the host's clock on first makes its time and the scenario's differ by 300 ms, so a
    // time taken from the wrong clock shows up in the numbers below.
    host.advanceTo(300);  // the scenario starts at 300 ms of the host's clock
    ScenarioWatch watch(
        host,
        scenario({task("Power on", {equal("poweredOn", true)}), task("Third row", {equal("selected.row", 3)}),
                  task("Fourth row", {equal("selected.row", 4)})}),
        {});
    // The power-on comes with the long press's timer, 1 s after the press, the key still held;
    // Down shows the second row at once, and held, the third when its long press repeats it.
    ASSERT_EQ(run(host,
                  "press power\nwait 3000\nrelease power\nwait 200\npress down\nwait 1100\nrelease down\n"
                  "tap down\nwait 4000\n"),
              0);
    const auto& p = watch.run().progress();
    EXPECT_TRUE(p[0].done && p[1].done && p[2].done);
    // Times from the scenario's start: power goes down at 0 and the instrument is on at 1000. Down
    // is pressed at 3000 + 200 = 3200 and repeats at 4200, which gives the third row. The wait of
    // 1100 ends at 4300, where the tap gives the fourth.
    EXPECT_EQ(p[0].virtualMs, 1000) << "not when the key went down, nor when the wait ended";
    EXPECT_EQ(p[1].virtualMs, 4200);
    EXPECT_EQ(p[2].virtualMs, 4300);
    EXPECT_EQ(p[0].keysBefore, 1u);
    EXPECT_EQ(p[1].keysBefore, 2u) << "the repeat of a held key is no key pressed";
    EXPECT_EQ(p[2].keysBefore, 3u);
    // Three presses are recorded: power, the held Down and the tapped Down. Neither the releases
    // nor the repeat add an entry.
    ASSERT_EQ(watch.run().keys().size(), 3u);
    EXPECT_EQ(watch.run().keys()[0].key, "power");
    EXPECT_EQ(watch.run().keys()[0].virtualMs, 0);
    EXPECT_EQ(watch.run().keys()[1].key, "Down");
    EXPECT_EQ(watch.run().keys()[1].virtualMs, 3200);
}

TEST_F(ScenarioOnHost, TheWatchSetsThePlantAndPutsTheModelBack) {
    Scenario s = scenario({});
    // The flag alone, with no reflection listed, is enough to take the plant away from its model.
    s.plant.tdr.reflectionsSet = true;
    {
        SimHost host;
        // Declared after the host, the watch is destroyed before it, so it can still reach the
        // host while it undoes its work.
        ScenarioWatch watch(host, s, {});
        EXPECT_FALSE(plantIsModel());
        // The watch makes itself the host's event observer, which a second watch on the same host
        // would also need to be.
        EXPECT_EQ(host.eventObserver(), &watch);
    }
    EXPECT_TRUE(plantIsModel());
}

TEST_F(ScenarioOnHost, TasksAreSaidAsTheyAreDoneOrMissedAndTheReportHoldsTheWay) {
    SimHost host;
    std::ostringstream lines, err;
    int told = 0;
    const std::string report = (dir / "report.json").string();
    // The four options are the stream for the task lines, the report's path, the stream for errors
    // and a callback that is told of tasks done or missed.
    ScenarioWatch watch(
        host,
        scenario({task("Power on", {equal("poweredOn", true)}, 5000), task("Second row", {equal("selected.row", 2)}),
                  task("TDR", {equal("mode", "NTC TDR")}, 10000), task("Never", {equal("view", "nothing")})}),
        {&lines, report, &err, [&](const std::vector<int>&, const std::vector<int>&) { ++told; }});
    // Power comes on at 1000 ms, Down is tapped at 1500, and Enter at 13500, which is past the
    // third task's limit of 10 s.
    ASSERT_EQ(run(host, "hold power 1000\nwait 500\ntap down\nwait 12000\ntap enter\n"), 0);
    EXPECT_EQ(lines.str(),
              "task 1 of 4 done at 1 s: Power on\n"
              "task 2 of 4 done at 1.5 s: Second row\n"
              "task 3 of 4 missed: its time limit of 10 s passed: TDR\n");
    // Two tasks done and one missed, at three different moments, make three calls. The fourth task
    // has no limit and stays open without a word.
    EXPECT_EQ(told, 3);
    EXPECT_TRUE(watch.finish());
    EXPECT_EQ(err.str(), "");

    std::ifstream in(report);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::regex stamp(R"("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")");
    // The three stamps are the start and the two tasks done. They come from the computer's clock,
    // so they are counted and then replaced by T before the exact comparison.
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), stamp), std::sregex_iterator()), 3) << text;
    text = std::regex_replace(text, stamp, "\"T\"");
    // A task's keys run from the scenario's start and not from the task before, so power is listed
    // under both tasks done. A missed task and one still open differ in the missed flag alone.
    EXPECT_EQ(text, R"({
  "scenario": "Lab one",
  "file": "lab.toml",
  "started": "T",
  "tasks": [
    {
      "text": "Power on",
      "done": true,
      "missed": false,
      "virtualMs": 1000,
      "wallClock": "T",
      "keys": [
        {"key": "power", "ms": 0}
      ]
    },
    {
      "text": "Second row",
      "done": true,
      "missed": false,
      "virtualMs": 1500,
      "wallClock": "T",
      "keys": [
        {"key": "power", "ms": 0},
        {"key": "Down", "ms": 1500}
      ]
    },
    {
      "text": "TDR",
      "done": false,
      "missed": true,
      "virtualMs": null,
      "wallClock": null,
      "keys": null
    },
    {
      "text": "Never",
      "done": false,
      "missed": false,
      "virtualMs": null,
      "wallClock": null,
      "keys": null
    }
  ],
  "done": 2,
  "of": 4
}
)");
}

TEST_F(ScenarioOnHost, ALimitThatPassesWithNoFrameIsMissedAtTheEnd) {
    SimHost host;
    std::ostringstream lines;
    // An empty report path means that no report is written, and finish still returns true.
    ScenarioWatch watch(host, scenario({task("Power on", {equal("poweredOn", true)}, 2000)}),
                        {&lines, "", nullptr, {}});
    ASSERT_EQ(run(host, "wait 3000\n"), 0);
    // With no key pressed the instrument stays off and draws nothing, so nobody has looked at the
    // limit yet, though it passed 1 s ago. finish is what settles it.
    EXPECT_EQ(lines.str(), "");
    EXPECT_TRUE(watch.finish());
    EXPECT_EQ(lines.str(), "task 1 of 1 missed: its time limit of 2 s passed: Power on\n");
}

TEST_F(ScenarioOnHost, AReportThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
    SimHost host;
    std::ostringstream lines, err;
    // The parent folder doesn't exist, so the file can't be created; that is where the system's
    // reason in the expected message comes from.
    const std::string report = (dir / "no-folder" / "report.json").string();
    ScenarioWatch watch(host, scenario({task("Power on", {equal("poweredOn", true)})}), {&lines, report, &err, {}});
    ASSERT_EQ(run(host, "hold power 1000\n"), 0);
    EXPECT_EQ(lines.str(), "task 1 of 1 done at 1 s: Power on\n");
    EXPECT_FALSE(watch.finish());
    // The comparison is of the whole stream, so a second copy of the message would fail it.
    EXPECT_EQ(err.str(), "tavrix-sim: cannot write " + report + " (No such file or directory)\n");
}

// With SOURCE_DATE_EPOCH the report's clock is that start plus the instrument's time, so two runs
// write the same bytes; a value that is no whole number leaves the computer's clock.
TEST_F(ScenarioOnHost, AFixedEpochGivesTheWallClockOfTheInstrumentsTime) {
    struct Case {
        const char* epoch;
        const char* started;  // nullptr: the computer's clock, not the fixed one
        const char* done;
    };
    // Down is tapped 1.5 s after the start, hence the .500 in the done stamps. The third value
    // ends in two letters O, not zeros, so it is no number even though it begins with digits. A
    // plain 0 is a valid start.
    const Case cases[] = {
        {"1798934400", "2027-01-03T00:00:00.000Z", "2027-01-03T00:00:01.500Z"},
        {"0", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:01.500Z"},
        {"17989632OO", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epoch);
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        // The instrument outlives the host, so without this reset the second row would begin with
        // it already on and the second line selected.
        resetInstrument();
        SimHost host;
        ScenarioWatch watch(host, scenario({task("Second row", {equal("selected.row", 2)})}), {});
        ASSERT_EQ(run(host, "hold power 1000\nwait 500\ntap down\n"), 0);
        const JsonDoc report = watch.run().report();
        const std::string started = report["started"], done = report["tasks"][0]["wallClock"];
        if (c.started) {
            EXPECT_EQ(started, c.started);
            EXPECT_EQ(done, c.done);
        } else {
            // The computer's time can't be known here, so the test rules out the two fixed starts:
            // 1970 would mean that the bad value was read as 0.
            EXPECT_NE(started.substr(0, 4), "1970");
            EXPECT_NE(started, "2027-01-03T00:00:00.000Z");
        }
    }
    // The environment belongs to the process, so the variable is removed to leave the later tests
    // on the computer's clock.
    unsetenv("SOURCE_DATE_EPOCH");
}
