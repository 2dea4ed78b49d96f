// Recording what is done in the window as a key script (--record-script): the window in-process on
// SDL's dummy video driver and a virtual clock, its events in, the recorded text out line by line
// (read while the recorder still holds the file), and the headless replay of that text reaching
// the same frames; the option and its bad paths through runWindow; and the real program under
// Xvfb, driven by xdotool with the mouse and the PC keyboard, against its headless replay.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "host/capture/manual_export.h"
#include "host/capture/png_io.h"
#include "host/common/composed_host.h"
#include "host/common/hotspots.h"
#include "host/common/options.h"
#include "host/window/script_recorder.h"
#include "host/window/window.h"
#include "host/skin/window_picture.h"
#include "storage/temp_file.h"
#include "run_window_fixture.h"
#include "sdl_window_fixture.h"
#include "xvfb_fixture.h"

namespace {

namespace fs = std::filesystem;
using Frame = std::vector<uint32_t>;

Frame lcdFrame() { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }

std::string fileText(const fs::path& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

const std::string kHeader = "# recorded in the window: tavrix-sim --headless --script FILE replays it\n";

// What one window run ended on, to compare with its replay.
struct End {
    Frame lcd;
    Picture window;
    int64_t now;
};

class RecordInWindow : public SdlWindowTest {
protected:
    // One event handed to the window at `ms`, and the lines the file must have gained by then.
    struct Step {
        SDL_Event event;
        int64_t ms;
        std::string lines;  // "SHOT" stands for the name of the screen shown, the F12 shot's caption
    };

    // Runs the steps on a fresh window at `scale`, checking the file after each, then closes the
    // recording at closeMs (which must add `last`).
    End record(int scale, const std::vector<Step>& steps, int64_t closeMs, const std::string& last) {
        SdlWindow w(config(scale));
        ScriptRecorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.open(recorded.string(), w.now(), error)) << error;
        EXPECT_TRUE(recorder.place(error)) << error;
        w.recordTo(&recorder);
        std::string before = fileText(recorded);
        EXPECT_EQ(before, kHeader) << "the first line, flushed at once";
        // The lines an event added, each in the file as soon as the window handled the event; what
        // was there stays as it was.
        auto added = [&] {
            const std::string text = fileText(recorded);
            EXPECT_EQ(text.substr(0, before.size()), before);
            std::string lines = text.substr(std::min(before.size(), text.size()));
            before = text;
            return lines;
        };
        // The window on time, woken at each deadline that changes something as its run loop is:
        // a late one skips missed periods, which a replay cannot know of.
        auto onTimeUntil = [&](int64_t ms) {
            for (int64_t due; (due = w.nextEffectiveDeadline()) <= ms;) w.advanceTo(due);
        };
        for (const Step& s : steps) {
            SCOPED_TRACE("the event at " + std::to_string(s.ms) + " ms");
            onTimeUntil(s.ms);
            EXPECT_TRUE(w.handleEvent(s.event, s.ms));
            std::string lines = s.lines;
            if (const size_t at = lines.find("SHOT"); at != std::string::npos) {
                lines.replace(at, 4, shownScreenName());
                shots.push_back(w.lastShot());
                captions.push_back(shownScreenName());
            }
            EXPECT_EQ(added(), lines);
        }
        onTimeUntil(closeMs);
        w.advanceTo(closeMs);
        recorder.finish(w.now());
        EXPECT_EQ(added(), last) << "the close";
        return {lcdFrame(), w.picture().canvas(), w.now()};
    }

    // The recorded file run headless on a fresh instrument at `scale`, its shots exported into
    // `exported`.
    End replay(int scale, const std::string& text) {
        resetInstrument();
        fs::remove_all(exported);
        ComposedHost host(config(scale).bmpDir, scale);
        ScriptHooks hooks = host.scriptHooks();
        hooks.exportDir = exported.string();
        std::istringstream in(text);
        std::ostringstream err;
        EXPECT_EQ(runScript(in, host, err, hooks), 0) << err.str();
        return {lcdFrame(), host.picture().canvas(), host.now()};
    }

    // The window's end and its replay's; the replay left out the `idleMs` before the first event.
    void expectSameEnd(const End& window, const End& replayed, int64_t idleMs = 0) {
        EXPECT_TRUE(window.lcd == replayed.lcd) << "the replay ends on the window's LCD";
        EXPECT_TRUE(window.window.px == replayed.window.px) << "and on its picture, key pictures included";
        EXPECT_EQ(window.now - idleMs, replayed.now) << "at the same moment";
    }

    static std::vector<uint32_t> picture(const fs::path& path) {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(readPng(path.string(), w, h, px)) << path;
        return px;
    }

    static SDL_Event button(Uint32 type, int x, int y, Uint8 which) {
        SDL_Event e = mouse(type, x, y);
        e.button.button = which;
        return e;
    }

    void SetUp() override {
        SdlWindowTest::SetUp();
        recorded = dir / "recorded.script";
        exported = dir / "exported";
    }

    fs::path recorded, exported;
    std::vector<std::string> shots;     // the window's F12 and Shift+F12 pictures, in order
    std::vector<std::string> captions;  // the names of the screens they show
};

TEST_F(RecordInWindow, PcKeysAndTheMouseAsKeysByNameWithTheTimeBetween) {
    const int n = 2;
    auto at = [&](int key, Uint32 type) { return mouse(type, n * kKeySpots[key].cx, n * kKeySpots[key].cy); };
    const std::vector<Step> steps = {
        // The time before the first event is left out: nothing runs while the instrument is off.
        {key(SDL_KEYDOWN, SDLK_p), 120, "press power\n"},
        // The PC's auto-repeat is no press: the press is held until the release, by the wait.
        {key(SDL_KEYDOWN, SDLK_p, KMOD_NONE, 1), 600, ""},
        {key(SDL_KEYDOWN, SDLK_p, KMOD_NONE, 1), 1100, ""},
        {key(SDL_KEYUP, SDLK_p), 1300, "wait 1180\nrelease power\n"},
        // A click on no key while no key is held changes nothing: not written. Nor other buttons,
        // nor keys of the PC that are no instrument key.
        {mouse(SDL_MOUSEBUTTONDOWN, 10, 10), 1400, ""},
        {mouse(SDL_MOUSEBUTTONUP, 10, 10), 1450, ""},
        {button(SDL_MOUSEBUTTONDOWN, n * kKeySpots[KeyF1].cx, n * kKeySpots[KeyF1].cy, SDL_BUTTON_RIGHT), 1500, ""},
        {key(SDL_KEYDOWN, SDLK_a), 1500, ""},
        {at(KeyF2, SDL_MOUSEBUTTONDOWN), 1600, "wait 300\npress f2\n"},
        {at(KeyF2, SDL_MOUSEBUTTONUP), 1650, "wait 50\nrelease f2\n"},
        // Pressed with the mouse and released off every key (outside the window, as a grab
        // delivers it): the release ends the press there, in client pixels.
        {at(KeyDown, SDL_MOUSEBUTTONDOWN), 2000, "wait 350\npress down\n"},
        {mouse(SDL_MOUSEBUTTONUP, -3, 1700), 2500, "wait 500\nmouse up -2 850\n"},
        // Two events at the same moment: no `wait 0` between them.
        {key(SDL_KEYDOWN, SDLK_UP), 2600, "wait 100\npress up\n"},
        {key(SDL_KEYUP, SDLK_UP), 2600, "release up\n"},
        // Held on the PC keyboard into the instrument's own repeat (at 3800, 4000, 4200).
        {key(SDL_KEYDOWN, SDLK_DOWN), 2800, "wait 200\npress down\n"},
        {key(SDL_KEYDOWN, SDLK_DOWN, KMOD_NONE, 1), 3300, ""},
        {key(SDL_KEYUP, SDLK_DOWN), 4250, "wait 1450\nrelease down\n"},
        {key(SDL_KEYDOWN, SDLK_F12), 4300, "wait 50\nshot SHOT\n"},
        {key(SDL_KEYDOWN, SDLK_F12, KMOD_LSHIFT), 4300, "shot window SHOT\n"},
        {at(KeyEnter, SDL_MOUSEBUTTONDOWN), 4400, "wait 100\npress enter\n"},
    };
    const End window = record(n, steps, 5000, "wait 600\n");
    EXPECT_TRUE(fs::exists(dir / "shots")) << "the screenshots were taken";
    expectSameEnd(window, replay(n, fileText(recorded)), 120);
    // The replay with an export folder wrote the window's shots as a series, captioned with the
    // screen's name: the window at the window's scale (the LCD, which F12 writes unscaled, is
    // compared at scale 1 below).
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(captions[0], "Settings list");
    const std::string slug = captionSlug(captions[0]);
    EXPECT_TRUE(picture(exported / ("02-" + slug + ".png")) == picture(shots[1])) << "Shift+F12";
    EXPECT_TRUE(replay(1, fileText(recorded)).lcd == window.lcd) << "client pixels replay at any scale";
    EXPECT_TRUE(picture(exported / ("01-" + slug + ".png")) == picture(shots[0])) << "F12";
    EXPECT_TRUE(fs::exists(exported / "index.md"));
}

// F12 pictures are named by the local time to the millisecond, never the same stamp twice nor an
// older one: taken in a burst they still sort in the order taken, the LCD's and the window's
// alike.
TEST_F(RecordInWindow, F12PicturesSortInTheOrderTaken) {
    SdlWindow w(config(1));
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        w.handleEvent(key(SDL_KEYDOWN, SDLK_F12, i % 3 == 2 ? KMOD_LSHIFT : KMOD_NONE), 10 * i);
        w.handleEvent(key(SDL_KEYUP, SDLK_F12), 10 * i + 5);
        names.push_back(fs::path(w.lastShot()).filename().string());
        EXPECT_TRUE(std::regex_match(names.back(), std::regex("tavrix-(lcd|window)-[0-9]{8}-[0-9]{6}-[0-9]{3}\\.png")))
            << names.back();
    }
    // The stamps after the kind: in the order taken, each once.
    std::vector<std::string> stamps;
    for (const std::string& n : names) stamps.push_back(n.substr(n.find('-', 7) + 1));
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    EXPECT_EQ(std::adjacent_find(stamps.begin(), stamps.end()), stamps.end()) << "no stamp twice";
}

// While a key is held, a mouse press off every key takes the long press over for no key: holding
// P then powers nothing on. The replay needs that press to end the same way.
TEST_F(RecordInWindow, APressOffEveryKeyWhileAKeyIsHeldIsWrittenAsTheMouse) {
    const std::vector<Step> steps = {
        {key(SDL_KEYDOWN, SDLK_p), 0, "press power\n"},
        {mouse(SDL_MOUSEBUTTONDOWN, 30, 700), 500, "wait 500\nmouse down 30 700\n"},
        {key(SDL_KEYUP, SDLK_p), 1500, "wait 1000\nrelease power\n"},
        {mouse(SDL_MOUSEBUTTONUP, 30, 700), 1600, ""},  // nothing held any more
    };
    const End window = record(1, steps, 1600, "wait 100\n");
    EXPECT_EQ(dev.poweredOn, 0);
    expectSameEnd(window, replay(1, fileText(recorded)));
    EXPECT_EQ(dev.poweredOn, 0);
}

// A window left alone for longer than a script's longest wait records several waits, each one
// a script accepts, and the replay still reaches the same moment.
TEST_F(RecordInWindow, AGapOfDaysIsWrittenAsWaitsAScriptAccepts) {
    const int64_t day = 24LL * 60 * 60 * 1000;
    const std::vector<Step> steps = {
        {key(SDL_KEYDOWN, SDLK_p), 0, "press power\n"},
        {key(SDL_KEYUP, SDLK_p), 1200, "wait 1200\nrelease power\n"},
        {key(SDL_KEYDOWN, SDLK_DOWN), 1200 + 2 * day + 5, "wait 86400000\nwait 86400000\nwait 5\npress down\n"},
        {key(SDL_KEYUP, SDLK_DOWN), 1300 + 2 * day, "wait 95\nrelease down\n"},
    };
    const End window = record(1, steps, 1300 + 3 * day, "wait 86400000\n");
    EXPECT_EQ(dev.poweredOn, 1);
    expectSameEnd(window, replay(1, fileText(recorded)));
}

// The recording grows in a file of its own until the window is on the screen: a run that ends
// before (a bad start script, a window that cannot open) leaves the file of that name as it was,
// and no other file behind; placed, it replaces that file, or the file a symbolic link names.
TEST_F(RecordInWindow, TheFileOfThatNameIsKeptUntilTheRecordingIsPlaced) {
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    std::ofstream(recorded) << "mine\n";
    std::string error;
    {
        ScriptRecorder recorder;
        ASSERT_TRUE(recorder.open(recorded.string(), 0, error)) << error;
        recorder.press(10, KeyPower);
        EXPECT_EQ(fileText(recorded), "mine\n");
    }
    EXPECT_EQ(fileText(recorded), "mine\n");
    EXPECT_EQ(entries().size(), before.size() + 1) << "nothing left beside it";

    fs::create_symlink(recorded, dir / "link.script");
    {
        ScriptRecorder recorder;
        ASSERT_TRUE(recorder.open((dir / "link.script").string(), 0, error)) << error;
        ASSERT_TRUE(recorder.place(error)) << error;
        recorder.press(10, KeyPower);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.script"));
    EXPECT_EQ(fileText(recorded), kHeader + "press power\n");
    EXPECT_EQ(entries().size(), before.size() + 2);
}

// The recorded script follows the rule of every output: a new file takes the umask's mode, a file
// replaced keeps its own, a write-protected one is refused and left as it was, and a dangling link
// gets the file it names made.
TEST_F(RecordInWindow, ModesAndLinksAsEveryOutputHasThem) {
    struct Case {
        const char* what;
        unsigned oldMode;     // of a file already there; 0: none
        bool danglingLink;    // the path is a link to a file not yet made
        std::string refusal;  // "" when written
        unsigned mode;        // of the file written
    };
    const Case cases[] = {
        {"a new file", 0, false, "", 0640},
        {"a file replaced", 0604, false, "", 0604},
        {"a write-protected file", 0444, false, "write-protected", 0444},
        {"a dangling link", 0, true, "", 0640},
    };
    const mode_t saved = umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "made.script", link = dir / "link.script";
        fs::remove(file);
        fs::remove(link);
        if (c.oldMode) {
            std::ofstream(file) << "mine\n";
            fs::permissions(file, fs::perms(c.oldMode));
        }
        if (c.danglingLink) fs::create_symlink(file.filename(), link);
        const fs::path path = c.danglingLink ? link : file;
        std::string error;
        {
            ScriptRecorder recorder;
            const bool opened = recorder.open(path.string(), 0, error) && recorder.place(error);
            EXPECT_EQ(opened, c.refusal.empty()) << error;
            if (!opened) {
                EXPECT_EQ(error, "cannot write the key script " + path.string() + " (" + c.refusal + ")");
                EXPECT_EQ(fileText(file), "mine\n");
            }
            recorder.finish(10);
        }
        if (c.refusal.empty()) {
            EXPECT_EQ(fileText(file), kHeader) << "nothing happened: no wait";
        }
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        if (c.danglingLink) {
            EXPECT_TRUE(fs::is_symlink(link));
        }
        for (const auto& e : fs::directory_iterator(dir)) EXPECT_FALSE(isTempName(e.path())) << e.path();
    }
    umask(saved);
}

// A write that fails (here: the file size limit, as a full disk would) is said once and ends the
// recording; the lines written before stay whole.
TEST_F(RecordInWindow, AFailedWriteIsSaidOnceAndEndsTheRecording) {
    ScriptRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(recorded.string(), 0, error)) << error;
    ASSERT_TRUE(recorder.place(error)) << error;
    // A file larger than the line the failure prints, which goes to a file under the same limit.
    std::string start;
    for (int i = 0; i < 200; ++i) start += "tap down\n";
    recorder.copyStartScript("start", start);
    recorder.press(100, KeyPower);
    const std::string before = fileText(recorded);
    const std::string end = "tap down\n# the window:\nwait 100\npress power\n";
    ASSERT_EQ(before.substr(before.size() - end.size()), end);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    testing::internal::CaptureStderr();
    recorder.release(200, KeyPower);
    const bool still = recorder.recording();
    recorder.press(300, KeyDown);
    recorder.finish(400);
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(still);
    EXPECT_EQ(err, "tavrix-sim: cannot write " + recorded.string() + " (File too large); the recording stops here\n");
    EXPECT_EQ(fileText(recorded), before);
}

using RecordOption = RunWindowTest;

TEST_F(RecordOption, TheOptionAndItsCombinations) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string error;
    };
    const Case cases[] = {
        {{"--record-script", "k.script"}, true, ""},
        {{"--record-script", "k.script", "--script", "s.script", "--shots", "shots"}, true, ""},
        {{"--record-script"}, false, "--record-script needs a value"},
        {{"--headless", "--record-script", "k.script"}, false, "--record-script does nothing with --headless"},
        {{"--record-script", "k.script", "--headless"}, false, "--record-script does nothing with --headless"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"tavrix-sim"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        std::string line;
        for (std::string& a : args) {
            argv.push_back(a.data());
            line += " " + a;
        }
        Options opt;
        std::string error;
        SCOPED_TRACE(line);
        EXPECT_EQ(parseOptions(int(argv.size()), argv.data(), opt, error), c.ok);
        EXPECT_EQ(error, c.error);
        if (c.ok) {
            EXPECT_EQ(opt.recordScript, "k.script");
        }
    }
    EXPECT_NE(std::string(kUsage).find("--record-script FILE"), std::string::npos);
}

TEST_F(RecordOption, AFileThatCannotBeWrittenEndsTheRunBeforeTheWindowOpens) {
    fs::create_directories(dir / "a-folder");
    ASSERT_EQ(mkfifo((dir / "pipe.script").c_str(), 0644), 0);
    const fs::path kept = dir / "kept.script";
    struct Case {
        const char* what;
        fs::path record;
        std::string script;  // the start script; empty: none
        int status;
        std::string err;      // "PATH" is the recording's path
        std::string content;  // of the recording's path after the run
    };
    const Case cases[] = {
        {"a missing folder", dir / "no-folder" / "k.script", "", 2,
         "tavrix-sim: cannot write the key script PATH (No such file or directory)\n", ""},
        {"a folder", dir / "a-folder", "", 2, "tavrix-sim: cannot write the key script PATH (a folder)\n", ""},
        {"a full disk", "/dev/full", "", 2, "tavrix-sim: cannot write the key script PATH (No space left on device)\n",
         ""},
        // Refused at once, never waited on: the start is not held up.
        {"a pipe that no program reads", dir / "pipe.script", "", 2,
         "tavrix-sim: cannot write the key script PATH (a pipe that no program reads)\n", ""},
        // A bad start script ends the run before the recording is made: the file is as it was.
        {"a bad start script", kept, "hold power 1000\nfly\n", 2, "script line 2: unknown command 'fly'\n", "mine\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetInstrument();
        std::ofstream(kept) << "mine\n";
        Options opt;
        opt.recordScript = c.record.string();
        if (!c.script.empty()) {
            opt.script = (dir / "start.script").string();
            std::ofstream(opt.script) << c.script;
        }
        std::string err;
        int shown;
        EXPECT_EQ(runOnce(opt, 1920, 1040, err, shown), c.status);
        std::string expected = c.err;
        if (const size_t at = expected.find("PATH"); at != std::string::npos)
            expected.replace(at, 4, c.record.string());
        EXPECT_EQ(err, expected);
        EXPECT_EQ(shown, 0) << "no window opened";
        if (fs::is_regular_file(c.record)) {
            EXPECT_EQ(fileText(c.record), c.content);
        }
    }
}

// A pipe that a program reads is written straight into, as the lines happen.
TEST_F(RecordOption, APipeThatAProgramReadsIsWrittenStraightInto) {
    const fs::path pipe = dir / "pipe.script";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Options opt;
    opt.recordScript = pipe.string();
    std::string err;
    int shown;
    EXPECT_EQ(runOnce(opt, 1920, 1040, err, shown), 0) << err;
    EXPECT_EQ(shown, 1);
    char buf[4096];
    const ssize_t n = read(reader, buf, sizeof buf);
    close(reader);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, size_t(n)).substr(0, kHeader.size()), kHeader);
    EXPECT_TRUE(fs::is_fifo(pipe)) << "the pipe stays a pipe";
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_FALSE(isTempName(e.path())) << e.path();
}

// With --script the recording starts with the start script's lines (its pictures as comments), so
// the replay reaches the state the window opened on; it may even record over the start script.
TEST_F(RecordOption, TheStartScriptComesFirstAndItsPicturesAreNotWrittenAgain) {
    const fs::path start = dir / "start.script", lcd = dir / "start.png";
    struct Case {
        std::string script;  // --script
        fs::path record;     // --record-script
        std::string named;   // how the recording names the start script
    };
    const Case cases[] = {
        {start.string(), dir / "recorded.script", start.string()},
        {start.string(), start, start.string()},
        {"-", dir / "recorded.script", "(standard input)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " recorded into " + c.record.filename().string());
        resetInstrument();
        const std::string startText = "hold power 1000\n# settings\ntap f2\n  lcd " + lcd.string() + "\nwindow " +
                                      (dir / "w.png").string() +
                                      "\n\nmouse down 10 10\nmouse up 10 10\npress down\nwait 250";
        std::ofstream(start) << startText;
        std::istringstream standardInput(startText);
        std::streambuf* const cin = std::cin.rdbuf(standardInput.rdbuf());
        Options opt;
        opt.script = c.script;
        opt.recordScript = c.record.string();
        std::string err;
        int shown;
        const int status = runOnce(opt, 1920, 1040, err, shown);
        std::cin.rdbuf(cin);
        ASSERT_EQ(status, 0) << err;
        EXPECT_EQ(shown, 1);
        const Frame windowEnd = lcdFrame();
        const std::string text = fileText(c.record);
        const std::string copy =
            kHeader + "# the start script " + c.named +
            ", as it ran before the window opened:\nhold power 1000\n# settings\ntap f2\n#   lcd " + lcd.string() +
            "\n# window " + (dir / "w.png").string() +
            "\n\nmouse down 10 10\nmouse up 10 10\npress down\nwait 250\n# the window:\n";
        ASSERT_EQ(text.substr(0, copy.size()), copy);
        // Then the real time from the window's opening to its first event, the quit.
        const std::string rest = text.substr(copy.size());
        EXPECT_TRUE(rest.empty() || (rest.rfind("wait ", 0) == 0 && rest.find('\n') == rest.size() - 1)) << rest;

        fs::remove(lcd);
        ComposedHost host((dir / "data" / "bmp").string() + "/", 1);
        resetInstrument();
        std::istringstream in(text);
        std::ostringstream e;
        ASSERT_EQ(runScript(in, host, e, host.scriptHooks()), 0) << e.str();
        EXPECT_FALSE(fs::exists(lcd)) << "the replay writes no picture of the start script";
        EXPECT_TRUE(lcdFrame() == windowEnd) << "Down held, from the start script to the close";
    }
}

// The real program under Xvfb: the mouse on the skin and the PC keyboard through xdotool, then the
// recorded file replayed headless with --export. The window's own screenshots at the end (F12,
// Shift+F12) are the series the replay must write, and its LCD at the close the window's too.
class RecordRealWindow : public xvfb::XvfbTest {
protected:
    static Frame lcdOf(const Picture& p) {
        Frame f;
        const Rect r = WindowPicture::lcdRect();
        if (p.w < r.x + r.w || p.h < r.y + r.h) return f;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) f.push_back(p.at(r.x + x, r.y + y));
        return f;
    }
    // Waits until the window's LCD differs from `before`; returns what it shows then.
    Frame lcdChangedFrom(const Frame& before) {
        Picture shot;
        EXPECT_TRUE(waitFor(
            window, [&](const Picture& p) { return lcdOf(p).size() == before.size() && lcdOf(p) != before; }, shot))
            << "the LCD did not change; the window saw:\n"
            << xvfb::fileText(dir / "recorded.script") << xvfb::fileText(dir / "sim.log");
        return lcdOf(shot);
    }
    // Waits until the recording's last line is `last`: the window has handled that event (each
    // line is in the file as soon as its event is handled).
    void recorded(const std::string& last) {
        std::string text;
        for (auto end = std::chrono::steady_clock::now() + xvfb::kPatience; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            text = xvfb::fileText(dir / "recorded.script");
            if (text.size() > last.size() &&
                text.compare(text.size() - last.size() - 2, std::string::npos, "\n" + last + "\n") == 0)
                return;
        }
        ADD_FAILURE() << "the recording does not end in '" << last << "':\n" << text;
    }
    void at(int key, const std::string& what) {
        x("xdotool mousemove --window " + window + " " + std::to_string(kKeySpots[key].cx) + " " +
          std::to_string(kKeySpots[key].cy) + " " + what);
    }
    void pcKeys(const std::string& what) { x("xdotool mousemove --window " + window + " 10 10 " + what); }
    // Waits for the program to print a path holding `name`; returns it.
    std::string printed(const std::string& name) {
        for (auto end = std::chrono::steady_clock::now() + xvfb::kPatience; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            std::istringstream log(xvfb::fileText(dir / "sim.log"));
            for (std::string line; std::getline(log, line);)
                if (line.find(name) != std::string::npos) return line;
        }
        ADD_FAILURE() << "no " << name << " printed:\n" << xvfb::fileText(dir / "sim.log");
        return "";
    }
    Picture screen() {
        Picture p;
        EXPECT_TRUE(screenshot(window, p));
        return p;
    }
    std::string window;
};

TEST_F(RecordRealWindow, TheReplayOfWhatWasDoneReachesTheSameFrames) {
    const std::string data = (dir / "data").string(), recordedFile = (dir / "recorded.script").string();
    sim = xvfb::spawn(
        {SIM_EXE, "--data", data, "--scale", "1", "--shots", (dir / "shots").string(), "--record-script", recordedFile},
        display, (dir / "sim.log").string());
    window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << xvfb::fileText(dir / "sim.log");
    // The window painted (the skin with a black LCD, as headless draws it) before any key.
    std::ofstream(dir / "start.script") << "window " << (dir / "start.png").string() << "\n";
    ASSERT_EQ(std::system(
                  ("'" SIM_EXE "' --headless --data '" + data + "' --script '" + (dir / "start.script").string() + "'")
                      .c_str()),
              0);
    const Picture start = readPicture(dir / "start.png");
    Picture shot;
    ASSERT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == start.px; }, shot));
    Frame lcd = lcdOf(shot);

    at(KeyPower, "mousedown 1");  // held until the instrument is on
    lcdChangedFrom(lcd);
    x("xdotool mouseup 1");
    recorded("release power");
    pcKeys("key F2");  // the Settings list
    recorded("release f2");
    at(KeyDown, "click 1");
    recorded("release down");
    lcd = lcdOf(screen());
    pcKeys("keydown Down");  // held into the instrument's own repeat: the press, then a repeat
    lcdChangedFrom(lcdChangedFrom(lcd));
    x("xdotool keyup Down");
    recorded("release down");
    at(KeyUp, "mousedown 1 mousemove --window " + window + " 10 10 mouseup 1");  // released off the key
    recorded("mouse up 10 10");
    x("xdotool mousemove --window " + window + " 30 700 click 1");  // on no key
    pcKeys("key F12");
    const std::string lcdShot = printed("tavrix-lcd-");
    pcKeys("key shift+F12");
    const std::string windowShot = printed("tavrix-window-");
    EXPECT_EQ(xvfb::stop(sim), xvfb::kEndedBySigterm) << xvfb::fileText(dir / "sim.log");
    sim = -1;

    std::string text = xvfb::fileText(recordedFile);
    for (const char* l : {"\npress power\n", "\nrelease power\n", "\npress f2\n", "\nrelease f2\n", "\npress down\n",
                          "\nrelease down\n", "\npress up\n", "\nmouse up 10 10\n"})
        EXPECT_NE(text.find(l), std::string::npos) << l << " in\n" << text;
    EXPECT_EQ(text.find("mouse down"), std::string::npos) << "the click on no key is left out:\n" << text;
    // The shots as steps of a series, captioned with the screen shown (the Settings list).
    for (const char* l : {"\nshot Settings list\n", "\nshot window Settings list\n"})
        EXPECT_NE(text.find(l), std::string::npos) << l << " in\n" << text;
    EXPECT_EQ(text.rfind("wait ", text.size() - 2), text.rfind('\n', text.size() - 2) + 1)
        << "the last line waits up to the close:\n"
        << text;
    std::ofstream(dir / "replay.script") << text << "lcd " << (dir / "replay-end.png").string() << "\n";
    const fs::path exported = dir / "exported";
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --scale 1 --data '" + data + "' --export '" + exported.string() +
                           "' --script '" + (dir / "replay.script").string() + "'")
                              .c_str()),
              0);
    const Picture lcdAtShot = readPicture(lcdShot);
    EXPECT_TRUE(readPicture(exported / "01-settings-list.png").px == lcdAtShot.px) << "the LCD at the F12 shot";
    EXPECT_TRUE(readPicture(exported / "02-settings-list.png").px == readPicture(windowShot).px)
        << "the window at the Shift+F12 shot";
    EXPECT_NE(xvfb::fileText(exported / "index.md").find("### 2. Settings list\n"), std::string::npos);
    EXPECT_TRUE(readPicture(dir / "replay-end.png").px == lcdAtShot.px) << "the LCD at the close";
}

}  // namespace
