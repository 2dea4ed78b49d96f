// The two programs: tavrix-sim, which runs headless without ever loading the window toolkit, and
// tavrix-sim-window beside it, which it becomes for a window. What the loader traces (LD_DEBUG)
// shows which libraries a run loaded; a copy of tavrix-sim alone in a folder shows what happens
// without its window program.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

class TwoPrograms : public ProgramTest {
protected:
    // Runs exe under the loader's library trace; returns the trace (every process's) in `trace`.
    int traced(const std::string& exe, const std::string& args, const std::string& script, std::string& trace) {
        const fs::path traceDir = dir / "trace";
        fs::remove_all(traceDir);
        fs::create_directory(traceDir);
        const int status =
            runProgram(exe, args, script, "LD_DEBUG=libs LD_DEBUG_OUTPUT='" + (traceDir / "ld").string() + "'");
        trace.clear();
        for (const auto& entry : fs::directory_iterator(traceDir)) {
            std::ifstream f(entry.path());
            trace.append(std::istreambuf_iterator<char>(f), {});
        }
        return status;
    }
};

TEST_F(TwoPrograms, AHeadlessRunLoadsNoWindowLibrary) {
    const fs::path lcd = dir / "l.png", window = dir / "w.png";
    for (const std::string& script :
         {std::string("wait 0\n"), "hold power 1000\ntap f2\nlcd " + lcd.string() + "\nwindow " + window.string() + "\n"}) {
        SCOPED_TRACE(script == "wait 0\n" ? "the shortest script" : "keys, an LCD and a window picture");
        std::string trace;
        EXPECT_EQ(traced(SIM_EXE, dataArg(), script, trace), 0) << errText;
        EXPECT_EQ(errText, "");
        EXPECT_NE(trace.find("libc.so"), std::string::npos) << "the loader traced the run:\n" << trace;
        EXPECT_EQ(trace.find("libSDL"), std::string::npos) << trace;
    }
    EXPECT_TRUE(fs::exists(lcd));
    EXPECT_TRUE(fs::exists(window));
#ifdef WINDOW_EXE
    // The trace does show the toolkit where it is loaded: the window program's own headless run.
    std::string trace;
    EXPECT_EQ(traced(WINDOW_EXE, dataArg(), "wait 0\n", trace), 0) << errText;
    EXPECT_NE(trace.find("libSDL2"), std::string::npos) << trace;
#endif
}

// Options and the data folder are checked as before; only the window itself needs the program
// beside it.
TEST_F(TwoPrograms, WithoutItsWindowProgramOnlyTheWindowIsRefused) {
    const fs::path lone = dir / "lone";
    fs::create_directory(lone);
    fs::copy_file(SIM_EXE, lone / "tavrix-sim");
    fs::copy(dir / "data", lone / "data", fs::copy_options::recursive);  // the default data folder
    const std::string exe = (lone / "tavrix-sim").string(), png = (lone / "m.png").string();
    const std::string tryHelp = "try 'tavrix-sim --help'\n";
    struct Case {
        const char* what;
        std::string args, script;
        int status;
        std::string err;
    };
    const Case cases[] = {
#ifdef WINDOW_EXE
        {"the window", "", "", 2,
         "tavrix-sim: cannot start the window program " + (lone / "tavrix-sim-window").string() +
             " (missing); use --headless to run a key script without a window\n"},
#else
        {"the window", "", "", 2,
         "tavrix-sim: this build has no window (configured with TAVRIX_WINDOW=OFF); use --headless\n"},
#endif
        {"a bad option", "--scale 7", "", 2,
         "tavrix-sim: --scale needs a whole number from 1 to 4, not '7'\n" + tryHelp},
        {"no data folder", "--data '" + (lone / "none").string() + "'", "", 2,
         "tavrix-sim: no data folder at " + (lone / "none").string() + " (it needs serv/ and bmp/)\n"},
        {"headless", "--headless", "hold power 1000\nlcd " + png + "\n", 0, ""},
        {"the version", "--version", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runProgram(exe, c.args, c.script), c.status);
        EXPECT_EQ(errText, c.err);
    }
    EXPECT_TRUE(fs::exists(png)) << "the headless run used the data folder beside the copy";
}

#ifdef WINDOW_EXE
// Without a display the window program is the one that says so: tavrix-sim got there, also when
// started through a link from another folder (the window program sits beside the real file).
TEST_F(TwoPrograms, TheWindowIsTheProgramBesideTheRealFile) {
    fs::create_directory(dir / "bin");
    fs::create_symlink(SIM_EXE, dir / "bin" / "tavrix-sim");
    for (const std::string& exe : {std::string(SIM_EXE), (dir / "bin" / "tavrix-sim").string()}) {
        SCOPED_TRACE(exe);
        EXPECT_EQ(runProgram(exe, "--data '" + (dir / "data").string() + "'", "",
                             "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"),
                  2);
        EXPECT_EQ(errText,
                  "tavrix-sim: no display to open the window on (DISPLAY is not set); use --headless to run a key "
                  "script without a window\n");
    }
}

// A display that cannot be reached ends the run as no display does, before anything is shown (SDL
// would otherwise fall back on a driver that shows nothing, and the window would run unseen); a
// key script being recorded keeps the file of its name as it was.
TEST_F(TwoPrograms, ADisplayThatCannotBeReachedEndsTheRun) {
    const fs::path kept = dir / "keys.script";
    std::ofstream(kept) << "mine\n";
    EXPECT_EQ(
        runProgram(SIM_EXE, "--data '" + (dir / "data").string() + "' --record-script '" + kept.string() + "'", "",
                   "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + dir.string() + "' DISPLAY=:987"),
        2);
    const std::string line =
        "tavrix-sim: cannot reach the display :987; use --headless to run a key script without a window\n";
    ASSERT_GE(errText.size(), line.size()) << errText;
    EXPECT_EQ(errText.substr(errText.size() - line.size()), line);
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine\n");
    size_t beside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        beside += e.path().filename().string().rfind("keys.script", 0) == 0;
    EXPECT_EQ(beside, 1u) << "no temporary file left";
}
#endif

}  // namespace
