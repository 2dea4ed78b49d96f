// What the storage says about files it could not read, and what it keeps because of them: one
// line per problem, nothing when all is well, no save over a file it could not read, the file's
// channel range kept when the plan is missing, and a new data folder started from the factory
// settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "storage/settings.h"
#include "storage/settings_fields.h"
#include "storage_fixture.h"

namespace {

// A valid file for a plan of 80 channels or more: the factory settings with a range inside it.
SettingsBlock validBlock() {
    SettingsBlock s = factorySettings();
    s.fwdChannelMin = 3, s.fwdChannelMax = 70, s.fwdListMarker1 = 4, s.fwdListMarker2 = 69;
    return s;
}

struct LoadCase {
    const char* what;
    std::function<void(Storage&)> prepare;  // breaks the folder that holds a valid file and plans
    std::vector<std::string> lines;         // "DIR" stands for the data folder
};

class FileProblems : public Storage {
protected:
    std::vector<std::string> expected(const std::vector<std::string>& lines) const {
        std::vector<std::string> out;
        for (std::string l : lines) {
            for (size_t at; (at = l.find("DIR")) != std::string::npos;) l.replace(at, 3, dir.string());
            out.push_back(l);
        }
        return out;
    }
};

TEST_F(FileProblems, EachProblemIsOneLineAndAllWellIsSilent) {
    const LoadCase cases[] = {
        {"all well", [](Storage&) {}, {}},
        {"settings missing",
         [](Storage& t) { fs::remove(t.serv("settings")); },
         {"DIR/serv/settings: missing; starting from the factory settings"}},
        {"settings short",
         [](Storage& t) {
             Bytes b = image(validBlock());
             b.resize(10);
             t.write("settings", b);
         },
         {"DIR/serv/settings: 10 bytes, shorter than 200; bytes 10..199 take their factory values"}},
        {"settings empty",
         [](Storage& t) { t.write("settings", {}); },
         {"DIR/serv/settings: empty; starting from the factory settings"}},
        {"settings a link to a device",
         [](Storage& t) {
             fs::remove(t.serv("settings"));
             fs::create_symlink("/dev/null", t.serv("settings"));
         },
         {"DIR/serv/settings: cannot read (a device, not a file); the settings in memory are used, and no save will "
          "replace the file"}},
        {"settings a folder",
         [](Storage& t) {
             fs::remove(t.serv("settings"));
             fs::create_directory(t.serv("settings"));
         },
         {"DIR/serv/settings: cannot read (Is a directory); the settings in memory are used, and no save will "
          "replace the file"}},
        {"settings out of range",
         [](Storage& t) {
             Bytes b = image(validBlock());
             b[6] = 95;  // vopPercent
             b[47] = 7;  // marker1Mode, which also turns the delta read-out off
             t.write("settings", b);
         },
         {"DIR/serv/settings: repaired vopPercent, marker1Mode, deltaMarkerOff (out of range)"}},
        {"plan missing",
         [](Storage& t) { fs::remove(t.serv("NTSC")); },
         {"DIR/serv/NTSC: missing; keeping the previous channel plan (0 channels)"}},
        {"plan without a count",
         [](Storage& t) {
             t.write("NTSC", Bytes{1, 0});
         },
         {"DIR/serv/NTSC: ends before its channel count; keeping the previous channel plan (0 channels)"}},
        {"plan a link to a device",
         [](Storage& t) {
             fs::remove(t.serv("NTSC"));
             fs::create_symlink("/dev/zero", t.serv("NTSC"));
         },
         {"DIR/serv/NTSC: cannot read (a device, not a file); keeping the previous channel plan (0 channels)"}},
        {"plan carrier out of range",
         [](Storage& t) {
             std::vector<Record> records = evenPlan('N', 141);
             records[5].carrierKHz = INT32_MAX;
             t.write("NTSC", planBytes(141, records));
         },
         {"DIR/serv/NTSC: channel 6 of 141 has a carrier of 2147483.647 MHz, outside 0.001..30000.000 MHz; it is "
          "left out"}},
        {"plan cut inside its records",
         [](Storage& t) {
             Bytes b = planBytes(80, evenPlan('N', 80));
             b.resize(4 + 8 * 2 + 5);
             t.write("NTSC", b);
         },
         // The plan keeps the file's count, so the range inside it stays.
         {"DIR/serv/NTSC: ends inside channel 3 of 80; it and the rest are empty"}},
        {"plan too long",
         [](Storage& t) { t.write("NTSC", planBytes(200, evenPlan('N', 200))); },
         {"DIR/serv/NTSC: 200 channels, more than the 150 the instrument holds; the first 150 are used"}},
        {"plan count negative",
         [](Storage& t) { t.write("NTSC", planBytes(-3, {})); },
         {"DIR/serv/NTSC: a channel count of -3; the plan is empty",
          "DIR/serv/settings: repaired fwdChannelMin, fwdChannelMax, fwdListMarker1, fwdListMarker2 (out of range)"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        dev = DeviceState{};
        fs::remove_all(dir / "serv");
        fs::create_directory(dir / "serv");
        write("settings", image(validBlock()));
        writeEvenPlans(140);  // the factory range fits it
        c.prepare(*this);
        fileProblems().clear();
        loadSettings();
        EXPECT_EQ(fileProblems(), expected(c.lines));
    }
}

// A file that could not be read is never replaced; the refusal is said, not hidden.
TEST_F(FileProblems, ASaveNeverReplacesAFileThatCouldNotBeRead) {
    writeEvenPlans(80);
    fs::create_directory(serv("settings"));
    loadSettings();
    fileProblems().clear();
    EXPECT_EQ(saveSettings(), 0);
    EXPECT_EQ(fileProblems(), expected({"cannot save DIR/serv/settings: it could not be read at power-on, so it is "
                                        "left as it is"}));
    EXPECT_TRUE(fs::is_directory(serv("settings")));
    EXPECT_EQ(servEntries(), (std::set<std::string>{"NTSC", "PAL_BG", "PAL_DK", "settings"}));

    // Once it reads again, saving works again.
    fs::remove(serv("settings"));
    write("settings", image(validBlock()));
    loadSettings();
    EXPECT_EQ(saveSettings(), 1);
}

TEST_F(FileProblems, AnUnreadableFileIsKeptToo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
    writeEvenPlans(80);
    write("settings", image(validBlock()));
    fs::permissions(serv("settings"), fs::perms::none);
    loadSettings();
    EXPECT_EQ(fileProblems(), expected({"DIR/serv/settings: cannot read (Permission denied); the settings in memory "
                                        "are used, and no save will replace the file"}));
    EXPECT_EQ(saveSettings(), 0);
    fs::permissions(serv("settings"), fs::perms::owner_all);
    EXPECT_EQ(readServ("settings"), image(validBlock()));
}

TEST_F(FileProblems, AFailedSaveSaysWhy) {
    const uint32_t failedBefore = failedSettingsSaves();
    writeEvenPlans(80);
    write("settings", image(validBlock()));
    loadSettings();
    fs::remove_all(dir / "serv");
    fileProblems().clear();
    EXPECT_EQ(saveSettings(), 0);
    EXPECT_EQ(fileProblems(), expected({"cannot save DIR/serv/settings: No such file or directory"}));
    EXPECT_EQ(failedSettingsSaves(), failedBefore + 1) << "counted, for the run's exit status";
}

// Without its plan the range is repaired to 0..0 in memory, but the file keeps the range it held.
TEST_F(FileProblems, AMissingPlanLosesNoChannelRange) {
    write("settings", image(validBlock()));
    loadSettings();
    EXPECT_EQ(dev.settings.fwdChannelMax, 0) << "no channels in memory";
    dev.settings.volume = 2;  // an edit made meanwhile is saved as usual
    ASSERT_EQ(saveSettings(), 1);
    SettingsBlock expectedBlock = validBlock();
    expectedBlock.volume = 2;
    EXPECT_EQ(byteDiff(readServ("settings"), image(expectedBlock)), "");

    // With the plan back, the next power-on finds the range where it was.
    writeEvenPlans(80);
    loadSettings();
    EXPECT_EQ(dev.settings.fwdChannelMin, 3);
    EXPECT_EQ(dev.settings.fwdChannelMax, 70);
}

// At the first load of a run an empty or short file takes the factory value of every byte it does
// not give, not all-minimum values that the next save would write back; later in the run the
// bytes it does not give keep their values in memory.
TEST_F(FileProblems, AShortFileAtTheFirstLoadFillsInTheFactorySettings) {
    writeEvenPlans(140);
    SettingsBlock fromFile = factorySettings();
    fromFile.brightness = 2, fromFile.volume = 3, fromFile.tvStandard = 0, fromFile.vopPercent = 70;
    const Bytes file = image(fromFile);
    for (const size_t n : {size_t(0), size_t(3), size_t(7), size_t(150), size_t(199)}) {
        SCOPED_TRACE(std::to_string(n) + " bytes");
        dev = DeviceState{};
        write("settings", Bytes(file.begin(), file.begin() + long(n)));
        loadSettings();
        Bytes expectedBlock = image(factorySettings());
        std::copy(file.begin(), file.begin() + long(n), expectedBlock.begin());
        expectedBlock[0] = 1, expectedBlock[1] = 12, expectedBlock[2] = 11;  // the tag of every load
        EXPECT_EQ(byteDiff(image(dev.settings), expectedBlock), "");
        ASSERT_EQ(saveSettings(), 1);
        EXPECT_EQ(byteDiff(readServ("settings"), expectedBlock), "") << "the next save keeps them";
    }

    // Later in the same run: the bytes a short file does not give stay as they are in memory.
    dev.settings.volume = 1;
    write("settings", Bytes(file.begin(), file.begin() + 4));  // up to the brightness
    fileProblems().clear();
    loadSettings();
    EXPECT_EQ(dev.settings.brightness, 2);
    EXPECT_EQ(dev.settings.volume, 1);
    EXPECT_EQ(fileProblems(),
              expected({"DIR/serv/settings: 4 bytes, shorter than 200; bytes 4..199 keep their values in memory"}));
}

// A new data folder (no settings file) starts at the factory settings, not at all-minimum values;
// later in the same run a missing file leaves the settings in memory as they are.
TEST_F(FileProblems, ANewFolderStartsFromTheFactorySettings) {
    writeEvenPlans(140);
    loadSettings();
    EXPECT_EQ(byteDiff(image(dev.settings), image(factorySettings())), "");
    EXPECT_NEAR(dev.brightnessFactor, 1.0, 1e-12);

    dev.settings.brightness = 2;
    fileProblems().clear();
    loadSettings();
    EXPECT_EQ(dev.settings.brightness, 2);
    EXPECT_EQ(fileProblems(), expected({"DIR/serv/settings: missing; the settings in memory are used"}));
}

}  // namespace
