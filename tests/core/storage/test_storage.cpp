// The settings file and the channel plan files: byte layout, partial and oversized files, the
// repair of every field at load, failed saves, and the committed data files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "storage/channel_plan.h"
#include "storage/settings.h"
#include "storage_fixture.h"

namespace {

// A block whose every value lies inside its repair range and away from the range edges, so a
// load keeps it unchanged and a clamp to either edge shows. Its channel indices fit a plan of 80.
SettingsBlock keptBlock() {
    SettingsBlock s{};
    // This is the tag that every load sets, so a load of this block gives back the same 200 bytes
    // and a test can compare whole images.
    s.fileTag[0] = 1, s.fileTag[1] = 12, s.fileTag[2] = 11;
    s.brightness = 4;
    s.volume = 3;
    // Standard 1 reads the PAL_BG plan, so a test that loads this block needs that plan file, with
    // at least 71 channels, or the range below is repaired.
    s.tvStandard = 1;
    s.vopPercent = 75;
    s.cableType = 10;
    s.distanceUnit = 1;
    s.rtnBand = 2;
    s.txMode = 1;
    s.bluetoothOn = 1;
    s.bluetoothPin[0] = 9, s.bluetoothPin[1] = 0, s.bluetoothPin[2] = 5, s.bluetoothPin[3] = 1;
    s.tunerClockOffsetHz = 123;
    s.passiveCpdDelayCal = -456;
    s.activeCpdDelayCal = 789;
    s.rtnSaLevelCal = -12;
    s.fwdSaLevelCal = 34;
    s.leakageLevelCal = -56;
    s.activeCpdTxLevel = 2;
    s.passiveCpdDelayScale = 0;
    s.passiveCpdBpfMinMHz = 9, s.passiveCpdBpfMaxMHz = 15;
    // The two ends of this range, and of the rtn range below, must be at least two steps apart. A
    // load resets a narrower pair to 0 and 20, as with 19/20.
    s.tdrRtnFminIndex = 3, s.tdrRtnFmaxIndex = 17;
    s.tdrTxLevelIndex = 4;
    // Both markers have to be on here: if either is off, a load forces deltaMarkerOff to 1, and
    // the 0 would not survive.
    s.marker1Mode = 2, s.marker2Mode = 1, s.deltaMarkerOff = 0;
    s.rtnFminIndex = 2, s.rtnFmaxIndex = 12;
    s.refLevelIndex = 4;
    s.rtnScaleIndex = 1;
    // The list markers lie strictly inside 5..70, so a marker moved to an end of the range shows
    // as 5 or 70. Several repair cases rely on these four numbers.
    s.fwdChannelMin = 5, s.fwdChannelMax = 70, s.fwdListMarker1 = 10, s.fwdListMarker2 = 60;
    s.leakageF1kHz = 133250, s.leakageF2kHz = 138000;
    // Multiplying by 7, an odd number, gives 134 different byte values, so a reserved byte that is
    // lost, shifted or swapped is noticed.
    for (int i = 0; i < 134; ++i) s.reserved[i] = uint8_t(i * 7 + 3);
    return s;
}

// Another kept block that differs from keptBlock() in every field after the tag.
SettingsBlock otherKeptBlock() {
    SettingsBlock s{};
    s.fileTag[0] = 1, s.fileTag[1] = 12, s.fileTag[2] = 11;
    s.brightness = 6;
    s.volume = 7;
    s.tvStandard = 2;
    s.vopPercent = 66;
    s.cableType = 3;
    s.distanceUnit = 0;
    s.rtnBand = 1;
    s.txMode = 0;
    s.bluetoothOn = 0;
    s.bluetoothPin[0] = 4, s.bluetoothPin[1] = 3, s.bluetoothPin[2] = 2, s.bluetoothPin[3] = 8;
    s.tunerClockOffsetHz = -321;
    s.passiveCpdDelayCal = 654;
    s.activeCpdDelayCal = -987;
    s.rtnSaLevelCal = 21;
    s.fwdSaLevelCal = -43;
    s.leakageLevelCal = 65;
    s.activeCpdTxLevel = 1;
    s.passiveCpdDelayScale = 1;
    s.passiveCpdBpfMinMHz = 10, s.passiveCpdBpfMaxMHz = 14;
    s.tdrRtnFminIndex = 1, s.tdrRtnFmaxIndex = 13;
    s.tdrTxLevelIndex = 1;
    // With both markers on, deltaMarkerOff may be 0 or 1, so the 1 here is a stored choice that a
    // load keeps and not the result of a repair.
    s.marker1Mode = 1, s.marker2Mode = 2, s.deltaMarkerOff = 1;
    s.rtnFminIndex = 4, s.rtnFmaxIndex = 19;
    s.refLevelIndex = 2;
    s.rtnScaleIndex = 0;
    s.fwdChannelMin = 2, s.fwdChannelMax = 77, s.fwdListMarker1 = 3, s.fwdListMarker2 = 76;
    s.leakageF1kHz = 50001, s.leakageF2kHz = 999998;
    // No byte here equals the one at the same index in keptBlock(): i * 7 + 3 = 255 - i would need
    // 8 * i = 252 modulo 256, which no whole i solves.
    for (int i = 0; i < 134; ++i) s.reserved[i] = uint8_t(255 - i);
    return s;
}

// Stands for the previous plan in memory: every entry filled, so what a load leaves is visible.
void fillPreviousPlan() {
    // The centres 1000 + i cannot be taken for loaded ones. An empty entry has 0, and the even
    // plan of the count test has 102 + 8 * i, which would equal 1000 + i only at i = 898 / 7, not
    // a whole number.
    dev.channelCount = kMaxChannels;
    for (int i = 0; i < kMaxChannels; ++i) {
        dev.channelCentreMHz[i] = int16_t(1000 + i);
        std::snprintf(dev.channelLabel[i], kChannelLabelSize, "OLD%d", i);
    }
}

// Checks the whole table and not just the entries below channelCount. memchr stops at the label's
// size, so a label without its zero is reported instead of being read past its end.
bool allLabelsTerminated() {
    for (const auto& label : dev.channelLabel)
        if (!std::memchr(label, '\0', kChannelLabelSize)) return false;
    return true;
}

// ---- Settings file ----

TEST_F(Storage, FileLayoutIsPackedLittleEndianWithoutGaps) {
    Bytes file(kSettingsFileSize);
    // Each byte holds its own offset, so a decoded value tells which bytes it was read from.
    // Offsets up to 199 fit in a byte, so no two are alike.
    for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i);
    SettingsBlock s{};
    decodeSettings(file.data(), s);
    EXPECT_EQ(s.fileTag[0], 0);
    EXPECT_EQ(s.fileTag[2], 2);
    EXPECT_EQ(s.brightness, 3);
    EXPECT_EQ(s.bluetoothOn, 11);
    EXPECT_EQ(s.bluetoothPin[0], 12);
    EXPECT_EQ(s.bluetoothPin[3], 15);
    // Bytes 16 to 19 hold 0x10, 0x11, 0x12 and 0x13; with the lowest byte first they make
    // 0x13121110. The cast allows an unsigned comparison with a signed field.
    EXPECT_EQ(uint32_t(s.tunerClockOffsetHz), 0x13121110u);
    EXPECT_EQ(uint32_t(s.leakageLevelCal), 0x27262524u);
    EXPECT_EQ(s.activeCpdTxLevel, 40);
    EXPECT_EQ(s.deltaMarkerOff, 49);
    EXPECT_EQ(s.fwdListMarker2, 57);
    EXPECT_EQ(uint32_t(s.leakageF1kHz), 0x3D3C3B3Au) << "unaligned at offset 58";
    EXPECT_EQ(uint32_t(s.leakageF2kHz), 0x41403F3Eu) << "unaligned at offset 62";
    EXPECT_EQ(s.reserved[0], 66);
    EXPECT_EQ(s.reserved[133], 199);
    EXPECT_EQ(byteDiff(image(s), file), "") << "encoding gives back the same 200 bytes";

    SettingsBlock negative{};
    negative.rtnSaLevelCal = -2;
    const Bytes negativeImage = image(negative);
    // rtnSaLevelCal takes bytes 28 to 31, and -2 is 0xFFFFFFFE, so the low byte FE comes first.
    EXPECT_EQ(Bytes(negativeImage.begin() + 28, negativeImage.begin() + 32), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}))
        << "two's complement";
}

// A file replaces only the bytes it holds; the rest keep their values from memory, and the next
// save writes exactly the 200 bytes of the block.
TEST_F(Storage, LoadOverwritesOnlyTheBytesTheFileHolds) {
    // Both blocks have channel ranges that fit the largest plan, so a block mixed from file and
    // memory needs no range repair and the comparison shows the merge alone.
    writeEvenPlans(kMaxChannels);
    const Bytes previous = image(keptBlock());
    Bytes fileBlock = image(otherKeptBlock());
    fileBlock[0] = 7, fileBlock[1] = 7, fileBlock[2] = 7;  // a foreign tag, replaced at load
    struct Case {
        const char* what;
        int fileSize;  // -1: no file; above 200: the block followed by junk
        int bytesFromFile;
    };
    for (const Case& c :
         {Case{"missing file", -1, 0}, Case{"empty file", 0, 0}, Case{"10 bytes", 10, 10}, Case{"199 bytes", 199, 199},
          Case{"200 bytes", 200, 200}, Case{"201 bytes", 201, 200}, Case{"300 bytes", 300, 200}}) {
        SCOPED_TRACE(c.what);
        fs::remove(serv("settings"));
        if (c.fileSize >= 0) {
            Bytes file = fileBlock;
            // Cuts the block or extends it with 0xA5. A size of 300 adds 100 junk bytes, which
            // must reach neither the memory nor the next save.
            file.resize(size_t(c.fileSize), 0xA5);
            write("settings", file);
        }
        // Memory is put back before each case, because the load of the case before has already
        // changed it. Without this, the bytes a short file lacks could match by accident.
        decodeSettings(previous.data(), dev.settings);
        loadSettings();

        Bytes expected = previous;
        // Builds the expected merge: with 10 bytes, offsets 0 to 9 come from the file and 10 to
        // 199 from memory. The tag is set afterwards because a load replaces it whatever its
        // source.
        std::copy(fileBlock.begin(), fileBlock.begin() + c.bytesFromFile, expected.begin());
        expected[0] = 1, expected[1] = 12, expected[2] = 11;
        EXPECT_EQ(byteDiff(image(dev.settings), expected), "");

        ASSERT_EQ(saveSettings(), 1);
        EXPECT_EQ(byteDiff(readServ("settings"), expected), "") << "the save writes the 200 bytes of the block";
    }
}

// One little-endian number to be written at a byte offset of the file image. The tables use raw
// offsets and not field names, so they also pin the file layout.
struct Patch {
    size_t offset;
    int width;
    // 64 bits wide, so that signed values such as INT32_MIN and unsigned bytes such as 255 go
    // through the same field; putLE stores only the low width bytes.
    int64_t value;
};

// A value that should stay is listed in both patch lists, since the expected block also starts
// from keptBlock(). An empty repaired list means that the load gives back keptBlock() itself.
struct RepairCase {
    const char* what;
    std::vector<Patch> stored;    // written over keptBlock() in the file
    std::vector<Patch> repaired;  // applied to keptBlock() for the expected block after load
};

// Fields a case does not patch keep their keptBlock() values, and the channel cases count on a
// plan of 80. Pairs are clamped first and judged afterwards: BPF 20/30 clamps to 16/16, where the
// minimum is not below the maximum, so it becomes 8/16. For the channel range 70/200 the maximum
// becomes 79, and the markers at 10 and 60, now below the range, both move to 70. A range of 50/40
// resets to 0..79, which leaves a marker at 45 alone and brings one at 200 down to 79.
const RepairCase kRepairCases[] = {
    {"fileTag is always set", {{0, 1, 0}, {1, 1, 0}, {2, 1, 255}}, {}},
    {"brightness 7 stays", {{3, 1, 7}}, {{3, 1, 7}}},
    {"brightness 8 becomes 7", {{3, 1, 8}}, {{3, 1, 7}}},
    {"brightness 255 becomes 7", {{3, 1, 255}}, {{3, 1, 7}}},
    {"volume 8 stays", {{4, 1, 8}}, {{4, 1, 8}}},
    {"volume 9 becomes 8", {{4, 1, 9}}, {{4, 1, 8}}},
    {"tvStandard 2 stays", {{5, 1, 2}}, {{5, 1, 2}}},
    {"tvStandard 3 becomes NTSC", {{5, 1, 3}}, {{5, 1, 0}}},
    {"vopPercent 59 becomes 60", {{6, 1, 59}}, {{6, 1, 60}}},
    {"vopPercent 0 becomes 60", {{6, 1, 0}}, {{6, 1, 60}}},
    {"vopPercent 60 stays", {{6, 1, 60}}, {{6, 1, 60}}},
    {"vopPercent 90 stays", {{6, 1, 90}}, {{6, 1, 90}}},
    {"vopPercent 91 becomes 90", {{6, 1, 91}}, {{6, 1, 90}}},
    {"cableType 11 becomes 0", {{7, 1, 11}}, {{7, 1, 0}}},
    {"distanceUnit 2 becomes 0", {{8, 1, 2}}, {{8, 1, 0}}},
    {"rtnBand 3 becomes 0", {{9, 1, 3}}, {{9, 1, 0}}},
    {"txMode 2 becomes 0", {{10, 1, 2}}, {{10, 1, 0}}},
    {"bluetoothOn 2 becomes 0", {{11, 1, 2}}, {{11, 1, 0}}},
    {"PIN digits above 9 become 9", {{12, 1, 10}, {15, 1, 255}}, {{12, 1, 9}, {15, 1, 9}}},
    {"tunerClockOffsetHz -1000 becomes -999", {{16, 4, -1000}}, {{16, 4, -999}}},
    {"tunerClockOffsetHz 1000 becomes 999", {{16, 4, 1000}}, {{16, 4, 999}}},
    {"tunerClockOffsetHz INT32_MIN becomes -999 (signed)", {{16, 4, INT32_MIN}}, {{16, 4, -999}}},
    {"passiveCpdDelayCal -1000 becomes -999", {{20, 4, -1000}}, {{20, 4, -999}}},
    {"activeCpdDelayCal 1000 becomes 999", {{24, 4, 1000}}, {{24, 4, 999}}},
    {"activeCpdDelayCal -999 stays", {{24, 4, -999}}, {{24, 4, -999}}},
    {"rtnSaLevelCal -100 becomes -99 (signed)", {{28, 4, -100}}, {{28, 4, -99}}},
    {"fwdSaLevelCal 100 becomes 99", {{32, 4, 100}}, {{32, 4, 99}}},
    {"leakageLevelCal INT32_MAX becomes 99", {{36, 4, INT32_MAX}}, {{36, 4, 99}}},
    {"activeCpdTxLevel 3 becomes 0", {{40, 1, 3}}, {{40, 1, 0}}},
    {"passiveCpdDelayScale 5 becomes 1, not 0", {{41, 1, 5}}, {{41, 1, 1}}},
    {"BPF 12/12 becomes 8/16", {{42, 1, 12}, {43, 1, 12}}, {{42, 1, 8}, {43, 1, 16}}},
    {"BPF 9/10 stays", {{42, 1, 9}, {43, 1, 10}}, {{42, 1, 9}, {43, 1, 10}}},
    {"BPF min 7 is clamped to 8", {{42, 1, 7}, {43, 1, 12}}, {{42, 1, 8}, {43, 1, 12}}},
    {"BPF max 200 is clamped to 16", {{42, 1, 9}, {43, 1, 200}}, {{42, 1, 9}, {43, 1, 16}}},
    {"BPF 16/8 becomes 8/16", {{42, 1, 16}, {43, 1, 8}}, {{42, 1, 8}, {43, 1, 16}}},
    {"BPF 20/30 clamps to 16/16, then 8/16", {{42, 1, 20}, {43, 1, 30}}, {{42, 1, 8}, {43, 1, 16}}},
    {"TDR range 18/20 stays", {{44, 1, 18}, {45, 1, 20}}, {{44, 1, 18}, {45, 1, 20}}},
    {"TDR range 19/20, one step, becomes 0/20", {{44, 1, 19}, {45, 1, 20}}, {{44, 1, 0}, {45, 1, 20}}},
    {"TDR range 20/20 becomes 0/20", {{44, 1, 20}, {45, 1, 20}}, {{44, 1, 0}, {45, 1, 20}}},
    {"TDR range 25/30 clamps to 20/20, then 0/20", {{44, 1, 25}, {45, 1, 30}}, {{44, 1, 0}, {45, 1, 20}}},
    {"TDR range 0/1 becomes 0/20", {{44, 1, 0}, {45, 1, 1}}, {{44, 1, 0}, {45, 1, 20}}},
    {"TDR range 3/255 keeps 3", {{44, 1, 3}, {45, 1, 255}}, {{44, 1, 3}, {45, 1, 20}}},
    {"TDR range 10/11 becomes 0/20", {{44, 1, 10}, {45, 1, 11}}, {{44, 1, 0}, {45, 1, 20}}},
    {"tdrTxLevelIndex 4 stays", {{46, 1, 4}}, {{46, 1, 4}}},
    {"tdrTxLevelIndex 9 becomes 2", {{46, 1, 9}}, {{46, 1, 2}}},
    {"marker1Mode 3 becomes OFF, forcing the delta off", {{47, 1, 3}}, {{47, 1, 0}, {49, 1, 1}}},
    {"marker2Mode 3 becomes OFF, forcing the delta off", {{48, 1, 3}}, {{48, 1, 0}, {49, 1, 1}}},
    {"marker1 Max with marker2 OFF forces the delta off",
     {{47, 1, 1}, {48, 1, 0}},
     {{47, 1, 1}, {48, 1, 0}, {49, 1, 1}}},
    {"marker1 OFF forces the delta off", {{47, 1, 0}}, {{47, 1, 0}, {49, 1, 1}}},
    {"deltaMarkerOff 2 becomes 1", {{49, 1, 2}}, {{49, 1, 1}}},
    {"RTN range 18/20 stays", {{50, 1, 18}, {51, 1, 20}}, {{50, 1, 18}, {51, 1, 20}}},
    {"RTN range 19/20, one step, becomes 0/20", {{50, 1, 19}, {51, 1, 20}}, {{50, 1, 0}, {51, 1, 20}}},
    {"RTN range 20/20 becomes 0/20", {{50, 1, 20}, {51, 1, 20}}, {{50, 1, 0}, {51, 1, 20}}},
    {"RTN range 25/30 becomes 0/20", {{50, 1, 25}, {51, 1, 30}}, {{50, 1, 0}, {51, 1, 20}}},
    {"RTN range 0/2 stays", {{50, 1, 0}, {51, 1, 2}}, {{50, 1, 0}, {51, 1, 2}}},
    {"refLevelIndex 5 becomes 0", {{52, 1, 5}}, {{52, 1, 0}}},
    {"rtnScaleIndex 2 becomes 0", {{53, 1, 2}}, {{53, 1, 0}}},
    {"fwdChannelMax 200 with 80 channels becomes 79", {{55, 1, 200}}, {{55, 1, 79}}},
    {"fwdChannelMax 80 with 80 channels becomes 79", {{55, 1, 80}}, {{55, 1, 79}}},
    {"fwdChannelMax 79 with 80 channels stays", {{55, 1, 79}}, {{55, 1, 79}}},
    {"channel range 79/79 becomes 0..79", {{54, 1, 79}, {55, 1, 79}}, {{54, 1, 0}, {55, 1, 79}}},
    {"channel range 70/200 becomes 70..79, markers follow",
     {{54, 1, 70}, {55, 1, 200}},
     {{54, 1, 70}, {55, 1, 79}, {56, 1, 70}, {57, 1, 70}}},
    {"channel range 90/100 becomes 0..79", {{54, 1, 90}, {55, 1, 100}}, {{54, 1, 0}, {55, 1, 79}}},
    {"list marker 1 below the range moves to its start", {{56, 1, 2}}, {{56, 1, 5}}},
    {"list marker 2 above the range moves to its end", {{57, 1, 255}}, {{57, 1, 70}}},
    {"list markers follow a range reset",
     {{54, 1, 50}, {55, 1, 40}, {56, 1, 45}, {57, 1, 200}},
     {{54, 1, 0}, {55, 1, 79}, {56, 1, 45}, {57, 1, 79}}},
    {"leakageF1kHz 49999 becomes 50000", {{58, 4, 49999}}, {{58, 4, 50000}}},
    {"leakageF1kHz 1000000 becomes 999999", {{58, 4, 1000000}}, {{58, 4, 999999}}},
    {"leakageF1kHz -1 becomes 50000 (signed)", {{58, 4, -1}}, {{58, 4, 50000}}},
    {"leakageF2kHz 49999 becomes 50000", {{62, 4, 49999}}, {{62, 4, 50000}}},
    {"leakageF2kHz 1000000 becomes 999999", {{62, 4, 1000000}}, {{62, 4, 999999}}},
    {"leakageF2kHz 50000 stays", {{62, 4, 50000}}, {{62, 4, 50000}}},
};

// Each case changes a few bytes of a kept block; after the load exactly the expected bytes
// differ from it, whatever was in memory before.
TEST_F(Storage, LoadRepairsEveryFieldAndNothingElse) {
    // Every plan has 80 channels, so the last valid index is 79 whichever standard a case ends up
    // with.
    writeEvenPlans(80);
    const Bytes kept = image(keptBlock());
    for (const RepairCase& c : kRepairCases) {
        SCOPED_TRACE(c.what);
        Bytes file = kept;
        for (const Patch& p : c.stored) putLE(file, p.offset, p.width, p.value);
        write("settings", file);
        // The block in memory differs from the file in every field after the tag, so a field the
        // load failed to take from the file would show in the comparison.
        dev.settings = otherKeptBlock();
        loadSettings();

        Bytes expected = kept;
        for (const Patch& p : c.repaired) putLE(expected, p.offset, p.width, p.value);
        EXPECT_EQ(byteDiff(image(dev.settings), expected), "");
        EXPECT_EQ(dev.channelCount, 80);
        // The labels of the even plans start with N, B or D for standards 0, 1 and 2. A stored
        // standard of 3 is repaired to 0, so the first label must start with N: the repair comes
        // before the choice of the plan.
        EXPECT_EQ(dev.channelLabel[0][0], "NBD"[dev.settings.tvStandard]) << "the plan of the repaired standard";
    }
}

TEST_F(Storage, BrightnessFactorFollowsTheRepairedStep) {
    writeEvenPlans(80);
    struct Case {
        uint8_t stored;
        double factor;
    };
    // The factor is 0.3 plus 0.1 for each step, so step 4 gives 0.7 and step 7 gives 1.0. The
    // stored 8 and 255 are repaired to 7 first; a factor taken from the raw byte would exceed 1.0.
    for (const Case& c : {Case{0, 0.3}, Case{4, 0.7}, Case{7, 1.0}, Case{8, 1.0}, Case{255, 1.0}}) {
        SCOPED_TRACE(int(c.stored));
        Bytes file = image(keptBlock());
        file[3] = c.stored;
        write("settings", file);
        loadSettings();
        EXPECT_NEAR(dev.brightnessFactor, c.factor, 1e-12);
    }
}

// A file of zeros (a missing file starts from the factory settings instead, see the file problems).
TEST_F(Storage, AllZeroSettingsComeOutAtTheirDefaults) {
    writeEvenPlans(80);
    write("settings", Bytes(kSettingsFileSize, 0));
    loadSettings();
    // Fields not set below stay 0 because 0 is valid for them; the ones listed are those that a
    // load moves away from 0.
    SettingsBlock expected{};
    expected.fileTag[0] = 1, expected.fileTag[1] = 12, expected.fileTag[2] = 11;
    expected.vopPercent = 60;
    // 0/0 clamps to 8/8, and as the minimum must be below the maximum, the pair then opens to the
    // full 8/16.
    expected.passiveCpdBpfMinMHz = 8, expected.passiveCpdBpfMaxMHz = 16;
    expected.tdrRtnFminIndex = 0, expected.tdrRtnFmaxIndex = 20;
    // Modes of 0 mean both markers are off, which forces the delta off as well.
    expected.deltaMarkerOff = 1;
    expected.rtnFminIndex = 0, expected.rtnFmaxIndex = 20;
    // 0..0 is no usable range in a plan with several channels, so it opens to the whole plan,
    // 0..79. Both list markers may stay at 0, its start.
    expected.fwdChannelMin = 0, expected.fwdChannelMax = 79;
    expected.leakageF1kHz = 50000, expected.leakageF2kHz = 50000;
    EXPECT_EQ(byteDiff(image(dev.settings), image(expected)), "");
    EXPECT_NEAR(dev.brightnessFactor, 0.3, 1e-12);
    EXPECT_EQ(dev.channelCount, 80) << "the NTSC plan";
    EXPECT_EQ(std::string(dev.channelLabel[0]), "N0/101~MHz");
}

// With no channels the range cannot end at count - 1 (255 in a byte): it and both markers
// become 0, inside the tables.
TEST_F(Storage, EmptyPlanGivesAChannelRangeOfZero) {
    struct Case {
        const char* what;
        bool planFile;  // a plan file with a count of 0, or none at all
    };
    for (const Case& c : {Case{"no plan file", false}, Case{"plan of 0 channels", true}}) {
        SCOPED_TRACE(c.what);
        // A missing plan file leaves the previous plan in place, so the state must be cleared to
        // have no channels in the first case. Otherwise channels from an earlier load would keep
        // the range alive.
        dev = DeviceState{};
        fs::remove(serv("PAL_BG"));
        if (c.planFile) write("PAL_BG", planBytes(0, {}));
        // keptBlock() selects PAL_BG, the plan removed or emptied above, and brings the range
        // 5..70 with markers at 10 and 60, so all four zeros below come from the repair.
        write("settings", image(keptBlock()));
        loadSettings();
        EXPECT_EQ(dev.channelCount, 0);
        EXPECT_EQ(dev.settings.fwdChannelMin, 0);
        EXPECT_EQ(dev.settings.fwdChannelMax, 0);
        EXPECT_EQ(dev.settings.fwdListMarker1, 0);
        EXPECT_EQ(dev.settings.fwdListMarker2, 0);
    }
}

TEST_F(Storage, ReservedBytesSurviveALoadAndASave) {
    writeEvenPlans(80);
    const Bytes file = image(keptBlock());
    write("settings", file);
    loadSettings();
    ASSERT_EQ(saveSettings(), 1);
    EXPECT_EQ(byteDiff(readServ("settings"), file), "");
    // Comparing the full set of names catches a leftover temporary file whatever it is called.
    EXPECT_EQ(servEntries(), (std::set<std::string>{"NTSC", "PAL_BG", "PAL_DK", "settings"})) << "no temporary file";
}

// A save that cannot complete reports 0 and changes nothing: the block in memory, the previous
// file, or the folder's other entries.
TEST_F(Storage, FailedSaveLeavesFileAndMemoryAsTheyWere) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they get the folder as their argument.
        void (*breakFolder)(const fs::path& serv);
        bool previousFile;  // a previous settings file is there to keep
    };
    const Case cases[] = {
        {"serv folder missing", [](const fs::path& serv) { fs::remove_all(serv); }, false},
        {"a link into a folder that is missing",
         [](const fs::path& serv) {
             // The name has to be free before the link can be created. The link's target is
             // relative to serv, and the folder it leads to is never made, so the save has nowhere
             // to write.
             fs::remove(serv / "settings");
             fs::create_symlink("../gone/settings", serv / "settings");
         },
         false},
        {"settings name taken by a folder",
         [](const fs::path& serv) {
             // The regular file must go first, since a folder cannot be created under a name that
             // a file holds. The inner folder keeps the obstacle from being an empty directory.
             fs::remove(serv / "settings");
             fs::create_directories(serv / "settings" / "inside");
         },
         false},
    };
    const Bytes previous = image(otherKeptBlock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages the folder in its own way, so it is rebuilt from nothing before the
        // next one.
        fs::remove_all(dir / "serv");
        fs::create_directories(dir / "serv");
        write("settings", previous);
        c.breakFolder(dir / "serv");
        // Taken after the folder is broken, so that the comparison below shows only what the save
        // itself did.
        const std::set<std::string> entriesBefore = servEntries();
        // Memory holds a different block from the one written to the file, so a save that read the
        // file back into memory would be noticed.
        dev.settings = keptBlock();
        const Bytes memoryBefore = image(dev.settings);

        EXPECT_EQ(saveSettings(), 0);
        EXPECT_EQ(byteDiff(image(dev.settings), memoryBefore), "");
        EXPECT_EQ(servEntries(), entriesBefore) << "no stray temporary file";
        if (c.previousFile) {
            EXPECT_EQ(byteDiff(readServ("settings"), previous), "");
        }
    }
}

// ---- Channel plan files ----

struct RecordCase {
    const char* what;
    // Selects both the plan file, through kPlanFiles, and the distance from the carrier to the
    // centre.
    uint8_t tvStandard;
    Record record;
    int16_t centreMHz;
    const char* label;
};

// The centre is cut to whole MHz and not rounded: for NTSC, 55.999 + 1.75 = 57.749 gives 57. A
// name ends at its first zero byte or after three characters, so 'Q', 0, 'Z' reads as Q, and "135"
// needs no zero in the file. The 0xFF after that carrier must not reach the label. The highest
// carrier gives 30002, which still fits the int16_t centre.
const RecordCase kRecordCases[] = {
    {"NTSC 55.25 MHz", 0, record("2", 55250), 57, "2/57~MHz"},
    {"NTSC 55.999 MHz truncates 57.749", 0, record("2", 55999), 57, "2/57~MHz"},
    {"PAL D/K 471.25 MHz", 2, record("S21", 471250), 474, "S21/474~MHz"},
    {"PAL B/G 48.25 MHz", 1, record("E2", 48250), 51, "E2/51~MHz"},
    {"two characters, zero byte", 1, {{'E', '5', '\0'}, 175250}, 178, "E5/178~MHz"},
    {"bytes after the zero are not name", 0, {{'Q', '\0', 'Z'}, 97250}, 99, "Q/99~MHz"},
    {"three characters use all name bytes", 0, {{'1', '3', '5'}, 859250, 0xFF}, 861, "135/861~MHz"},
    {"the lowest carrier, 0.001 MHz", 0, record("L", 1), 1, "L/1~MHz"},
    {"the highest carrier, 30000 MHz", 1, {{'X', 'Y', 'Z'}, 30000000}, 30002, "XYZ/30002~MHz"},
};

TEST_F(Storage, RecordsGiveCentreAndLabel) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.what);
        fillPreviousPlan();
        // loadChannelPlan() is called directly, without a settings file, so the standard it reads
        // from dev.settings is set by hand.
        dev.settings.tvStandard = c.tvStandard;
        write(kPlanFiles[c.tvStandard], planBytes(1, {c.record}));
        EXPECT_EQ(loadChannelPlan(), 1);
        EXPECT_EQ(dev.channelCount, 1);
        EXPECT_EQ(dev.channelCentreMHz[0], c.centreMHz);
        EXPECT_STREQ(dev.channelLabel[0], c.label);
        // This covers the 149 entries after the loaded one as well, so a write that ran over into
        // a neighbouring label would show.
        EXPECT_TRUE(allLabelsTerminated());
    }
}

// A carrier outside 0.001..30000 MHz would give a centre the tables cannot hold (it wrapped to a
// negative MHz): that channel is left out and the ones after it move up; a plan cut short keeps
// its count less the channels left out, the missing ones empty.
TEST_F(Storage, CarriersOutOfRangeAreLeftOut) {
    struct Case {
        const char* what;
        int32_t carrierKHz;
    };
    const Case cases[] = {{"INT32_MAX", INT32_MAX}, {"just above 30000 MHz", 30000001}, {"zero", 0},
                          {"negative", -5000}, {"INT32_MIN", INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(cut ? "then cut short" : "whole");
            fillPreviousPlan();
            dev.settings.tvStandard = 1;
            std::vector<Record> records = {record("A", 48250), record("BAD", c.carrierKHz), record("C", 175250)};
            // The cut file claims 5 channels but holds 3 records. One is left out for its carrier,
            // which leaves a count of 4: two loaded entries and two empty ones. The whole file
            // claims 3 and ends with 2.
            Bytes file = planBytes(cut ? 5 : 3, records);
            write("PAL_BG", file);
            fileProblems().clear();
            // A channel left out for its carrier does not make the load fail; only the file that
            // ends early returns 0.
            EXPECT_EQ(loadChannelPlan(), cut ? 0 : 1);
            ASSERT_EQ(dev.channelCount, cut ? 4 : 2);
            EXPECT_STREQ(dev.channelLabel[0], "A/51~MHz");
            EXPECT_STREQ(dev.channelLabel[1], "C/178~MHz");
            EXPECT_EQ(dev.channelCentreMHz[1], 178);
            for (int i = 2; i < dev.channelCount; ++i) {
                EXPECT_STREQ(dev.channelLabel[i], "") << i;
                EXPECT_EQ(dev.channelCentreMHz[i], 0) << i;
            }
            // The first entry after the count still has its filler centre: 1002 for the whole file
            // and 1004 for the cut one.
            EXPECT_EQ(dev.channelCentreMHz[dev.channelCount], 1000 + dev.channelCount) << "beyond the count: untouched";
            // Has to be an ASSERT, because the checks below read the first line and there must be
            // one.
            ASSERT_GE(fileProblems().size(), 1u);
            // The message counts as the file does: the bad record is channel 2, starting from 1,
            // of the count stored in the file, not of the reduced count in memory. It comes before
            // any line about the early end.
            EXPECT_NE(fileProblems()[0].find("channel 2 of " + std::to_string(cut ? 5 : 3) + " has a carrier of "),
                      std::string::npos)
                << fileProblems()[0];
            EXPECT_NE(fileProblems()[0].find("; it is left out"), std::string::npos) << fileProblems()[0];
        }
    }
}

// Counts out of the table's range, and files that end early. `loaded` records are rebuilt from
// the file; the entries from there up to the (capped) count are empty texts at 0 MHz.
TEST_F(Storage, PlanCountAndShortFiles) {
    struct Case {
        const char* what;
        int32_t count;   // the file's count field
        int records;     // whole records in the file
        int extraBytes;  // bytes of a further, incomplete record
        uint8_t result;
        int32_t channelCount;
        int loaded;
    };
    // The result is 0 only when the file lacks records that the capped count needs. A count of
    // 1000 with 150 records is complete, while 200 with 20 records fails and still leaves a count
    // of 150. The extra bytes stop inside the three name bytes (2), inside the four carrier bytes
    // (5) or just before the eighth byte (7); even in the last case the record is not used.
    const Case cases[] = {
        {"count 0", 0, 0, 0, 1, 0, 0},
        {"count 151 keeps the first 150", 151, 151, 0, 1, 150, 150},
        {"count 1000 needs only 150 records", 1000, 150, 0, 1, 150, 150},
        {"negative count gives an empty plan", -1, 3, 0, 1, 0, 0},
        {"INT32_MIN count gives an empty plan", INT32_MIN, 3, 0, 1, 0, 0},
        {"file ends after 2 of 3 records", 3, 2, 0, 0, 3, 2},
        {"file ends inside a name", 3, 2, 2, 0, 3, 2},
        {"file ends inside a carrier", 3, 2, 5, 0, 3, 2},
        {"file ends before the last byte of a record", 3, 2, 7, 0, 3, 2},
        {"file of 200 ends after 20 records", 200, 20, 0, 0, 150, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillPreviousPlan();
        dev.settings.tvStandard = 1;
        Bytes file = planBytes(c.count, evenPlan('B', c.records));
        const Bytes next = planBytes(1, {record("ZZZ", 999000)});
        // Skips the 4-byte count of the second image and appends the start of its record. Its name
        // and carrier occur nowhere else in the file, so a half-read record would show in the
        // entry after the whole ones.
        file.insert(file.end(), next.begin() + 4, next.begin() + 4 + c.extraBytes);
        write("PAL_BG", file);

        EXPECT_EQ(loadChannelPlan(), c.result);
        EXPECT_EQ(dev.channelCount, c.channelCount);
        for (int i = 0; i < c.channelCount; ++i) {
            const bool rebuilt = i < c.loaded;
            // For example, entry 2 lies at 102 + 16 = 118 MHz and entry 149 at 102 + 1192 = 1294
            // MHz.
            const int centre = rebuilt ? 102 + 8 * i : 0;
            std::string label;
            // A name has room for three characters, so the number after the letter is taken modulo
            // 100: entry 149 is "B49/1294~MHz".
            if (rebuilt) label = 'B' + std::to_string(i % 100) + '/' + std::to_string(centre) + "~MHz";
            if (dev.channelCentreMHz[i] != centre || dev.channelLabel[i] != label) {
                ADD_FAILURE() << "entry " << i << ": " << dev.channelCentreMHz[i] << " \"" << dev.channelLabel[i]
                              << "\", expected " << centre << " \"" << label << "\"";
                // Stops at the first wrong entry, as one shifted record would otherwise print a
                // failure for nearly every entry after it.
                break;
            }
        }
        EXPECT_TRUE(allLabelsTerminated());
    }
}

TEST_F(Storage, PlanFileWithoutACountKeepsThePreviousPlan) {
    struct Case {
        const char* what;
        int fileSize;  // -1: no file
    };
    // The count takes 4 bytes, so a file of 3 is the longest one without a complete count.
    for (const Case& c : {Case{"missing file", -1}, Case{"empty file", 0}, Case{"3 bytes", 3}}) {
        SCOPED_TRACE(c.what);
        fs::remove(serv("NTSC"));
        if (c.fileSize >= 0) write("NTSC", Bytes(size_t(c.fileSize), 0x01));
        fillPreviousPlan();
        dev.settings.tvStandard = 0;
        EXPECT_EQ(loadChannelPlan(), 0);
        // Unlike a negative count, which empties the plan, a count that cannot be read leaves the
        // number of channels, the centres and the labels as they were.
        EXPECT_EQ(dev.channelCount, kMaxChannels);
        EXPECT_EQ(dev.channelCentreMHz[0], 1000);
        EXPECT_EQ(dev.channelCentreMHz[149], 1149);
        EXPECT_STREQ(dev.channelLabel[149], "OLD149");
    }
}

// The standard is read from the settings at every power-on; a change saved before takes effect
// at the next load.
TEST_F(Storage, SwitchingTheStandardLoadsTheOtherPlanAtTheNextLoad) {
    write("NTSC", planBytes(2, {record("2", 55250), record("3", 61250)}));
    write("PAL_DK", planBytes(3, {record("D1", 49750), record("D2", 57750), record("S21", 471250)}));
    SettingsBlock s = keptBlock();
    s.tvStandard = 0;
    // The range has to fit the smaller plan of 2 channels; keptBlock()'s 5..70 would be repaired
    // at the first load and blur what the switch does.
    s.fwdChannelMin = 0, s.fwdChannelMax = 1, s.fwdListMarker1 = 0, s.fwdListMarker2 = 1;
    write("settings", image(s));
    loadSettings();
    ASSERT_EQ(dev.channelCount, 2);
    EXPECT_STREQ(dev.channelLabel[1], "3/63~MHz");

    dev.settings.tvStandard = 2;
    EXPECT_EQ(dev.channelCount, 2) << "nothing changes before the next load";
    // The load below takes the standard from the file, so the edit in memory has to be saved
    // first.
    ASSERT_EQ(saveSettings(), 1);
    loadSettings();
    EXPECT_EQ(dev.settings.tvStandard, 2);
    ASSERT_EQ(dev.channelCount, 3);
    EXPECT_STREQ(dev.channelLabel[0], "D1/52~MHz");
    EXPECT_STREQ(dev.channelLabel[2], "S21/474~MHz");
}

// ---- The committed data files ----

class CommittedData : public Storage {
protected:
    void SetUp() override {
        Storage::SetUp();
        // The tests work on a copy in their own folder, so nothing they do can change the
        // committed files.
        fs::copy(fs::path(DATA_DIR) / "serv", dir / "serv",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
};

TEST_F(CommittedData, PlansLoadWholeAndCoverEveryChannelKind) {
    for (uint8_t standard = 0; standard < 3; ++standard) {
        SCOPED_TRACE(kPlanFiles[standard]);
        const Bytes file = readServ(kPlanFiles[standard]);
        ASSERT_GE(file.size(), 4u);
        // The count is put together byte by byte, independently of the loader and of the host's
        // byte order. The top byte is widened to uint32_t so that shifting it by 24 cannot
        // overflow a signed int.
        const int32_t count = int32_t(file[0] | file[1] << 8 | file[2] << 16 | uint32_t(file[3]) << 24);
        // Four bytes of count and eight for each record: a plan of 140 channels takes 1124 bytes.
        EXPECT_EQ(file.size(), 4 + 8 * size_t(count)) << "no bytes beyond the records";

        fillPreviousPlan();
        dev.settings.tvStandard = standard;
        ASSERT_EQ(loadChannelPlan(), 1);
        // Equal counts mean that no committed carrier is left out for being out of range, and the
        // limit below means that no record is dropped for lack of room.
        EXPECT_EQ(dev.channelCount, count);
        EXPECT_GT(count, 0);
        EXPECT_LT(count, kMaxChannels);
        bool analog = false, qam = false, ofdm = false, noise = false;
        for (int i = 0; i < dev.channelCount; ++i) {
            const int c = dev.channelCentreMHz[i];
            if (i > 0) {
                // Strictly rising centres also rule out two channels at the same whole MHz.
                EXPECT_GT(c, dev.channelCentreMHz[i - 1]) << "entry " << i;
            }
            // Each flag collects over the whole plan, and the four ranges meet without a gap: 299
            // counts as analog, 300 as qam, 650 as ofdm and 860 as noise. Every plan needs at
            // least one centre in each.
            analog |= c < 300;
            qam |= c >= 300 && c < 650;
            ofdm |= c >= 650 && c < 860;
            noise |= c >= 860;
            const std::string label = dev.channelLabel[i];
            const size_t slash = label.find('/');
            // Ends the test if there is no slash, because substr would throw on npos. The slash's
            // position is also the length of the name.
            ASSERT_NE(slash, std::string::npos) << label;
            EXPECT_TRUE(slash >= 1 && slash <= 3) << "a name of 1..3 characters: " << label;
            EXPECT_EQ(label.substr(slash), '/' + std::to_string(c) + "~MHz") << label;
        }
        EXPECT_TRUE(analog && qam && ofdm && noise)
            << "below 300: " << analog << ", 300..649: " << qam << ", 650..859: " << ofdm << ", 860 and up: " << noise;
    }
}

TEST_F(CommittedData, FactorySettingsAreAlreadyRepaired) {
    const Bytes file = readServ("settings");
    ASSERT_EQ(file.size(), kSettingsFileSize);
    loadSettings();
    // The load sets the tag and runs every repair, so equal bytes mean that the committed file has
    // the right tag and values the repair accepts as they are.
    EXPECT_EQ(byteDiff(image(dev.settings), file), "");
    EXPECT_EQ(dev.settings.fwdChannelMax, dev.channelCount - 1) << "the whole plan is shown";
    EXPECT_NE(dev.settings.fwdListMarker1, dev.settings.fwdListMarker2);
}

}  // namespace
