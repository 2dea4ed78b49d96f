/*
 * Feeds short key scripts to a headless host and checks what they leave behind: device state, key
 * picture, picture files, error text. Virtual time moves by the script's own wait and hold lines,
 * so timing is checked to the millisecond. A host carries its held keys and clock from one run
 * call to the next, which lets a test look at the state in the middle of a key press.
 */
#include <fstream>

#include "core/power.h"
#include "host/common/hotspots.h"
#include "host_fixture.h"

namespace {

class Script : public HostTest {};

TEST_F(Script, PowerOnNeedsAFullSecond) {
    SimHost host;
    EXPECT_EQ(run(host, "press power\nwait 999\n"), 0);
    EXPECT_EQ(dev.poweredOn, 0);
    EXPECT_EQ(run(host, "wait 1\nrelease power\n"), 0);
    EXPECT_EQ(dev.poweredOn, 1);
    EXPECT_EQ(host.now(), 1000);
}

TEST_F(Script, HeldKeyRepeatsOnTheVirtualClock) {
    SimHost host;
    ASSERT_EQ(run(host, "hold power 1000\n"), 0);
    // Modes list: Down at 0, 1000, 1200, 1400 ... (4 rows, wrapping)
    struct Step {
        int waitMs;
        uint8_t cursor;
    };
    // Waits add up to 0, 999, 1000, 1199, 1200, 1400 and 1600 ms after the press, so the first two
    // repeats are checked 1 ms early and on time. The cursor wraps from row 4 to 1 at 1400.
    const Step steps[] = {{0, 2}, {999, 2}, {1, 3}, {199, 3}, {1, 4}, {200, 1}, {200, 2}};
    run(host, "press down\n");
    for (const auto& s : steps) {
        run(host, "wait " + std::to_string(s.waitMs) + "\n");
        // Powering on used the first 1000 ms, so the message gives the time since Down was
        // pressed.
        EXPECT_EQ(dev.cursor, s.cursor) << "at " << host.now() - 1000;
    }
    run(host, "release down\nwait 1000\n");
    EXPECT_EQ(dev.cursor, 2) << "nothing after the release";
}

TEST_F(Script, TapIsPressAndReleaseAtOneInstant) {
    SimHost host;
    // Keys may be given by number: 5 moves the cursor as Down does. Had either tap left its key
    // held, the 5000 ms wait would bring repeats and move the cursor off row 3.
    ASSERT_EQ(run(host, "hold 0 1000\ntap down\ntap 5\nwait 5000\n"), 0);
    EXPECT_EQ(dev.cursor, 3);
    EXPECT_FALSE(host.keyShownPressed(KeyDown));
}

TEST_F(Script, MouseGoesThroughTheHitTest) {
    SimHost host;
    const KeySpot& p = kKeySpots[KeyPower];
    // 19 pixels right of the centre still hits the key; 20, tried below, misses.
    const std::string down = "mouse down " + std::to_string(p.cx + 19) + " " + std::to_string(p.cy);
    EXPECT_EQ(run(host, down + "\nwait 1000\nmouse up 0 0\n"), 0);
    EXPECT_EQ(dev.poweredOn, 1);
    EXPECT_TRUE(host.keyShownPressed(KeyPower)) << "released off every key: the picture stays pressed";
    EXPECT_EQ(input.heldKey, -1);
    run(host, "mouse down " + std::to_string(p.cx + 20) + " " + std::to_string(p.cy) + "\n");
    EXPECT_EQ(input.heldKey, -1);
}

TEST_F(Script, WritesTheLcdAsRawAndPng) {
    SimHost host;
    const auto raw = dir / "f.raw", png = dir / "f.png";
    ASSERT_EQ(run(host, "# comment\n\nhold power 1000\nlcd " + raw.string() + "\nlcd " + png.string() + "\n"), 0);
    ASSERT_EQ(std::filesystem::file_size(raw), 161472u);
    std::ifstream f(raw, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), {});
    const size_t top = 0;  // the top-left pixel is in the header band: light blue frame, black
    EXPECT_EQ(bytes[top + 3], 0);
    // Four bytes a pixel, blue first, then green, red and a zero.
    const size_t mid = 4 * size_t(pixelIndex(100, 160));  // inside the band: 120, 180, 255
    EXPECT_EQ(bytes[mid + 0], 255);
    EXPECT_EQ(bytes[mid + 1], 180);
    EXPECT_EQ(bytes[mid + 2], 120);
    EXPECT_EQ(bytes[mid + 3], 0);
    std::ifstream pf(png, std::ios::binary);
    char sig[8] = {};
    pf.read(sig, 8);
    // A PNG signature has its letters in bytes 1 to 3, after one non-text byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(Script, BadLinesStopTheScriptWithStatusTwo) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The limit itself is 86400000, so 86400001 is the first value refused. A number too big for
    // 64 bits is still reported as too long, not as malformed.
    const Case cases[] = {
        {"jump enter", "unknown command 'jump'"},
        {"press select", "unknown key 'select'"},
        {"press 11", "unknown key '11'"},
        {"press", "press takes one key"},
        {"wait -5", "bad number of milliseconds '-5'"},
        {"wait 10ms", "bad number of milliseconds '10ms'"},
        // At most 24 hours of virtual time a line, however it is written.
        {"wait 86400001", "wait longer than 86400000 ms (24 hours): '86400001'"},
        {"hold up 31536000000", "hold longer than 86400000 ms (24 hours): '31536000000'"},
        {"wait +99999999999999999999", "wait longer than 86400000 ms (24 hours): '+99999999999999999999'"},
        {"wait 0x10", "bad number of milliseconds '0x10'"},
        {"hold enter", "hold takes a key and milliseconds"},
        {"mouse left 1 2", "mouse takes down or up, then X Y"},
        {"mouse down 1 y", "bad coordinate '1 y'"},
        {"lcd /nonexistent-folder/x.png", "cannot write /nonexistent-folder/x.png (No such file or directory)"},
        {"lcd frame.bmp", "picture path must end in .raw or .png: frame.bmp"},
        {"window w.png", "this host has no window picture"},
    };
    for (const auto& c : cases) {
        // The device state is global and would otherwise carry over from the case before.
        resetInstrument();
        SimHost host;
        const auto after = dir / "after.raw";
        std::string err;
        // The blank line counts, so the bad line is number 3; the lcd line after it would leave a
        // file if the script went on.
        EXPECT_EQ(run(host, "wait 10\n\n" + std::string(c.line) + "\nlcd " + after.string() + "\n", &err), 2) << c.line;
        EXPECT_EQ(err, "script line 3: " + std::string(c.reason) + "\n");
        EXPECT_FALSE(std::filesystem::exists(after)) << c.line << ": later lines do not run";
    }
}

}  // namespace
