// The real executable, run headless as a user would.
#include <fstream>

#include "host/capture/png_io.h"
#include "program_fixture.h"

namespace {

using EndToEnd = ProgramTest;

// The second argument of sim is the script fed to standard input, and its lcd command writes the
// frame that is read back here.
TEST_F(EndToEnd, ScriptFromStandardInputWritesFrames) {
    const auto png = dir / "modes.png";
    ASSERT_EQ(sim(dataArg(), "hold power 1000\nlcd " + png.string() + "\n"), 0) << errText;
    int w, h;
    std::vector<uint32_t> px;
    // Stops the test on a failed read, since w and h start uninitialised and px empty, so the
    // checks below would read garbage.
    ASSERT_TRUE(readPng(png.string(), w, h, px));
    EXPECT_EQ(w, 232);
    EXPECT_EQ(h, 174);
    // The whole 32-bit word is compared, so the top byte must come back as zero along with the
    // matching colour.
    EXPECT_EQ(px[size_t(pixelIndex(100, 160))], 0x0078B4FFu) << "the header band";
}

TEST_F(EndToEnd, ScriptFileAndDefaultDataFolder) {
    const auto script = dir / "s.txt", raw = dir / "f.raw";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program opens it.
    std::ofstream(script) << "hold power 1000\ntap f2\nlcd " << raw.string() << "\n";
    ASSERT_EQ(sim("--headless --script '" + script.string() + "'", ""), 0) << errText;
    // A raw frame is four bytes a pixel with no header: 232 * 174 * 4 = 161472.
    EXPECT_EQ(std::filesystem::file_size(raw), 161472u);
}

TEST_F(EndToEnd, InfoTabSavesIntoTheDataFolder) {
    const auto settings = dir / "data" / "serv" / "settings";
    // Removed first, so the file measured below can only come from this run; a missing file is no
    // error here.
    std::filesystem::remove(settings);
    ASSERT_EQ(sim(dataArg() + " --save", "hold power 1000\ntap f4\n"), 0) << errText;
    EXPECT_EQ(std::filesystem::file_size(settings), 200u);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "serv" / "settings.new"));
}

TEST_F(EndToEnd, FailuresExitWithStatusTwo) {
    struct Case {
        std::string args, script, message;
    };
    // Ends the option errors only; a script that fails to open or run gives its reason alone.
    const std::string tryHelp = "try 'tavrix-sim --help'\n";
    const Case cases[] = {
        {dataArg(), "wait 5\nfly\n", "script line 2: unknown command 'fly'\n"},
        {"--headless --script /nonexistent.txt", "", "tavrix-sim: cannot read script /nonexistent.txt (No such file or directory)\n"},
        {"--script /nonexistent.txt", "", "tavrix-sim: cannot read script /nonexistent.txt (No such file or directory)\n"},
        // A folder opens, but would run no line and pass: refused, in the window as headless.
        {"--headless --script /", "", "tavrix-sim: cannot read script / (a folder)\n"},
        {"--script /", "", "tavrix-sim: cannot read script / (a folder)\n"},
        // An option error is its reason and where to look, not the whole usage text.
        {"--frobnicate", "", "tavrix-sim: unknown option '--frobnicate'\n" + tryHelp},
        {"--headless --scale 5", "", "tavrix-sim: --scale needs a whole number from 1 to 4, not '5'\n" + tryHelp},
        {"--headless --data", "", "tavrix-sim: --data needs a value\n" + tryHelp},
        {"--access-code 12a4", "", "tavrix-sim: --access-code needs exactly four digits, not '12a4'\n" + tryHelp},
        // An option that would do nothing in the mode chosen is refused, not silently dropped.
        {dataArg() + " --shots /tmp", "", "tavrix-sim: --shots does nothing with --headless\n" + tryHelp},
        {"--shots /tmp --headless", "", "tavrix-sim: --shots does nothing with --headless\n" + tryHelp},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and c.args
        // names the one that failed.
        EXPECT_EQ(sim(c.args, c.script), 2) << c.args;
        // The whole error text must match, so an extra line fails too.
        EXPECT_EQ(errText, c.message) << c.args;
    }
}

TEST_F(EndToEnd, HelpAndVersion) {
    EXPECT_EQ(sim("--version", ""), 0);
    EXPECT_EQ(sim("--help", ""), 0);
}

}  // namespace
