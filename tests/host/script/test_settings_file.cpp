// Settings edited on the pages survive a power cycle through serv/settings, and the access code
// that opens the Calibration page comes from the command line.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "program_fixture.h"
#include "storage/settings_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The key lines that enter a four-digit code on the Password page: Up from "*" enters 1, so a
// digit d takes d Ups and 0 takes ten.
std::string codeLines(const char* code) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const int d = code[i] - '0';
        for (int n = 0; n < (d == 0 ? 10 : d); ++n) s += "tap up\n";
        if (i < 3) s += "tap right\n";
    }
    return s;
}

// One edit on each page, starting and ending at the Settings list's first row.
std::string editEveryPage() {
    return "hold power 1000\n"
           "tap f2\n"
           // General: VOP 87 -> 88
           "tap enter\ntap down\ntap enter\ntap up\ntap enter\ntap exit\n"
           // Bluetooth: ON, first PIN digit 1 -> 2
           "tap down\ntap enter\ntap enter\ntap down\ntap enter\n"
           "tap down\ntap enter\ntap up\ntap enter\ntap exit\n"
           // Calibration behind the code: RTN SA level 0 -> -1.0 dB
           "tap down\ntap enter\n" +
           codeLines("4321") +
           "tap enter\ntap down\ntap down\ntap down\ntap enter\ntap up\ntap f1\ntap enter\ntap exit\n"
           // Overlay: brightness 7 -> 6, volume 5 -> 4
           "tap f3\ntap left\ntap down\n";
}

class SettingsFile : public HostTest {
protected:
    std::filesystem::path file() const { return dir / "data" / "serv" / "settings"; }
    Bytes bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static SettingsBlock decoded(const Bytes& b) {
        SettingsBlock s{};
        if (b.size() == kSettingsFileSize) decodeSettings(b.data(), s);
        return s;
    }
    static Bytes image(const SettingsBlock& s) {
        Bytes out(kSettingsFileSize);
        encodeSettings(s, out.data());
        return out;
    }
    // The shipped settings with the edits of editEveryPage().
    static SettingsBlock edited(SettingsBlock s) {
        s.vopPercent = 88;
        s.bluetoothOn = 1;
        s.bluetoothPin[0] = 2;
        s.rtnSaLevelCal = -10;
        s.brightness = 6;
        s.volume = 4;
        return s;
    }
};

TEST_F(SettingsFile, EditsOnEveryPageSurviveAPowerCycleThroughTheFile) {
    struct Case {
        const char* name;
        const char* save;
    };
    const Case cases[] = {
        {"F4 at tab level", "tap f4\n"},
        {"YES on shut-down", "hold power 1000\ntap right\ntap enter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(std::filesystem::path(DATA_DIR) / "serv" / "settings", file(),
                                   std::filesystem::copy_options::overwrite_existing);
        resetInstrument();
        const Bytes shipped = bytes();
        const SettingsBlock expected = edited(decoded(shipped));
        SimHost host;
        std::string err;
        ASSERT_EQ(run(host, editEveryPage(), &err), 0) << err;
        EXPECT_EQ(image(dev.settings), image(expected)) << "every edit is in memory at once";
        EXPECT_EQ(dev.brightnessFactor, 0.3 + 0.1 * 6);
        EXPECT_EQ(bytes(), shipped) << "no edit reaches the file before a save";

        ASSERT_EQ(run(host, c.save, &err), 0) << err;
        EXPECT_EQ(bytes(), image(expected));

        // Power off (if still on), forget the block, power on: what comes back is the file's.
        if (dev.poweredOn) {
            ASSERT_EQ(run(host, "hold power 1000\ntap right\ntap enter\n", &err), 0) << err;
        }
        ASSERT_EQ(dev.poweredOn, 0);
        std::memset(&dev.settings, 0, sizeof dev.settings);
        dev.brightnessFactor = 0;
        ASSERT_EQ(run(host, "hold power 1000\n", &err), 0) << err;
        EXPECT_EQ(image(dev.settings), image(expected));
        EXPECT_DOUBLE_EQ(dev.brightnessFactor, 0.9);
    }
}

class AccessCodeOption : public ProgramTest {
protected:
    int32_t savedTunerOffset() const {
        std::ifstream in(dir / "data" / "serv" / "settings", std::ios::binary);
        const Bytes b{std::istreambuf_iterator<char>(in), {}};
        SettingsBlock s{};
        if (b.size() == kSettingsFileSize) decodeSettings(b.data(), s);
        return s.tunerClockOffsetHz;
    }
};

TEST_F(AccessCodeOption, MalformedCodeIsRefusedAtStart) {
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {dataArg() + " --access-code 12a4", "tavrix-sim: --access-code needs exactly four digits, not '12a4'\n"},
        {dataArg() + " --access-code 123", "tavrix-sim: --access-code needs exactly four digits, not '123'\n"},
        {dataArg() + " --access-code 12345", "tavrix-sim: --access-code needs exactly four digits, not '12345'\n"},
        {dataArg() + " --access-code ''", "tavrix-sim: --access-code needs exactly four digits, not ''\n"},
        {dataArg() + " --access-code", "tavrix-sim: --access-code needs a value\n"},
        // The window is refused the same way, before it would open.
        {"--access-code 43x1", "tavrix-sim: --access-code needs exactly four digits, not '43x1'\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sim(c.args, "hold power 1000\n"), 2) << c.args;
        EXPECT_EQ(errText.substr(0, c.message.size()), c.message) << c.args;
    }
}

// With --access-code 2468 only that code opens the page: the edit made behind it (the tuner
// clock offset, first digit up) is saved by F4 only when the page opened.
TEST_F(AccessCodeOption, ConfiguredCodeOpensTheCalibrationPage) {
    struct Case {
        const char* entered;
        int32_t savedOffset;
    };
    for (const auto& c : {Case{"2468", 100}, Case{"4321", 0}}) {
        std::filesystem::copy_file(std::filesystem::path(DATA_DIR) / "serv" / "settings",
                                   dir / "data" / "serv" / "settings",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string script = "hold power 1000\ntap f2\ntap up\ntap enter\n" + codeLines(c.entered) +
                                   "tap enter\ntap enter\ntap up\ntap enter\ntap exit\ntap exit\ntap f4\n";
        ASSERT_EQ(sim(dataArg() + " --save --access-code 2468", script), 0) << errText;
        EXPECT_EQ(savedTunerOffset(), c.savedOffset) << "code entered " << c.entered;
    }
}

}  // namespace
