// The table of settings fields: it tiles the 200 bytes, agrees with the offset table in the header
// that people read, repairs every field on its own, and its factory values are the committed file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "storage/settings.h"
#include "storage/settings_fields.h"

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SettingsFields, EveryFileByteBelongsToExactlyOneField) {
    std::vector<int> owners(kSettingsFileSize, 0);
    for (const SettingsField& f : kSettingsFields)
        for (size_t b = 0; b < size_t(f.size) * f.count; ++b) {
            ASSERT_LT(f.offset + b, kSettingsFileSize) << f.name;
            ++owners[f.offset + b];
        }
    for (size_t b = 0; b < kSettingsFileSize; ++b) EXPECT_EQ(owners[b], 1) << "byte " << b;
}

// The offset comment above SettingsBlock is what people read; it must say what the code does.
TEST(SettingsFields, HeaderOffsetTableMatchesTheFieldTable) {
    std::ifstream in(std::string(DATA_DIR) + "/../storage/settings_block.h");
    ASSERT_TRUE(in) << "storage/settings_block.h beside the data folder";
    const std::regex row(R"(^//\s+(\d+)\s+(\d+)\s+(\w+)\s+(.*)$)");
    size_t k = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        ASSERT_LT(k, kSettingsFieldCount) << "more rows in the comment than fields: " << line;
        const SettingsField& f = kSettingsFields[k++];
        EXPECT_EQ(m[3].str(), f.name) << line;
        EXPECT_EQ(std::stoi(m[1].str()), f.offset) << line;
        EXPECT_EQ(std::stoi(m[2].str()), f.size * f.count) << line;
        EXPECT_EQ(m[4].str(), f.meaning) << line;
    }
    EXPECT_EQ(k, kSettingsFieldCount) << "every field has its row in the comment";
}

// The committed settings file is the table's factory column, and a load keeps it as it is.
TEST(SettingsFields, FactoryValuesAreTheCommittedFile) {
    const std::vector<uint8_t> file = readBytes(std::string(DATA_DIR) + "/serv/settings");
    ASSERT_EQ(file.size(), kSettingsFileSize);
    std::vector<uint8_t> factory(kSettingsFileSize);
    encodeSettings(factorySettings(), factory.data());
    EXPECT_EQ(factory, file);

    dev = DeviceState{};
    dev.settings = factorySettings();
    dev.channelCount = 140;  // the NTSC plan the factory range is set for
    EXPECT_EQ(repairSettings(), 0u) << "no factory value is out of range";
}

// repairSettings on its own, with every field out of range at once, standard included.
TEST(SettingsFields, RepairAloneRepairsEveryField) {
    struct Case {
        const char* field;
        int32_t stored, repaired;
    };
    const Case cases[] = {
        {"brightness", 9, 7},
        {"volume", 200, 8},
        {"tvStandard", 3, 0},
        {"vopPercent", 59, 60},
        {"cableType", 11, 0},
        {"distanceUnit", 2, 0},
        {"rtnBand", 3, 0},
        {"txMode", 2, 0},
        {"bluetoothOn", 2, 0},
        {"bluetoothPin", 10, 9},  // the first digit
        {"tunerClockOffsetHz", -1000, -999},
        {"passiveCpdDelayCal", 1000, 999},
        {"activeCpdDelayCal", -5000, -999},
        {"rtnSaLevelCal", 100, 99},
        {"fwdSaLevelCal", -100, -99},
        {"leakageLevelCal", 1 << 30, 99},
        {"activeCpdTxLevel", 3, 0},
        {"passiveCpdDelayScale", 5, 1},
        {"passiveCpdBpfMinMHz", 12, 8},  // with max 12 below: not below the max
        {"passiveCpdBpfMaxMHz", 12, 16},
        {"tdrRtnFminIndex", 25, 0},  // 25/30: both clamped to 20, then 0..20
        {"tdrRtnFmaxIndex", 30, 20},
        {"tdrTxLevelIndex", 9, 2},
        {"marker1Mode", 3, 0},
        {"marker2Mode", 1, 1},
        {"deltaMarkerOff", 0, 1},  // forced off: marker 1 is off after its repair
        {"rtnFminIndex", 20, 0},
        {"rtnFmaxIndex", 20, 20},
        {"refLevelIndex", 5, 0},
        {"rtnScaleIndex", 2, 0},
        {"fwdChannelMin", 79, 0},  // with max 200 in a plan of 80: 79..79, then 0..79
        {"fwdChannelMax", 200, 79},
        {"fwdListMarker1", 90, 79},
        {"fwdListMarker2", 100, 79},
        {"leakageF1kHz", 49999, 50000},
        {"leakageF2kHz", 1000000, 999999},
    };
    dev = DeviceState{};
    dev.channelCount = 80;
    SettingsBlock& s = dev.settings;
    s = factorySettings();
    s.fileTag[0] = 0;
    s.reserved[5] = 0xEE;
    for (const Case& c : cases) setSettingsValue(s, *findSettingsField(c.field), 0, c.stored);

    const uint64_t repaired = repairSettings();

    uint64_t expectedBits = 0;
    for (const Case& c : cases) {
        const SettingsField* f = findSettingsField(c.field);
        EXPECT_EQ(settingsValue(s, *f, 0), c.repaired) << c.field;
        if (c.stored != c.repaired) expectedBits |= uint64_t(1) << (f - kSettingsFields);
    }
    EXPECT_EQ(repaired, expectedBits) << "exactly the fields it changed are reported";
    EXPECT_EQ(s.fileTag[0], 1) << "the tag is set, without being reported";
    EXPECT_EQ(s.reserved[5], 0xEE) << "reserved bytes are never touched";
    EXPECT_NEAR(dev.brightnessFactor, 1.0, 1e-12);
}

}  // namespace
