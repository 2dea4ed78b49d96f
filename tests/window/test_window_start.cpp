// Starting the window: a key script (--script) runs first on the virtual clock, exactly as headless,
// and the window opens on the state and the clock it reached; the scale fits the display; what
// could not be read is said once on standard error. In-process on SDL's dummy video driver with
// a display size handed in, and the real program under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/common/composed_host.h"
#include "host/common/options.h"
#include "host/capture/png_io.h"
#include "host/window/window.h"
#include "run_window_fixture.h"
#include "sdl_window_fixture.h"
#include "xvfb_fixture.h"

namespace {

namespace fs = std::filesystem;
using Frame = std::vector<uint32_t>;

Frame lcdFrame() { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }

// Power on, the spectrum analyzer's return view, and a while of its 100 ms sweeps: the script ends
// 50 ms before the next tick.
const std::string kToTheReturnAnalyzer = "hold power 1000\ntap down\ntap down\ntap enter\ntap enter\nwait 1050\n";

using ScriptBeforeTheWindow = SdlWindowTest;

TEST_F(ScriptBeforeTheWindow, RunsAsHeadlessAndTheWindowGoesOnFromItsClock) {
    // The same keys headless: the frame they end on, the clock, and the frame a tick later.
    Frame headlessEnd, headlessNext;
    int64_t headlessNow, headlessDue;
    {
        ComposedHost host(config(2).bmpDir, 2);
        std::istringstream in(kToTheReturnAnalyzer);
        std::ostringstream err;
        ASSERT_EQ(runScript(in, host, err, host.scriptHooks()), 0) << err.str();
        headlessEnd = lcdFrame();
        headlessNow = host.now();
        headlessDue = host.nextDeadline();
        host.advanceTo(host.now() + 100);
        headlessNext = lcdFrame();
    }
    ASSERT_EQ(headlessDue, headlessNow + 50);

    resetInstrument();
    SdlWindow w(config(2), SdlWindow::Opening::Later);
    EXPECT_FALSE(w.ok()) << "no window while the script runs";
    const fs::path window = dir / "w.png", lcd = dir / "l.png";
    std::istringstream in(kToTheReturnAnalyzer + "lcd " + lcd.string() + "\nwindow " + window.string() + "\n");
    std::ostringstream err;
    ASSERT_EQ(w.runScript(in, err), 0) << err.str();
    EXPECT_TRUE(lcdFrame() == headlessEnd) << "every tick of the waits delivered, as headless";
    EXPECT_EQ(w.now(), headlessNow);
    EXPECT_EQ(w.nextDeadline(), headlessDue) << "the sweep keeps its remaining time";
    Picture shot;
    ASSERT_TRUE(readPng(lcd.string(), shot.w, shot.h, shot.px));
    EXPECT_TRUE(shot.px == headlessEnd);
    ASSERT_TRUE(readPng(window.string(), shot.w, shot.h, shot.px));
    EXPECT_EQ(shot.w, 800) << "the script's window pictures at the window's scale";

    ASSERT_TRUE(w.open());
    EXPECT_TRUE(showsItsPicture(w)) << "the window opens on the state the script reached";
    EXPECT_TRUE(surface(w).px == shot.px);
    w.advanceTo(w.now() + 100);
    EXPECT_TRUE(lcdFrame() == headlessNext) << "and goes on from the script's clock";
    EXPECT_TRUE(showsItsPicture(w));
}

// The start script's checks read their files from the script's folder, and its manual lines write
// into the export folder, as headless; without one a shot is a bad line that keeps the window shut.
TEST_F(ScriptBeforeTheWindow, ItsChecksAndItsManualAsHeadless) {
    const std::string toModes = "hold power 1000\nwait 100\n";
    {
        ComposedHost host(config(1).bmpDir, 1);
        std::istringstream in(toModes + "lcd " + (dir / "modes.png").string() + "\n");
        std::ostringstream err;
        ASSERT_EQ(runScript(in, host, err, host.scriptHooks()), 0) << err.str();
    }
    resetInstrument();
    {
        SdlWindow w(config(1), SdlWindow::Opening::Later);
        std::istringstream in(toModes + "expect lcd modes.png\nexpect view \"Modes list\"\nshot The Modes list\n");
        std::ostringstream err;
        EXPECT_EQ(w.runScript(in, err, dir.string(), (dir / "manual").string()), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        Picture shot, expected;
        ASSERT_TRUE(readPng((dir / "manual" / "01-the-modes-list.png").string(), shot.w, shot.h, shot.px));
        ASSERT_TRUE(readPng((dir / "modes.png").string(), expected.w, expected.h, expected.px));
        EXPECT_TRUE(shot.px == expected.px);
        EXPECT_TRUE(fs::exists(dir / "manual" / "index.md"));
    }
    resetInstrument();
    {
        SdlWindow w(config(1), SdlWindow::Opening::Later);
        std::istringstream in(toModes + "shot The Modes list\n");
        std::ostringstream err;
        EXPECT_EQ(w.runScript(in, err), 2);
        EXPECT_EQ(err.str(), "script line 3: shot writes a step of a manual: it needs --export DIR\n");
    }
}

using WindowStart = RunWindowTest;

TEST_F(WindowStart, ScriptScaleAndNotesBeforeTheWindowRuns) {
    struct Case {
        const char* what;
        int scale;  // 0: no --scale
        int areaW, areaH;
        std::string script;  // "OUT" is the `window` picture's path; empty: no --script
        void (*spoil)(const fs::path& bmp);
        int status;
        std::string err;   // "BMP" is the data's bmp/ folder
        int pictureWidth;  // of the `window` picture; 0: none written
        int windows;       // how many windows were shown
    };
    const std::string keys = "hold power 1000\ntap f2\nwindow OUT\n";
    const std::string standIn = "; a drawn stand-in is used\n";
    const Case cases[] = {
        {"4K: scale 2, nothing said", 0, 3840, 2120, keys, nullptr, 0, "", 800, 1},
        {"1080p: scale 1", 0, 1920, 1040, keys, nullptr, 0, "", 400, 1},
        {"--scale 3 on 1080p: lowered to 1, one line", 3, 1920, 1040, keys, nullptr, 0,
         "tavrix-sim: --scale 3 makes the window 1200 x 2460, larger than the display's usable 1920 x 1040; drawn at "
         "scale 1, the largest that fits\n",
         400, 1},
        {"a 1024 x 768 projector: the LCD alone, one line", 0, 1024, 768, "hold power 1000\nlcd OUT\n", nullptr, 0,
         "tavrix-sim: the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768; the LCD "
         "is shown alone, as --view lcd shows it (V switches views)\n",
         232, 1},
        {"no script", 0, 1920, 1040, "", nullptr, 0, "", 0, 1},
        {"a bad script line: no window", 0, 1920, 1040, keys + "fly\n", nullptr, 2,
         "script line 4: unknown command 'fly'\n", 400, 0},
        {"a key picture and the cursor missing: a line each, once", 0, 1920, 1040, keys,
         [](const fs::path& bmp) {
             fs::remove(bmp / "KeyF1.bmp");
             fs::remove(bmp / "harrow.cur");
         },
         0, "tavrix-sim: BMP/KeyF1.bmp: missing" + standIn + "tavrix-sim: BMP/harrow.cur: missing" + standIn, 400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetInstrument();
        fs::remove_all(dir / "data" / "bmp");
        fs::copy(std::string(DATA_DIR) + "/bmp", dir / "data" / "bmp");
        if (c.spoil) c.spoil(dir / "data" / "bmp");
        const fs::path out = dir / "w.png";
        fs::remove(out);
        Options opt;
        opt.scale = c.scale ? c.scale : 1;
        opt.scaleGiven = c.scale != 0;
        if (!c.script.empty()) {
            std::string text = c.script;
            text.replace(text.find("OUT"), 3, out.string());
            opt.script = (dir / "keys.script").string();
            std::ofstream(opt.script) << text;
        }
        std::string err;
        int shown;
        const int status = runOnce(opt, c.areaW, c.areaH, err, shown);
        EXPECT_EQ(status, c.status);
        std::string expected = c.err;
        for (size_t at; (at = expected.find("BMP")) != std::string::npos;)
            expected.replace(at, 3, (dir / "data" / "bmp").string());
        EXPECT_EQ(err, expected);
        EXPECT_EQ(shown, c.windows);
        Picture p;
        if (c.pictureWidth) {
            ASSERT_TRUE(readPng(out.string(), p.w, p.h, p.px));
            EXPECT_EQ(p.w, c.pictureWidth);
        } else {
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// The real program under Xvfb, on a 1024 x 1720 screen: without --scale it takes scale 2.
using xvfb::XvfbTest;

struct RealStart {
    const char* what;
    std::string script;     // run by the window at start; "TMP" is the test's folder
    std::string reference;  // headless at scale 2: its last `window TMP/ref.png` is what the window must show
};

void PrintTo(const RealStart& c, std::ostream* os) { *os << c.what; }

class ScriptThenRealWindow : public XvfbTest, public ::testing::WithParamInterface<RealStart> {
protected:
    std::string withTmp(std::string text) const {
        for (size_t at; (at = text.find("TMP")) != std::string::npos;) text.replace(at, 3, dir.string());
        return text;
    }
};

TEST_P(ScriptThenRealWindow, ShowsWhatTheHeadlessRunWrites) {
    const RealStart& c = GetParam();
    const std::string data = (dir / "data").string();
    std::ofstream(dir / "ref.script") << withTmp(c.reference);
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --scale 2 --data '" + data + "' --script '" +
                           (dir / "ref.script").string() + "'")
                              .c_str()),
              0);
    const Picture ref = readPicture(dir / "ref.png");
    std::ofstream(dir / "start.script") << withTmp(c.script);
    sim = xvfb::spawn({SIM_EXE, "--data", data, "--script", (dir / "start.script").string()}, display,
                      (dir / "sim.log").string());
    const std::string window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << xvfb::fileText(dir / "sim.log");
    Picture shot;
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == ref.px; }, shot))
        << ref.w << " x " << ref.h << " expected, shot " << shot.w << " x " << shot.h << "\n"
        << xvfb::fileText(dir / "sim.log");
    if (fs::exists(dir / "start.png")) {
        EXPECT_TRUE(readPicture(dir / "start.png").px == ref.px) << "the script's own `window` picture";
    }
    EXPECT_EQ(xvfb::stop(sim), xvfb::kEndedBySigterm);
    sim = -1;
    EXPECT_EQ(xvfb::fileText(dir / "sim.log"), "") << "nothing said when everything is fine";
}

const RealStart kRealStarts[] = {
    {"the state the script reached", "hold power 1000\ntap f2\nwindow TMP/start.png\n",
     "hold power 1000\ntap f2\nwindow TMP/ref.png\n"},
    // Nobody touches the window: only the script's long press, running on, can power it on.
    {"a timer the script started", "press power\nwait 400\n", "hold power 1000\nwindow TMP/ref.png\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScriptThenRealWindow, ::testing::ValuesIn(kRealStarts), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST_F(XvfbTest, ABadScriptEndsTheRunBeforeTheWindowOpens) {
    std::ofstream(dir / "bad.script") << "hold power 1000\nfly\n";
    sim = xvfb::spawn({SIM_EXE, "--data", (dir / "data").string(), "--script", (dir / "bad.script").string()}, display,
                      (dir / "sim.log").string());
    EXPECT_EQ(waitForExit(), 2) << "a window that opened would wait to be closed";
    EXPECT_EQ(xvfb::fileText(dir / "sim.log"), "script line 2: unknown command 'fly'\n");
}

// F12 in a window started in a folder: the path printed is plain, "DIR/tavrix-lcd-...", in the
// folder --shots names, else the pictures folder when XDG_PICTURES_DIR is set, else the current one.
struct ShotsCase {
    const char* what;
    std::string environment;  // arguments of env(1); {dir} is the test's folder
    std::string options;
    std::string folder;
};

void PrintTo(const ShotsCase& c, std::ostream* os) { *os << c.what; }

class ShotsFolder : public XvfbTest, public ::testing::WithParamInterface<ShotsCase> {};

std::string withDir(std::string s, const fs::path& dir) {
    for (size_t at = s.find("{dir}"); at != std::string::npos; at = s.find("{dir}", at))
        s.replace(at, 5, dir.string());
    return s;
}

TEST_P(ShotsFolder, AScreenshotGoesWhereTheOptionsAndEnvironmentSay) {
    const ShotsCase& c = GetParam();
    const std::string run = "cd '" + dir.string() + "' && exec env " + withDir(c.environment, dir) + " '" SIM_EXE
                            "' --data '" + (dir / "data").string() + "' " + withDir(c.options, dir);
    sim = xvfb::spawn({"sh", "-c", run}, display, (dir / "sim.log").string());
    const std::string window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << xvfb::fileText(dir / "sim.log");
    std::string printed;
    for (auto end = std::chrono::steady_clock::now() + xvfb::kPatience;
         printed.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
        x("xdotool mousemove --window " + window + " 10 10 key F12");
        printed = xvfb::fileText(dir / "sim.log");
    }
    printed = printed.substr(0, printed.find('\n'));
    EXPECT_EQ(fs::path(printed).parent_path(), fs::path(withDir(c.folder, dir))) << printed;
    EXPECT_EQ(fs::path(printed).filename().string().rfind("tavrix-lcd-", 0), 0u) << printed;
    EXPECT_TRUE(fs::exists(printed)) << printed;
}

const ShotsCase kShotsCases[] = {
    {"the current folder", "-u XDG_PICTURES_DIR", "", "{dir}"},
    {"the pictures folder", "XDG_PICTURES_DIR={dir}/pictures", "", "{dir}/pictures"},
    {"an empty pictures variable", "XDG_PICTURES_DIR=", "", "{dir}"},
    {"shots over the pictures folder", "XDG_PICTURES_DIR={dir}/pictures", "--shots '{dir}/mine'", "{dir}/mine"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShotsFolder, ::testing::ValuesIn(kShotsCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
