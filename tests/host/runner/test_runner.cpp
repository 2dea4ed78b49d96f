// tavrix-sim --test: the scripts it finds, its report and counts, its exit status, parallel runs
// equal to serial ones, a fresh instrument for each script, and a signal from outside.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "runner_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kTryHelp = "try 'tavrix-sim --help'\n";

class Runner : public RunnerTest {
protected:
    // A suite: two scripts that pass (one a folder deeper), a bad line, an empty script, two failed
    // expectations in one script, and a file that is no script.
    void writeSuite() {
        write("suite/a_pass.script", "hold power 1000\ntap down\n");
        write("suite/b_bad.script", "hold power 1000\nfly\n");
        write("suite/c_expect.script",
              "hold power 1000\nexpect view \"Modes list\"\nexpect selected.row 3\ntap down\nexpect selected.row 1\n");
        write("suite/d_empty.script", "# nothing but a comment\n");
        write("suite/deeper/e_pass.script", "hold power 1000\nexpect view \"Modes list\"\n");
        write("suite/notes.txt", "not a script\n");
    }
};

TEST_F(Runner, ReportsEachFailingScriptInOrderWithItsLinesAndCloses) {
    writeSuite();
    const Outcome o = sim("--test suite -j 2");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out,
              "FAIL suite/b_bad.script: script line 2: unknown command 'fly'\n"
              "FAIL suite/c_expect.script: script line 3: selected.row is 1, expected 3\n"
              "  script line 5: selected.row is 2, expected 1\n"
              "FAIL suite/d_empty.script: script: no command in it, so it would run nothing and pass\n"
              "2 passed, 3 failed\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(Runner, FindsScriptsUnderFoldersAndRunsFilesNamedWhateverTheirName) {
    writeSuite();
    write("other/one.txt", "hold power 1000\n");
    fs::create_directories(dir / "empty/sub");
    struct Case {
        std::string paths;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"suite/deeper", 0, "1 passed, 0 failed\n", ""},
        {"suite/deeper/ suite/deeper/e_pass.script", 0, "1 passed, 0 failed\n", ""},  // found twice, run once
        {"other/one.txt suite/a_pass.script", 0, "2 passed, 0 failed\n", ""},
        {"suite/b_bad.script", 1, "FAIL suite/b_bad.script: script line 2: unknown command 'fly'\n0 passed, 1 failed\n", ""},
        {"suite/deeper missing", 2, "", "tavrix-sim: --test: missing: no such file or folder\n"},
        {"empty", 2, "", "tavrix-sim: --test: empty: no *.script file in this folder or below\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths);
        const Outcome o = sim("--test " + c.paths);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

TEST_F(Runner, OptionsThatDoNothingOrContradictAreRefused) {
    writeSuite();
    const std::pair<std::string, std::string> cases[] = {
        {"--test", "--test needs a path: a key script or a folder of *.script files"},
        {"--test suite --script x", "--script does nothing with --test (the scripts are its paths)"},
        {"--test suite --save", "--save does nothing with --test (the saves of its scripts stay in memory)"},
        {"--headless --test suite", "--headless does nothing with --test (it always runs without a window)"},
        {"--test suite --shots .", "--shots does nothing with --test"},
        {"--test suite -j 0", "-j needs a whole number from 1 to 256, not '0'"},
        {"--test suite -j257", "-j needs a whole number from 1 to 256, not '257'"},
        {"--test suite -j x", "-j needs a whole number from 1 to 256, not 'x'"},
        {"--test suite -j", "-j needs a value"},
        {"--headless -j 2", "-j does nothing without --test"},
        {"--headless --junit r.xml", "--junit does nothing without --test"},
        {"--headless suite", "unknown option 'suite'"},
        {"--save", "--save does nothing in the window without --settings (the window saves as the instrument does)"},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args);
        const Outcome o = sim(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "tavrix-sim: " + line + "\n" + kTryHelp);
        EXPECT_EQ(o.out, "");
    }
}

// Every script saves an edit and writes what it started from: run one at a time or four at once,
// each starts from the factory settings as a lone run does, not from the data folder's (VOP 70)
// nor from another script's save, and the report is the same.
TEST_F(Runner, ParallelRunsEqualSerialOnesAndEveryScriptStartsFresh) {
    std::string settings = fileText(dir / "data/serv/settings");
    settings[6] = 70;
    write("data/serv/settings", settings);
    const auto data = tree(dir / "data");
    const std::string edit = "tap f2\ntap enter\ntap down\ntap enter\ntap up\ntap enter\ntap exit\ntap f4\n";
    for (int i = 0; i < 12; ++i) {
        const std::string out = (dir / "out" / std::to_string(i)).string();
        std::string text = "hold power 1000\nstate " + out + ".start.json\n" + edit + "lcd " + out + ".png\n";
        if (i % 5 == 2) text += "expect settings.vopPercent 87\n";  // 88 after the edit
        if (i % 5 == 4) text += "tap nowhere\n";
        write("many/" + std::to_string(100 + i) + ".script", text);
    }
    fs::create_directories(dir / "out");
    const Outcome serial = sim("--test many -j 1 --junit serial.xml");
    const auto serialFiles = tree(dir / "out");
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    const Outcome parallel = sim("--test many -j 4 --junit parallel.xml");
    EXPECT_EQ(parallel.status, 1);
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_NE(parallel.out.find("\n8 passed, 4 failed\n"), std::string::npos) << parallel.out;
    EXPECT_TRUE(tree(dir / "out") == serialFiles);
    ASSERT_EQ(serialFiles.size(), 24u);
    // The reports differ in their times only.
    const std::regex times(" (time|timestamp)=\"[^\"]*\"");
    EXPECT_EQ(std::regex_replace(fileText(dir / "parallel.xml"), times, ""),
              std::regex_replace(fileText(dir / "serial.xml"), times, ""));
    EXPECT_TRUE(tree(dir / "data") == data) << "the data folder was written";

    // A lone run from the factory settings writes the same.
    write("lone.script", fileText(dir / "many/106.script"));
    fs::remove(dir / "out/6.start.json");
    ASSERT_EQ(sim("--headless --settings factory --script lone.script").status, 0);
    EXPECT_EQ(fileText(dir / "out/6.start.json"), serialFiles.at("6.start.json"));
    EXPECT_NE(serialFiles.at("6.start.json").find("\"vopPercent\": 87"), std::string::npos);
}

// A signal to the runner ends the script that is running (here one reading a named pipe that
// never ends, so that it is killed once its time to end is over), reports the script that ended
// and ends the runner by the same signal.
TEST_F(Runner, ASignalEndsTheRunningScriptsAndTheRunReportsWhatEnded) {
    write("a.script", "hold power 1000\n");
    const fs::path pipe = dir / "b.pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const pid_t runner = fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
        const int out = open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) _exit(99);
        execl(SIM_EXE, SIM_EXE, "--data", "data", "--test", "-j", "1", "--junit", "r.xml", "a.script", "b.pipe",
              static_cast<char*>(nullptr));
        _exit(98);
    }
    // Opening the pipe for writing returns once the second script has opened it to read.
    const int writer = open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    kill(runner, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(fileText(dir / "out.txt"), "1 passed, 0 failed\n");
    EXPECT_EQ(fileText(dir / "err.txt"), "tavrix-sim: --test ended by a signal; 1 of 2 scripts did not run to their end\n");
    EXPECT_NE(fileText(dir / "r.xml").find("tests=\"1\""), std::string::npos);
}

TEST_F(Runner, RebaselineListsTheFilesEachScriptWroteAndTheNextRunPasses) {
    write("suite/shot.script", "hold power 1000\nexpect lcd modes.png\n");
    Outcome o = sim("--test suite");
    EXPECT_EQ(o.status, 1);
    o = sim("--test suite --rebaseline");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "rebaselined: suite/modes.png\n1 passed, 0 failed\n");
    o = sim("--test suite");
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_EQ(o.out, "1 passed, 0 failed\n");
}

TEST_F(Runner, AReportThatCannotBeWrittenStopsTheRunBeforeAnyScript) {
    write("a.script", "hold power 1000\nlcd a.png\n");
    fs::create_directories(dir / "folder");
    const Outcome o = sim("--test a.script --junit folder");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("tavrix-sim: --junit: cannot write folder (", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

}  // namespace
