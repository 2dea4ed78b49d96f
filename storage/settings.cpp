#include "storage/settings.h"

#include <cstdio>
#include <cstring>

#include "core/device_state.h"
#include "storage/channel_plan.h"
#include "storage/data_path.h"

namespace {

char gDataDir[4096] = ".";

uint32_t getU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
int32_t getI32(const uint8_t* p) { return int32_t(getU32(p)); }
void putI32(uint8_t* p, int32_t v) {
    uint32_t u = uint32_t(v);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}

void clampI32(int32_t& v, int32_t lo, int32_t hi) { v = v < lo ? lo : v > hi ? hi : v; }
void clampU8(uint8_t& v, uint8_t lo, uint8_t hi) { v = v < lo ? lo : v > hi ? hi : v; }
void atMost(uint8_t& v, uint8_t max, uint8_t replacement) {
    if (v > max) v = replacement;
}

// Band-pass edges of the passive CPD radar, MHz: both in 8..16 and min below max.
void rangeRuleA(uint8_t& lo, uint8_t& hi) {
    clampU8(lo, 8, 16);
    clampU8(hi, 8, 16);
    if (lo >= hi) lo = 8, hi = 16;
}

// Frequency index pairs (x 5 MHz): both at most 20 and at least one step apart.
void rangeRuleB(uint8_t& lo, uint8_t& hi) {
    if (lo > 20) lo = 20;
    if (hi > 20) hi = 20;
    if (lo + 1 >= hi) lo = 0, hi = 20;
}

// Forward channel range and list markers inside the loaded plan. An empty plan gives the range
// 0..0 rather than a last channel of 255, so no index ever leaves the 150-entry tables.
void rangeRuleC(SettingsBlock& s) {
    const int count = dev.channelCount < 0 ? 0 : dev.channelCount > kMaxChannels ? kMaxChannels : dev.channelCount;
    const uint8_t last = uint8_t(count > 0 ? count - 1 : 0);
    if (s.fwdChannelMax >= count) s.fwdChannelMax = last;
    if (s.fwdChannelMin >= s.fwdChannelMax) s.fwdChannelMin = 0, s.fwdChannelMax = last;
    clampU8(s.fwdListMarker1, s.fwdChannelMin, s.fwdChannelMax);
    clampU8(s.fwdListMarker2, s.fwdChannelMin, s.fwdChannelMax);
}

}  // namespace

void encodeSettings(const SettingsBlock& s, uint8_t* out) {
    std::memcpy(out + 0, s.fileTag, 3);
    out[3] = s.brightness;
    out[4] = s.volume;
    out[5] = s.tvStandard;
    out[6] = s.vopPercent;
    out[7] = s.cableType;
    out[8] = s.distanceUnit;
    out[9] = s.rtnBand;
    out[10] = s.txMode;
    out[11] = s.bluetoothOn;
    std::memcpy(out + 12, s.bluetoothPin, 4);
    putI32(out + 16, s.tunerClockOffsetHz);
    putI32(out + 20, s.passiveCpdDelayCal);
    putI32(out + 24, s.activeCpdDelayCal);
    putI32(out + 28, s.rtnSaLevelCal);
    putI32(out + 32, s.fwdSaLevelCal);
    putI32(out + 36, s.leakageLevelCal);
    const uint8_t bytes40[18] = {
        s.activeCpdTxLevel, s.passiveCpdDelayScale, s.passiveCpdBpfMinMHz, s.passiveCpdBpfMaxMHz, s.tdrRtnFminIndex,
        s.tdrRtnFmaxIndex,  s.tdrTxLevelIndex,      s.marker1Mode,         s.marker2Mode,         s.deltaMarkerOff,
        s.rtnFminIndex,     s.rtnFmaxIndex,         s.refLevelIndex,       s.rtnScaleIndex,       s.fwdChannelMin,
        s.fwdChannelMax,    s.fwdListMarker1,       s.fwdListMarker2,
    };
    std::memcpy(out + 40, bytes40, sizeof bytes40);
    putI32(out + 58, s.leakageF1kHz);
    putI32(out + 62, s.leakageF2kHz);
    std::memcpy(out + 66, s.reserved, sizeof s.reserved);
}

void decodeSettings(const uint8_t* in, SettingsBlock& s) {
    std::memcpy(s.fileTag, in + 0, 3);
    s.brightness = in[3];
    s.volume = in[4];
    s.tvStandard = in[5];
    s.vopPercent = in[6];
    s.cableType = in[7];
    s.distanceUnit = in[8];
    s.rtnBand = in[9];
    s.txMode = in[10];
    s.bluetoothOn = in[11];
    std::memcpy(s.bluetoothPin, in + 12, 4);
    s.tunerClockOffsetHz = getI32(in + 16);
    s.passiveCpdDelayCal = getI32(in + 20);
    s.activeCpdDelayCal = getI32(in + 24);
    s.rtnSaLevelCal = getI32(in + 28);
    s.fwdSaLevelCal = getI32(in + 32);
    s.leakageLevelCal = getI32(in + 36);
    uint8_t* bytes40[18] = {
        &s.activeCpdTxLevel, &s.passiveCpdDelayScale, &s.passiveCpdBpfMinMHz, &s.passiveCpdBpfMaxMHz,
        &s.tdrRtnFminIndex,  &s.tdrRtnFmaxIndex,      &s.tdrTxLevelIndex,     &s.marker1Mode,
        &s.marker2Mode,      &s.deltaMarkerOff,       &s.rtnFminIndex,        &s.rtnFmaxIndex,
        &s.refLevelIndex,    &s.rtnScaleIndex,        &s.fwdChannelMin,       &s.fwdChannelMax,
        &s.fwdListMarker1,   &s.fwdListMarker2,
    };
    for (int i = 0; i < 18; ++i) *bytes40[i] = in[40 + i];
    s.leakageF1kHz = getI32(in + 58);
    s.leakageF2kHz = getI32(in + 62);
    std::memcpy(s.reserved, in + 66, sizeof s.reserved);
}

void setDataDir(const char* dir) { std::snprintf(gDataDir, sizeof gDataDir, "%s", dir && *dir ? dir : "."); }

const char* dataDir() { return gDataDir; }

bool dataPath(char* out, size_t size, const char* relative) {
    int n = std::snprintf(out, size, "%s/%s", gDataDir, relative);
    return n > 0 && size_t(n) < size;
}

void repairSettings() {
    SettingsBlock& s = dev.settings;
    clampU8(s.vopPercent, 60, 90);
    atMost(s.cableType, 10, 0);
    atMost(s.distanceUnit, 1, 0);
    atMost(s.rtnBand, 2, 0);
    atMost(s.txMode, 1, 0);
    atMost(s.bluetoothOn, 1, 0);
    for (uint8_t& d : s.bluetoothPin) atMost(d, 9, 9);
    clampI32(s.tunerClockOffsetHz, -999, 999);
    clampI32(s.passiveCpdDelayCal, -999, 999);
    clampI32(s.activeCpdDelayCal, -999, 999);
    clampI32(s.rtnSaLevelCal, -99, 99);
    clampI32(s.fwdSaLevelCal, -99, 99);
    clampI32(s.leakageLevelCal, -99, 99);
    atMost(s.brightness, 7, 7);
    dev.brightnessFactor = s.brightness * 0.1 + 0.3;
    atMost(s.volume, 8, 8);
    atMost(s.activeCpdTxLevel, 2, 0);
    atMost(s.passiveCpdDelayScale, 1, 1);
    rangeRuleA(s.passiveCpdBpfMinMHz, s.passiveCpdBpfMaxMHz);
    rangeRuleB(s.tdrRtnFminIndex, s.tdrRtnFmaxIndex);
    atMost(s.tdrTxLevelIndex, 4, 2);
    atMost(s.marker1Mode, 2, 0);
    atMost(s.marker2Mode, 2, 0);
    atMost(s.deltaMarkerOff, 1, 1);
    if (s.marker1Mode == 0 || s.marker2Mode == 0) s.deltaMarkerOff = 1;  // no pair to compare
    rangeRuleB(s.rtnFminIndex, s.rtnFmaxIndex);
    atMost(s.refLevelIndex, 4, 0);
    atMost(s.rtnScaleIndex, 1, 0);
    rangeRuleC(s);
    clampI32(s.leakageF1kHz, 50000, 999999);
    clampI32(s.leakageF2kHz, 50000, 999999);
}

void loadSettings() {
    uint8_t image[kSettingsFileSize];
    encodeSettings(dev.settings, image);
    char path[4200];
    if (dataPath(path, sizeof path, "serv/settings")) {
        if (std::FILE* f = std::fopen(path, "rb")) {
            size_t n = std::fread(image, 1, kSettingsFileSize, f);
            std::fclose(f);
            if (n > 0) decodeSettings(image, dev.settings);
        }
    }
    SettingsBlock& s = dev.settings;
    s.fileTag[0] = 1, s.fileTag[1] = 12, s.fileTag[2] = 11;
    atMost(s.tvStandard, 2, 0);
    loadChannelPlan();
    repairSettings();
}

uint8_t saveSettings() {
    char path[4200], temp[4200];
    if (!dataPath(path, sizeof path, "serv/settings") || !dataPath(temp, sizeof temp, "serv/settings.new")) return 0;
    uint8_t image[kSettingsFileSize];
    encodeSettings(dev.settings, image);
    std::FILE* f = std::fopen(temp, "wb");
    if (!f) return 0;
    bool ok = std::fwrite(image, 1, kSettingsFileSize, f) == kSettingsFileSize;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp, path) == 0) return 1;
    std::remove(temp);
    return 0;
}
