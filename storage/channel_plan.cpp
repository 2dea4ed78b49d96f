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

// kHz as MHz with three decimals, exactly (no binary rounding): 471250 -> "471.250".
std::string megahertz(int32_t kHz) {
    char text[32];
    const int64_t k = kHz;
    std::snprintf(text, sizeof text, "%s%lld.%03lld", k < 0 ? "-" : "", (long long)((k < 0 ? -k : k) / 1000),
                  (long long)((k < 0 ? -k : k) % 1000));
    return text;
}

std::string cannotRead(int error) { return std::string("cannot read (") + std::strerror(error) + ")"; }

}  // namespace

PlanRead readChannelPlan() {
    char path[4200];
    const uint8_t standard = dev.settings.tvStandard <= TvStandard::PalDk ? dev.settings.tvStandard : TvStandard::Ntsc;
    if (!dataPath(path, sizeof path, kPlanFiles[standard]))
        return keepPreviousPlan(kPlanFiles[standard], "the path in the data folder is too long");
    // Anything but a regular file is refused unopened: a named pipe would wait for a writer for ever.
    if (const char* why; isNotARegularFile(path, why))
        return keepPreviousPlan(path, ("cannot read (" + std::string(why) + ")").c_str());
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
    const int32_t offset = visionOffsetKHz(standard);
    int kept = 0;  // entries filled; a channel whose carrier is out of range takes none
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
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
            // The count stays the file's (less the channels left out): the missing ones are empty.
            dev.channelCount = count - dropped;
            clearEntries(kept, count - dropped);
            std::fclose(f);
            return PlanRead::Truncated;
        }
        if (carrierKHz < kMinCarrierKHz || carrierKHz > kMaxCarrierKHz) {
            // Its centre would not fit the tables (a carrier of 2147483.647 MHz would show as a
            // negative one); the channels after it move up one place.
            reportFileProblem("%s: channel %d of %d has a carrier of %s MHz, outside %s..%s MHz; it is left out",
                              path, i + 1, int(count), megahertz(carrierKHz).c_str(),
                              megahertz(kMinCarrierKHz).c_str(), megahertz(kMaxCarrierKHz).c_str());
            ++dropped;
            continue;
        }
        const int16_t centre = int16_t((carrierKHz + offset) / 1000);
        dev.channelCentreMHz[kept] = centre;
        std::snprintf(dev.channelLabel[kept], kChannelLabelSize, "%s/%d~MHz", name, int(centre));
        ++kept;
    }
    dev.channelCount = kept;
    std::fclose(f);
    return PlanRead::Whole;
}

uint8_t loadChannelPlan() { return readChannelPlan() == PlanRead::Whole ? 1 : 0; }
