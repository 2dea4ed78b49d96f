// A channel plan file of any length and content, counts from -2^31 to 2^31 - 1 included. The
// loader keeps to the 150-entry tables: the previous plan stays when the count cannot be read,
// every entry it rebuilt is a text inside its 16 bytes, each whole record with a carrier in range
// gives its centre frequency (a positive one) and the others are left out. The forward analyzer then draws its three screens with the plan and with range and
// marker channels taken from the records' spare bytes, repaired as a load repairs them.
//
// The input is the file of the standard size % 3 (NTSC, PAL B/G, PAL D/K).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/power.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "lcd/framebuffer.h"
#include "modes/entries.h"
#include "modes/fwd_analyzer.h"
#include "sim/spectrum_gen.h"
#include "storage/channel_plan.h"
#include "storage/settings.h"

namespace {

const char* const kFiles[3] = {"NTSC", "PAL_BG", "PAL_DK"};
constexpr int16_t kOldCentre = 7;

int32_t le32(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// A previous plan of 150 channels, each "old" at 7 MHz.
void fillOldPlan() {
    dev.channelCount = kMaxChannels;
    for (int i = 0; i < kMaxChannels; ++i) {
        std::snprintf(dev.channelLabel[i], kChannelLabelSize, "old");
        dev.channelCentreMHz[i] = kOldCentre;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string d = makeTempDir("plan");
        std::filesystem::create_directory(d + "/serv");
        setDataDir(d.c_str());
        return d;
    }();
    const uint8_t standard = uint8_t(size % 3);
    for (const char* f : kFiles) std::filesystem::remove(dir + "/serv/" + f);
    writeFile(dir + "/serv/" + kFiles[standard], data, size);

    resetInstrument();
    resetNavigation();
    fillOldPlan();
    dev.settings.tvStandard = standard;
    const uint8_t whole = loadChannelPlan();

    if (size < 4) {
        need(whole == 0, "a file without a count is refused");
        need(dev.channelCount == kMaxChannels, "the previous plan stays without a count", dev.channelCount);
        for (int i = 0; i < kMaxChannels; ++i)
            need(std::strcmp(dev.channelLabel[i], "old") == 0 && dev.channelCentreMHz[i] == kOldCentre,
                 "previous entry kept", i);
    } else {
        const int32_t count = le32(data);
        const int64_t capped = count < 0 ? 0 : count > kMaxChannels ? kMaxChannels : count;
        const int64_t records = int64_t(size - 4) / 8;
        // The records there whose carrier is in range, in file order; the others are left out.
        std::vector<int> inRange;
        for (int i = 0; i < capped && i < records; ++i) {
            const int32_t carrier = le32(data + 4 + 8 * i + 3);
            if (carrier >= kMinCarrierKHz && carrier <= kMaxCarrierKHz) inRange.push_back(i);
        }
        const int64_t leftOut = std::min(capped, records) - int64_t(inRange.size());
        need(dev.channelCount == capped - leftOut, "channelCount: the file's count, cut to the tables, less the "
             "channels left out", dev.channelCount);
        need(whole == (records >= capped), "whole file reported exactly when every record was there", whole);
        for (int i = 0; i < kMaxChannels; ++i) {
            need(std::memchr(dev.channelLabel[i], 0, kChannelLabelSize) != nullptr, "label inside its entry", i);
            if (i >= dev.channelCount) {
                need(std::strcmp(dev.channelLabel[i], "old") == 0 && dev.channelCentreMHz[i] == kOldCentre,
                     "entries past the count untouched", i);
            } else if (i < int(inRange.size())) {
                const uint8_t* r = data + 4 + 8 * inRange[size_t(i)];
                const int64_t offset = visionOffsetKHz(standard);
                const int64_t centre = (int64_t(le32(r + 3)) + offset) / 1000;
                need(centre > 0 && centre <= INT16_MAX, "centre of a carrier in range fits the tables", i);
                need(dev.channelCentreMHz[i] == centre, "centre MHz of a whole record", i);
                char expect[64];
                std::snprintf(expect, sizeof expect, "%.*s/%d~MHz", int(strnlen(reinterpret_cast<const char*>(r), 3)),
                              reinterpret_cast<const char*>(r), int(centre));
                need(std::strncmp(dev.channelLabel[i], expect, kChannelLabelSize - 1) == 0, "label of a whole record",
                     i);
            } else {
                need(dev.channelLabel[i][0] == '\0' && dev.channelCentreMHz[i] == 0, "a missing record is empty", i);
            }
        }
    }

    // The forward analyzer over this plan.
    SettingsBlock& s = dev.settings;
    s.fwdChannelMin = size > 11 ? data[11] : 0;
    s.fwdChannelMax = size > 19 ? data[19] : 255;
    s.fwdListMarker1 = size > 27 ? data[27] : 0;
    s.fwdListMarker2 = size > 35 ? data[35] : 255;
    repairSettings();
    s.fileTag[0] = 1, s.fileTag[1] = 12, s.fileTag[2] = 11;
    checkSettingsRanges(s, fwdPlanChannels());
    initPalette();
    dev.poweredOn = 1;
    dev.mode = 3;
    dev.saView = 1;
    enterFwdAnalyzer();
    generateChannelLevels();
    dev.maxHoldOn = 1;
    drawChannelLevels();
    dev.fwdListPage = 1;
    dev.cursor = 1;
    drawChannelLevels();
    dev.fwdListPage = 0;
    dev.fwdView = 1;
    dev.cursor = 0;
    dev.tunerTopChannel = s.fwdChannelMin;
    drawChannelTable();
    if (channelTableRows() > 0) {
        openChannelSpectrum();
        generateChannelSpectrum();
        drawFwdSpectrum();
    }
    return 0;
}
