#include "storage/settings.h"

#include <cstdio>
#include <cstring>

#include "core/device_state.h"
#include "storage/channel_plan.h"
#include "storage/data_path.h"
#include "storage/settings_fields.h"

namespace {

char gDataDir[4096] = ".";

uint8_t& byteOf(SettingsBlock& s, const SettingsField& f) { return reinterpret_cast<uint8_t*>(&s)[f.member]; }

// One field's own rule; a pair rule runs at the pair's first field and covers the rest.
void repairField(SettingsBlock& s, const SettingsField& f) {
    switch (f.repair) {
    case RepairRule::Kept:
    case RepairRule::WithPrevious: break;
    case RepairRule::FileTag:
        for (int i = 0; i < f.count; ++i) setSettingsValue(s, f, i, f.factory[i]);
        break;
    case RepairRule::Clamp:
        for (int i = 0; i < f.count; ++i) {
            const int32_t v = settingsValue(s, f, i);
            setSettingsValue(s, f, i, v < f.min ? f.min : v > f.max ? f.max : v);
        }
        break;
    case RepairRule::AboveMax:
    case RepairRule::DeltaMarker:
        for (int i = 0; i < f.count; ++i)
            if (settingsValue(s, f, i) > f.max) setSettingsValue(s, f, i, f.replacement);
        if (f.repair == RepairRule::DeltaMarker &&
            (s.marker1Mode == MarkerMode::Off || s.marker2Mode == MarkerMode::Off))
            setSettingsValue(s, f, 0, 1);
        break;
    case RepairRule::BandPass: keepBandPassPair(byteOf(s, f), byteOf(s, (&f)[1])); break;
    case RepairRule::FrequencyPair: keepFrequencyIndexPair(byteOf(s, f), byteOf(s, (&f)[1])); break;
    case RepairRule::ChannelRange: keepChannelRangeInPlan(s, dev.channelCount); break;
    }
}

bool sameField(const SettingsBlock& a, const SettingsBlock& b, const SettingsField& f) {
    for (int i = 0; i < f.count; ++i)
        if (settingsValue(a, f, i) != settingsValue(b, f, i)) return false;
    return true;
}

}  // namespace

void setDataDir(const char* dir) { std::snprintf(gDataDir, sizeof gDataDir, "%s", dir && *dir ? dir : "."); }

const char* dataDir() { return gDataDir; }

bool dataPath(char* out, size_t size, const char* relative) {
    int n = std::snprintf(out, size, "%s/%s", gDataDir, relative);
    return n > 0 && size_t(n) < size;
}

uint64_t repairSettings() {
    SettingsBlock& s = dev.settings;
    const SettingsBlock before = s;
    for (const SettingsField& f : kSettingsFields) repairField(s, f);
    dev.brightnessFactor = s.brightness * 0.1 + 0.3;
    uint64_t repaired = 0;
    for (size_t k = 0; k < kSettingsFieldCount; ++k) {
        const SettingsField& f = kSettingsFields[k];
        // The tag is never interpreted: a different one is set silently, not reported.
        if (f.repair != RepairRule::FileTag && !sameField(before, s, f)) repaired |= uint64_t(1) << k;
    }
    return repaired;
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
    // The standard picks the plan, and the channel range is repaired against that plan.
    repairField(dev.settings, *findSettingsField("tvStandard"));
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
