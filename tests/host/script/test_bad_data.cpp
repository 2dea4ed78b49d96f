// The real executable over a data folder with one thing broken: what it says on standard error,
// the exit status, and that it carries on where it can. Each row breaks a fresh copy of the
// shipped data; in a row's script and expected lines "DATA" stands for that copy's path and "TMP"
// for the test's temporary folder (the copy's parent).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

struct BadData {
    const char* name;
    std::function<void(const fs::path& data)> spoil;  // breaks the copy (it may remove it)
    std::string script;  // the keys, on standard input; ending in kReachedTheEnd shows how far it ran
    int status;
    std::vector<std::string> errLines;  // the whole of standard error, a line each
    // Further checks on the folder after the run (the settings file a save wrote, say); may be empty.
    std::function<void(const fs::path& data)> check;
};

void PrintTo(const BadData& c, std::ostream* os) { *os << c.name; }

std::string replaced(std::string text, const fs::path& data) {
    for (size_t at; (at = text.find("DATA")) != std::string::npos;) text.replace(at, 4, data.string());
    for (size_t at; (at = text.find("TMP")) != std::string::npos;) text.replace(at, 3, data.parent_path().string());
    return text;
}

const std::string kReachedTheEnd = "window TMP/w.png\n";
const std::string kKeys = "hold power 1000\ntap f2\n" + kReachedTheEnd;
const std::string kStandIn = "; a drawn stand-in is used";

// Power on, F4 to the Info tab, which saves the settings.
const std::string kSave = "hold power 1000\ntap f4\n" + kReachedTheEnd;

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
const std::vector<uint8_t> kShippedSettings = bytesOf(fs::path(DATA_DIR) / "serv" / "settings");

// A named pipe in place of a file: opening it to read would wait for a writer that never comes.
void makePipe(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// The save wrote exactly the shipped settings.
void savedTheShippedSettings(const fs::path& d) { EXPECT_EQ(bytesOf(d / "serv" / "settings"), kShippedSettings); }

const BadData kCases[] = {
    {"the shipped data", [](const fs::path&) {}, kKeys, 0, {}, {}},
    {"no folder",
     [](const fs::path& d) { fs::remove_all(d); },
     kKeys,
     2,
     {"tavrix-sim: no data folder at DATA (it needs serv/ and bmp/)"},
     {}},
    {"a plain file",
     [](const fs::path& d) {
         fs::remove_all(d);
         std::ofstream(d) << "not a folder\n";
     },
     kKeys,
     2,
     {"tavrix-sim: no data folder at DATA (it needs serv/ and bmp/)"},
     {}},
    {"a folder without serv/",
     [](const fs::path& d) { fs::remove_all(d / "serv"); },
     kKeys,
     2,
     {"tavrix-sim: no data folder at DATA (it needs serv/ and bmp/)"},
     {}},
    {"settings missing",
     [](const fs::path& d) { fs::remove(d / "serv" / "settings"); },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/settings: missing; starting from the factory settings"},
     savedTheShippedSettings},
    {"settings short",
     [](const fs::path& d) {
         std::vector<uint8_t> head(kShippedSettings.begin(), kShippedSettings.begin() + 10);
         head[3] = 2;  // brightness
         writeBytes(d / "serv" / "settings", head);
     },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/settings: 10 bytes, shorter than 200; bytes 10..199 take their factory values"},
     [](const fs::path& d) {
         std::vector<uint8_t> expected = kShippedSettings;  // the factory settings
         expected[3] = 2;
         EXPECT_EQ(bytesOf(d / "serv" / "settings"), expected) << "the file's bytes, the rest the factory's";
     }},
    {"settings empty",
     [](const fs::path& d) { writeBytes(d / "serv" / "settings", {}); },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/settings: empty; starting from the factory settings"},
     savedTheShippedSettings},
    {"settings a named pipe",
     [](const fs::path& d) { makePipe(d / "serv" / "settings"); },
     kSave,
     3,
     {"tavrix-sim: DATA/serv/settings: cannot read (a named pipe, not a file); the settings in memory are used, and "
      "no save will replace the file",
      "tavrix-sim: cannot save DATA/serv/settings: it could not be read at power-on, so it is left as it is"},
     [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(d / "serv" / "settings")) << "left as it was"; }},
    {"settings cannot be saved",
     [](const fs::path& d) {
         fs::remove(d / "serv" / "settings");
         fs::create_symlink("../gone/settings", d / "serv" / "settings");
     },
     kSave,
     3,
     {"tavrix-sim: DATA/serv/settings: missing; starting from the factory settings",
      "tavrix-sim: cannot save DATA/serv/settings: No such file or directory"},
     [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "serv" / "settings")) << "the link stays"; }},
    {"settings unreadable",
     [](const fs::path& d) {
         fs::remove(d / "serv" / "settings");
         fs::create_directory(d / "serv" / "settings");
     },
     kSave,
     3,
     {"tavrix-sim: DATA/serv/settings: cannot read (Is a directory); the settings in memory are used, and no save "
      "will replace the file",
      "tavrix-sim: cannot save DATA/serv/settings: it could not be read at power-on, so it is left as it is"},
     [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "serv" / "settings")) << "left as it was"; }},
    {"settings garbage",
     [](const fs::path& d) { writeBytes(d / "serv" / "settings", std::vector<uint8_t>(200, 0xFF)); },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/settings: repaired brightness, volume, tvStandard, vopPercent, cableType, distanceUnit, "
      "rtnBand, txMode, bluetoothOn, bluetoothPin, activeCpdTxLevel, passiveCpdDelayScale, passiveCpdBpfMinMHz, "
      "passiveCpdBpfMaxMHz, tdrRtnFminIndex, tdrRtnFmaxIndex, tdrTxLevelIndex, marker1Mode, marker2Mode, "
      "deltaMarkerOff, rtnFminIndex, rtnFmaxIndex, refLevelIndex, rtnScaleIndex, fwdChannelMin, fwdChannelMax, "
      "fwdListMarker1, "
      "fwdListMarker2, leakageF1kHz, leakageF2kHz (out of range)"},
     [](const fs::path& d) {
         const std::vector<uint8_t> saved = bytesOf(d / "serv" / "settings");
         ASSERT_EQ(saved.size(), 200u);
         EXPECT_EQ(saved[3], 7) << "brightness";
         EXPECT_EQ(saved[199], 0xFF) << "reserved bytes as read";
     }},
    {"plan missing",
     [](const fs::path& d) { fs::remove(d / "serv" / "NTSC"); },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/NTSC: missing; keeping the previous channel plan (0 channels)"},
     savedTheShippedSettings},  // the channel range as the file held it, not 0..0
    {"plan a named pipe",
     [](const fs::path& d) { makePipe(d / "serv" / "NTSC"); },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/NTSC: cannot read (a named pipe, not a file); keeping the previous channel plan (0 "
      "channels)"},
     savedTheShippedSettings},
    {"plan carrier out of range",
     [](const fs::path& d) {
         std::vector<uint8_t> plan = bytesOf(d / "serv" / "NTSC");
         for (int i = 0; i < 4; ++i) plan[4 + 8 * 2 + 3 + i] = i == 3 ? 0x7F : 0xFF;  // channel 3: INT32_MAX kHz
         writeBytes(d / "serv" / "NTSC", plan);
     },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/NTSC: channel 3 of 140 has a carrier of 2147483.647 MHz, outside 0.001..30000.000 MHz; "
      "it is left out",
      "tavrix-sim: DATA/serv/settings: repaired fwdChannelMax (out of range)"},  // 139 channels now
     {}},
    {"plan truncated",
     [](const fs::path& d) { fs::resize_file(d / "serv" / "NTSC", 4 + 8 * 10 + 3); },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/NTSC: ends inside channel 11 of 140; it and the rest are empty"},
     savedTheShippedSettings},
    {"plan count too large",
     [](const fs::path& d) {
         std::vector<uint8_t> plan = bytesOf(d / "serv" / "NTSC");
         plan[0] = 200, plan[1] = 0;  // 200 records, the first 60 twice
         plan.insert(plan.end(), plan.begin() + 4, plan.begin() + 4 + 8 * 60);
         writeBytes(d / "serv" / "NTSC", plan);
     },
     kSave,
     0,
     {"tavrix-sim: DATA/serv/NTSC: 200 channels, more than the 150 the instrument holds; the first 150 are used"},
     savedTheShippedSettings},
    {"a missing key picture",
     [](const fs::path& d) { fs::remove(d / "bmp" / "KeyF20.bmp"); },
     kKeys,
     0,
     {"tavrix-sim: DATA/bmp/KeyF20.bmp: missing" + kStandIn},
     {}},
    {"a key picture a named pipe",
     [](const fs::path& d) { makePipe(d / "bmp" / "KeyF20.bmp"); },
     kKeys,
     0,
     {"tavrix-sim: DATA/bmp/KeyF20.bmp: refused (not a file)" + kStandIn},
     {}},
    {"the skin a named pipe",
     [](const fs::path& d) { makePipe(d / "bmp" / "TavrixPlus.bmp"); },
     kKeys,
     0,
     {"tavrix-sim: DATA/bmp/TavrixPlus.bmp: refused (not a file)" + kStandIn},
     {}},
    {"a truncated skin",
     [](const fs::path& d) { fs::resize_file(d / "bmp" / "TavrixPlus.bmp", 5000); },
     kKeys,
     0,
     {"tavrix-sim: DATA/bmp/TavrixPlus.bmp: refused (truncated)" + kStandIn},
     {}},
};

class BadDataFolder : public ProgramTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadDataFolder, SaysWhatItCouldNotReadAndGoesOnWhereItCan) {
    const BadData& c = GetParam();
    const fs::path data = dir / "data";
    c.spoil(data);
    // Under a time limit far beyond any normal run, so that a run that hangs (on a named pipe,
    // say) fails instead of holding the suite. The save points write the folder, as the
    // instrument's do.
    const int status = runProgram("timeout", "120 '" SIM_EXE "' " + dataArg() + " --save", replaced(c.script, data));
    EXPECT_EQ(status, c.status) << errText;
    std::string expected;
    for (const std::string& line : c.errLines) expected += replaced(line, data) + "\n";
    EXPECT_EQ(errText, expected);
    if (c.script.find(kReachedTheEnd) != std::string::npos) {
        // Status 3 (a save failed) still runs every line.
        EXPECT_EQ(fs::exists(dir / "w.png"), c.status == 0 || c.status == 3)
            << "a run goes to its end, or no key is pressed";
    }
    if (c.check) c.check(data);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadDataFolder, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

// The window checks the folder before it looks for a display: the same line, not "no display".
TEST_F(ProgramTest, TheWindowChecksTheDataFolderFirst) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v)) saved.emplace_back(v, s);
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(v);
    const fs::path missing = dir / "nothing";
    const int status = sim("--data '" + missing.string() + "'", "");
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(errText, "tavrix-sim: no data folder at " + missing.string() + " (it needs serv/ and bmp/)\n");
}

}  // namespace
