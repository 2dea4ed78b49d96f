// The checks of key scripts: expect lines over the screen state, the LCD and the window picture,
// wait until, --rebaseline, the statuses they end with, and the script that holds no command.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/device_state.h"
#include "host/capture/picture_diff.h"
#include "host/capture/png_io.h"
#include "host/capture/screen_state.h"
#include "host/common/composed_host.h"
#include "program_fixture.h"

namespace fs = std::filesystem;

namespace {

#define ON "hold power 1000\n"
// Four script lines, ON included; count them when a test expects a line number after it.
#define CPD_PASSIVE ON "tap enter\ntap enter\nwait 500\n"

// Read in binary, so that a comparison sees the file's exact bytes.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs scripts inside the test process and keeps what they said. The statuses the tests rely on
// are 0 when everything holds, 1 when an expectation fails and 2 when the script itself is bad.
// One overload goes on with the host it is given; the other starts from a reset instrument and a
// new host, so its scripts need ON again.
class Checks : public ProgramTest {
protected:
    // Both are overwritten by each run, so look at them before the next check.
    std::string err, out;
    // Runs `text` on `host` with the expect files in the fixture's folder.
    int check(SimHost& host, const std::string& text, bool rebaseline = false, ScriptHooks hooks = {}) {
        // Every call is a script of its own, so its line numbers start again at 1 even when the
        // host is carried over from an earlier call.
        std::istringstream in(text);
        std::ostringstream e, o;
        // File names in expect lines are relative to this folder, which is why the tests write
        // "menu.png" and find it under dir.
        hooks.scriptDir = dir.string();
        hooks.rebaseline = rebaseline;
        hooks.report = &o;
        const int status = runScript(in, host, e, hooks);
        err = e.str();
        out = o.str();
        return status;
    }
    int check(const std::string& text, bool rebaseline = false) {
        // The instrument's state is global and survives the host, so a new SimHost alone would not
        // give a fresh start.
        resetInstrument();
        SimHost host;
        return check(host, text, rebaseline);
    }
};

TEST_F(Checks, OneValueOfTheStateHoldsOrEachFailureIsListedAndTheScriptRunsOn) {
    struct Case {
        const char* line;
        const char* failure;  // "" when it holds
    };
    // A bare word counts as text, while true, null, numbers and anything in JSON form keep their
    // type: that is why the quoted "1" doesn't match the number 1. With the row at 1, a target of
    // 1.4 is 0.4 away and within 0.5, but 1.6 is 0.6 away and fails.
    const Case cases[] = {
        {"expect view \"Modes list\"", ""},
        {"expect tab Modes", ""},
        {"expect poweredOn true", ""},
        {"expect dialog null", ""},
        {"expect selected {\"row\": 1, \"text\": \"CPD radar\"}", ""},
        {"expect selected.row 1", ""},
        {"expect selected.row 1.0", ""},
        {"expect selected.row 1.4 0.5", ""},
        {"expect settings.bluetoothPin [1, 2, 3, 4]", ""},
        {"expect settings.bluetoothPin.3 4", ""},
        {"expect markers.0.level null", ""},  // a step into a null names a null
        {"expect markers null", ""},
        {"expect view \"TDR trace\"", "view is \"Modes list\", expected \"TDR trace\""},
        {"expect view Modes", "view is \"Modes list\", expected \"Modes\""},
        {"expect poweredOn false", "poweredOn is true, expected false"},
        {"expect selected.row 2", "selected.row is 1, expected 2"},
        {"expect selected.row 1.6 0.5", "selected.row is 1, expected 1.6 within 0.5"},
        {"expect selected.row \"1\"", "selected.row is 1, expected \"1\""},
        {"expect dialog {}", "dialog is null, expected {}"},
        {"expect markers.0.level.value -12.3", "markers.0.level.value is null, expected -12.3"},
    };
    std::string script = ON, expected;
    int failures = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script += std::string(cases[i].line) + "\n";
        if (*cases[i].failure) {
            expected += "script line " + std::to_string(i + 2) + ": " + cases[i].failure + "\n";
            ++failures;
        }
    }
    const fs::path after = dir / "after.json";
    script += "state " + after.string() + "\n";
    // With fewer than two failures the test could not show that the script carries on after the
    // first one.
    ASSERT_GT(failures, 1);
    EXPECT_EQ(check(script), 1);
    EXPECT_EQ(err, expected);
    EXPECT_TRUE(fs::exists(after)) << "the script runs on after a failure";
    // A run without failures gives 0, so the 1 above does come from the expectations.
    EXPECT_EQ(check(ON "expect view \"Modes list\"\n"), 0) << err;
}

TEST_F(Checks, ABadPathOrValueIsABadLine) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // These are mistakes in the script, not differences on the screen, so they must not pass for a
    // failed expectation: a misspelt key would otherwise look like a value that is merely wrong.
    // The same holds for a wait: a bad path is refused at once and not waited for until the limit.
    const Case cases[] = {
        {"expect veiw \"Modes list\"", "unknown key 'veiw' in the path 'veiw'"},
        {"expect settings.bluetoothPin.4 1", "index 4 out of range in the path 'settings.bluetoothPin.4': settings.bluetoothPin holds 4"},
        {"expect settings.bluetoothPin.x 1", "settings.bluetoothPin is a list: 'x' is not an index of it, in the path 'settings.bluetoothPin.x'"},
        {"expect view.name x", "view is a text, with nothing inside, in the path 'view.name'"},
        {"expect selected..row 1", "empty step in the path 'selected..row'"},
        {"expect selected.row", "no value to expect"},
        {"expect view TDR trace", "a value of more than one word needs quotes: TDR trace"},
        {"expect view \"TDR trace", "bad value \"TDR trace (a quoted text, list or object as JSON writes it)"},
        {"expect selected.row 1 -0.5", "bad tolerance '-0.5': a number from 0 up"},
        {"expect selected.row 1 0.5 0.5", "a value of more than one word needs quotes: 1 0.5 0.5"},
        {"expect", "expect takes lcd FILE, window FILE, state FILE or PATH VALUE"},
        {"expect lcd", "expect lcd takes a file ending in .png"},
        {"expect lcd menu.raw", "expect lcd takes a file ending in .png"},
        {"expect state menu.txt", "expect state takes a file ending in .json"},
        {"expect window w.png", "this host has no window picture"},
        {"wait until view x", "wait until takes a path, a value and max MS"},
        {"wait until view x max", "wait until takes a path, a value and max MS"},
        {"wait until view max 100", "wait until takes a path, a value and max MS"},
        {"wait until view \"\" max", "wait until takes a path, a value and max MS"},
        {"wait until view.x 1 max 100", "view is a text, with nothing inside, in the path 'view.x'"},
        {"wait until nothing 1 max 100", "unknown key 'nothing' in the path 'nothing'"},
        {"wait until view x max 1e3", "bad number of milliseconds '1e3'"},
        {"wait until view x max 86400001", "wait longer than 86400000 ms (24 hours): '86400001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path after = dir / "after.json";
        EXPECT_EQ(check(ON "expect view Modes\n" + std::string(c.line) + "\nstate " + after.string() + "\n"), 2);
        EXPECT_EQ(err, "script line 2: view is \"Modes list\", expected \"Modes\"\nscript line 3: " +
                           std::string(c.reason) + "\n");
        EXPECT_FALSE(fs::exists(after)) << "a bad line stops the script";
    }
}

TEST_F(Checks, AScriptWithNoCommandIsABadScript) {
    // Nothing at all, blank lines, and comments mixed with a line of spaces: none of these counts
    // as a command.
    for (const char* text : {"", "\n\n", "# only a comment\n   \n# and another"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(check(text), 2);
        // The message carries no line number, as there is no line to blame.
        EXPECT_EQ(err, "script: no command in it, so it would run nothing and pass\n");
    }
    // A wait of 0 ms does nothing, yet it is a command and makes the script valid.
    EXPECT_EQ(check("# one command\nwait 0\n"), 0) << err;
}

// The LCD against a PNG: the line names the number of differing pixels and the rectangle holding
// them; the actual picture and the diff picture are written beside the file, and removed again
// once the LCD matches.
TEST_F(Checks, TheLcdIsComparedPixelForPixel) {
    const fs::path ref = dir / "menu.png", actual = dir / "menu.actual.png", diff = dir / "menu.diff.png";
    // The rebaseline run creates the reference: the menu with its first row selected.
    ASSERT_EQ(check(ON "expect lcd menu.png\n", true), 0) << err;
    EXPECT_EQ(out, "rebaselined: " + ref.string() + "\n");
    // Copied, because dev.LcdFrame is the live picture and the next run draws over it.
    std::vector<uint32_t> menu(dev.LcdFrame, dev.LcdFrame + kLcdPixels);

    resetInstrument();
    SimHost host;
    EXPECT_EQ(check(host, ON "tap down\nexpect lcd menu.png\nexpect lcd menu.png\n"), 1);
    const std::vector<uint32_t> shown(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
    // The test computes the difference itself and builds the expected message from it, so the text
    // stays right when the menu's drawing changes.
    const PictureDifference d = comparePictures(kLcdWidth, kLcdHeight, shown.data(), menu.data());
    ASSERT_GT(d.pixels, 0);
    const std::string line = "the LCD differs from " + ref.string() + " in " + std::to_string(d.pixels) +
                             " pixels within (" + std::to_string(d.x0) + ", " + std::to_string(d.y0) + ")-(" +
                             std::to_string(d.x1) + ", " + std::to_string(d.y1) + ")";
    EXPECT_EQ(err, "script line 3: " + line + "\nscript line 4: " + line + "\n") << "every failure is listed";
    EXPECT_GT(d.x1, d.x0);
    // Both corners belong to the rectangle, so its width is x1 - x0 + 1.
    EXPECT_LT(d.x1 - d.x0 + 1, kLcdWidth) << "the rectangle holds the changed rows only";

    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPng(actual.string(), w, h, px));
    EXPECT_EQ(px, shown) << "the actual picture is what the LCD showed";
    ASSERT_TRUE(readPng(diff.string(), w, h, px));
    ASSERT_EQ(w * h, kLcdPixels);
    long long marked = 0;
    for (int i = 0; i < kLcdPixels; ++i) {
        // A differing pixel must carry the mark. An equal one is shown at half brightness: the
        // shift halves the three colour bytes together and the mask clears the bit that each byte
        // receives from its neighbour. For example 0x0101FF shifts to 0x0080FF and is masked to
        // 0x00007F.
        const bool differs = shown[i] != menu[i];
        marked += px[i] == kDiffMark;
        if (differs)
            ASSERT_EQ(px[i], kDiffMark) << "pixel " << i;
        else
            ASSERT_EQ(px[i], (shown[i] >> 1) & 0x7F7F7F) << "pixel " << i << " is the actual one dimmed";
    }
    // Marks are counted over the whole picture, so this also fails if a dimmed pixel happens to
    // equal the mark.
    EXPECT_EQ(marked, d.pixels);

    // A fresh instrument shows the first row again, so the untouched reference matches once more.
    EXPECT_EQ(check(ON "expect lcd menu.png\n"), 0) << err;
    EXPECT_FALSE(fs::exists(actual)) << "a match removes the pictures of an earlier difference";
    EXPECT_FALSE(fs::exists(diff));
}

TEST_F(Checks, APictureOfAnotherSizeOrNoneAtAll) {
    const std::vector<uint32_t> small(10 * 5, 0x123456);
    ASSERT_TRUE(writePng((dir / "small.png").string(), 10, 5, small.data()));
    std::ofstream(dir / "text.png") << "not a picture";
    fs::create_directory(dir / "folder.png");
    // A readable picture of the wrong size is a failed expectation, status 1, unlike the
    // unreadable files below, which give 2.
    EXPECT_EQ(check(ON "expect lcd small.png\n"), 1);
    EXPECT_EQ(err, "script line 2: the LCD is 232 x 174, " + (dir / "small.png").string() + " is 10 x 5\n");
    EXPECT_TRUE(fs::exists(dir / "small.actual.png"));
    // Pixels of two sizes can't be paired, so the actual picture is written but no diff.
    EXPECT_FALSE(fs::exists(dir / "small.diff.png"));
    struct Case {
        const char* file;
        std::string reason;
    };
    // No file, a file with other contents, and a folder: the reason in brackets tells them apart.
    const Case cases[] = {
        {"missing.png", "cannot read " + (dir / "missing.png").string() + " (No such file or directory)"},
        {"text.png", "cannot read " + (dir / "text.png").string() + " (not a PNG picture)"},
        {"folder.png", "cannot read " + (dir / "folder.png").string() + " (a folder)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(ON "expect lcd " + std::string(c.file) + "\n"), 2) << c.file;
        EXPECT_EQ(err, "script line 2: " + c.reason + "\n");
    }
}

TEST_F(Checks, TheWindowPictureIsComparedAtItsScale) {
    resetInstrument();
    // The second argument is the scale, so the window's PNG must be twice as wide as the composed
    // picture.
    ComposedHost host((dir / "data" / "bmp").string() + "/", 2);
    // The window picture reaches the script through the hooks of this host. A plain SimHost has
    // none, and there the same line is a bad one.
    ASSERT_EQ(check(host, ON "expect window w.png\n", true, host.scriptHooks()), 0) << err;
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPng((dir / "w.png").string(), w, h, px));
    EXPECT_EQ(w, 2 * host.picture().width());
    // The host is carried over with the instrument on, so these scripts leave out ON and their
    // lines count from 1.
    EXPECT_EQ(check(host, "expect window w.png\n", false, host.scriptHooks()), 0) << err;
    EXPECT_EQ(check(host, "tap down\nexpect window w.png\n", false, host.scriptHooks()), 1);
    // rfind with position 0 can match at the very start alone, so this is a test for a prefix. The
    // pixel count and rectangle that follow are left open.
    EXPECT_EQ(err.rfind("script line 2: the window picture differs from " + (dir / "w.png").string() + " in ", 0), 0u)
        << err;
    EXPECT_TRUE(fs::exists(dir / "w.diff.png"));
}

// A state file holds the keys a test cares about; each key that differs is one line.
TEST_F(Checks, AStateFileIsComparedKeyByKey) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the check reads it.
    std::ofstream(dir / "menu.json") << R"({"tab": "Modes", "selected": {"row": 1, "text": "CPD radar"},
        "settings": {"volume": 5, "bluetoothPin": [1, 2, 3, 4]}})";
    EXPECT_EQ(check(ON "expect state menu.json\n"), 0) << err;
    EXPECT_EQ(check(ON "tap down\ntap f2\nexpect state menu.json\n"), 1);
    const std::string file = (dir / "menu.json").string();
    EXPECT_EQ(err, "script line 4: tab is \"Settings\", expected \"Modes\" (" + file + ")\n" +
                       "script line 4: selected.text is \"General\", expected \"CPD radar\" (" + file + ")\n");
    // Objects are compared key by key but a list as a whole: three of four PIN digits is one
    // failure for the entire list, not a match of the first three. A list expected where the state
    // has null is also a single failure.
    std::ofstream(dir / "pin.json") << R"({"settings": {"bluetoothPin": [1, 2, 3]}, "markers": [{"name": "M1"}]})";
    EXPECT_EQ(check(ON "expect state pin.json\n"), 1);
    EXPECT_EQ(err, "script line 2: settings.bluetoothPin is [1,2,3,4], expected [1,2,3] (" + (dir / "pin.json").string() +
                       ")\nscript line 2: markers is null, expected [{\"name\":\"M1\"}] (" + (dir / "pin.json").string() +
                       ")\n");
    struct Case {
        const char* text;
        std::string reason;
    };
    const std::string bad = (dir / "bad.json").string();
    const Case cases[] = {
        {R"({"selected": {"rows": 1}})", bad + ": unknown key 'rows' at selected.rows"},
        {"{\"tab\": \"Modes\",\n \"view\" }", bad + " is not JSON: parse error at line 2, column 9: syntax error while parsing object separator - unexpected '}'; expected ':'"},
        {"", bad + " is not JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "bad.json") << c.text;
        // The file is named bad.json in each round and opening it again empties it, so no text is
        // left from the round before.
        EXPECT_EQ(check(ON "expect state bad.json\nwait 0\n"), 2) << c.text;
        EXPECT_EQ(err, "script line 2: " + c.reason + "\n");
    }
    EXPECT_EQ(check(ON "expect state none.json\n"), 2);
    EXPECT_EQ(err, "script line 2: cannot read " + (dir / "none.json").string() + " (No such file or directory)\n");
}

// --rebaseline: a missing state file gets the whole state, a partial one keeps its keys and their
// order; every file written is listed; the same script then passes.
TEST_F(Checks, RebaselineWritesWhatEachExpectOfAFileSees) {
    // The values are wrong on purpose, and text stands before row, to show that a rebaseline
    // replaces values without reordering keys.
    std::ofstream(dir / "part.json") << R"({"selected": {"text": "x", "row": 9}, "tab": "Info", "settings": {"volume": 0}})";
    const std::string script = ON "tap down\nexpect state part.json\nexpect state whole.json\nexpect lcd pic.png\n"
                                  "expect view \"Modes list\"\n";
    ASSERT_EQ(check(script, true), 0) << err;
    EXPECT_EQ(out, "rebaselined: " + (dir / "part.json").string() + "\nrebaselined: " + (dir / "whole.json").string() +
                       "\nrebaselined: " + (dir / "pic.png").string() + "\n");
    // The instrument keeps its state after the run, so the whole state can be asked for again here
    // and must equal the file byte for byte.
    EXPECT_EQ(readText(dir / "whole.json"), screenStateJson());
    EXPECT_EQ(readText(dir / "part.json"),
              "{\n"
              "  \"selected\": {\"text\": \"NTC TDR\", \"row\": 2},\n"
              "  \"tab\": \"Modes\",\n"
              "  \"settings\": {\n"
              "    \"volume\": 5\n"
              "  }\n"
              "}\n");
    // The same script on a reset instrument, now without the rebaseline, passes against the files
    // just written and lists none.
    EXPECT_EQ(check(script), 0) << err;
    EXPECT_EQ(out, "");
    // A rebaseline leaves the expectations of one value as they are: it writes files only.
    EXPECT_EQ(check(ON "expect view Info\n", true), 1);
}

TEST_F(Checks, WaitUntilRunsTheClockUntilTheValueHolds) {
    // The passive radar averages seven sweeps on High noise suppression: the wait ends at the very
    // expiry that shows the seventh.
    const std::string high = CPD_PASSIVE "tap f4\ntap up\ntap enter\ntap up\ntap enter\n";
    resetInstrument();
    SimHost host;
    ASSERT_EQ(check(host, high + "wait until measurement.averagedSweeps 7 max 30000\n"), 0) << err;
    // The moment at which the wait ended, to be compared with a clock moved by hand below.
    const int64_t reached = host.now();
    EXPECT_EQ(dev.cpdSweepCount, 7);
    resetInstrument();
    SimHost stepped;
    // A value within 6.5 of 0 is at most 6 sweeps, so the seventh is still to come when the
    // stepping starts. Without this the loop might not run and the comparison would prove little.
    ASSERT_EQ(check(stepped, high + "expect measurement.averagedSweeps 0 6.5\n"), 0) << err;
    while (dev.cpdSweepCount < 7) stepped.advanceTo(stepped.now() + 1);
    EXPECT_EQ(stepped.now(), reached) << "the first millisecond at which it holds";

    // A value that already holds waits for nothing; one that never comes fails at the limit.
    resetInstrument();
    SimHost missed;
    ASSERT_EQ(check(missed, ON "wait until tab Modes max 5000\n"), 0) << err;
    // Holding power took 1000 ms and the wait added nothing.
    EXPECT_EQ(missed.now(), 1000);
    // The first wait uses up its 2500 ms, so the clock goes from 1000 to 3500. The script still
    // runs the second, which holds at once and adds no time.
    EXPECT_EQ(check(missed, "wait until view \"TDR trace\" max 2500\nwait until selected.row 1 max 10\n"), 1);
    EXPECT_EQ(err, "script line 1: view is \"Modes list\" after 2500 ms, expected \"TDR trace\"\n");
    EXPECT_EQ(missed.now(), 3500);
}

// Runs the real program, so this covers the exit status that a shell sees and not just the return
// value of runScript.
TEST_F(Checks, TheProgramEndsWithTheStatusOfItsChecks) {
    // The scripts name menu.json without a folder while it lies beside them in suite, so the
    // program must look for it next to the script.
    fs::create_directories(dir / "suite");
    std::ofstream(dir / "suite" / "menu.json") << R"({"view": "Modes list"})";
    std::ofstream(dir / "suite" / "pass.script") << ON "expect state menu.json\n";
    std::ofstream(dir / "suite" / "fail.script") << ON "tap f2\nexpect state menu.json\n";
    const std::string suite = (dir / "suite").string();
    EXPECT_EQ(sim(dataArg() + " --script '" + suite + "/pass.script'", ""), 0) << errText;
    EXPECT_EQ(sim(dataArg() + " --script '" + suite + "/fail.script'", ""), 1);
    EXPECT_EQ(errText, "script line 3: view is \"Settings list\", expected \"Modes list\" (" + suite + "/menu.json)\n");
    // Without --script the commands are read from standard input, which is empty here; ending with
    // 0 would make a forgotten option look like a pass.
    EXPECT_EQ(sim(dataArg(), ""), 2) << "a forgotten --script";
    EXPECT_EQ(errText, "script: no command in it, so it would run nothing and pass\n");
    // The option is refused with status 2 and a hint, where ignoring it would leave the caller
    // believing that files were written.
    EXPECT_EQ(sim("--rebaseline --data '" + (dir / "data").string() + "'", ""), 2);
    EXPECT_EQ(errText, "tavrix-sim: --rebaseline does nothing without --headless\ntry 'tavrix-sim --help'\n");
}

}  // namespace
