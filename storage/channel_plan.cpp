#include "storage/channel_plan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/device_state.h"
#include "storage/data_path.h"
#include "storage/file_report.h"

// File layout (little-endian, no padding):
//   off      width  content
//   0        4      i32 number of records
//   4 + 8i   3      channel name, ASCII, ends at the first zero byte or after 3 bytes
//   7 + 8i   4      i32 vision carrier, kHz
//   11 + 8i  1      not interpreted

int32_t visionOffsetKHz(uint8_t tvStandard) { return tvStandard == TvStandard::Ntsc ? 1750 : 2750; }

namespace {

const char* const kPlanFiles[3] = {"serv/NTSC", "serv/PAL_BG", "serv/PAL_DK"};

bool readI32(std::FILE* f, int32_t& v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

// Entries from `from` on that the file did not deliver: an empty label and 0 MHz, whatever the
// previous plan held there.
void clearEntries(int from, int to) {
    for (int i = from; i < to; ++i) {
        dev.channelLabel[i][0] = '\0';
        dev.channelCentreMHz[i] = 0;
    }
}

// A plan not read at all: the tables keep the plan they hold.
PlanRead keepPreviousPlan(const char* path, const char* what) {
    reportFileProblem("%s: %s; keeping the previous channel plan (%d channels)", path, what, int(dev.channelCount));
    return PlanRead::NotRead;
}

std::string cannotRead(int error) { return std::string("cannot read (") + std::strerror(error) + ")"; }

}  // namespace

PlanRead readChannelPlan() {
    char path[4200];
    const uint8_t standard = dev.settings.tvStandard <= TvStandard::PalDk ? dev.settings.tvStandard : TvStandard::Ntsc;
    if (!dataPath(path, sizeof path, kPlanFiles[standard]))
        return keepPreviousPlan(kPlanFiles[standard], "the path in the data folder is too long");
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return keepPreviousPlan(path, errno == ENOENT ? "missing" : cannotRead(errno).c_str());
    int32_t count;
    if (!readI32(f, count)) {
        const std::string why = std::ferror(f) ? cannotRead(errno) : "ends before its channel count";
        std::fclose(f);
        return keepPreviousPlan(path, why.c_str());
    }
    // The tables hold 150 channels: a longer plan keeps its first 150, a negative count is empty.
    if (count < 0) {
        reportFileProblem("%s: a channel count of %d; the plan is empty", path, int(count));
        count = 0;
    }
    if (count > kMaxChannels) {
        reportFileProblem("%s: %d channels, more than the %d the instrument holds; the first %d are used", path,
                          int(count), kMaxChannels, kMaxChannels);
        count = kMaxChannels;
    }
    dev.channelCount = count;
    const int32_t offset = visionOffsetKHz(standard);
    for (int i = 0; i < count; ++i) {
        char* label = dev.channelLabel[i];
        label[0] = '\0';
        char name[4] = {};
        uint8_t rest[5];
        int32_t carrierKHz;
        if (std::fread(name, 1, 3, f) != 3 || !readI32(f, carrierKHz) || std::fread(rest, 1, 1, f) != 1) {
            if (std::ferror(f))
                reportFileProblem("%s: cannot read channel %d of %d (%s); it and the rest are empty", path, i + 1,
                                  int(count), std::strerror(errno));
            else
                reportFileProblem("%s: ends inside channel %d of %d; it and the rest are empty", path, i + 1,
                                  int(count));
            clearEntries(i, count);
            std::fclose(f);
            return PlanRead::Truncated;
        }
        const int16_t centre = int16_t((int64_t(carrierKHz) + offset) / 1000);
        dev.channelCentreMHz[i] = centre;
        std::snprintf(label, kChannelLabelSize, "%s/%d~MHz", name, int(centre));
    }
    std::fclose(f);
    return PlanRead::Whole;
}

uint8_t loadChannelPlan() { return readChannelPlan() == PlanRead::Whole ? 1 : 0; }
