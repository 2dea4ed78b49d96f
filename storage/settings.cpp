#include "storage/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/device_state.h"
#include "storage/channel_plan.h"
#include "storage/data_path.h"
#include "storage/file_report.h"
#include "storage/settings_fields.h"
#include "storage/temp_file.h"

namespace {

char gDataDir[4096] = ".";
char gSettingsDir[4096] = ".";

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

// Bit k for each row k of the table whose value differs. The tag is never interpreted: a
// different one is set silently, not reported.
uint64_t changedFields(const SettingsBlock& before, const SettingsBlock& after) {
    uint64_t changed = 0;
    for (size_t k = 0; k < kSettingsFieldCount; ++k) {
        const SettingsField& f = kSettingsFields[k];
        if (f.repair != RepairRule::FileTag && !sameField(before, after, f)) changed |= uint64_t(1) << k;
    }
    return changed;
}

}  // namespace

void setDataDir(const char* dir) {
    std::snprintf(gDataDir, sizeof gDataDir, "%s", dir && *dir ? dir : ".");
    setSettingsDir(gDataDir);
}

const char* dataDir() { return gDataDir; }

void setSettingsDir(const char* dir) {
    std::snprintf(gSettingsDir, sizeof gSettingsDir, "%s", dir && *dir ? dir : ".");
}

const char* settingsDir() { return gSettingsDir; }

bool dataPath(char* out, size_t size, const char* relative) {
    int n = std::snprintf(out, size, "%s/%s", gDataDir, relative);
    return n > 0 && size_t(n) < size;
}

namespace {

bool settingsPath(char* out, size_t size, const char* relative) {
    int n = std::snprintf(out, size, "%s/%s", gSettingsDir, relative);
    return n > 0 && size_t(n) < size;
}

}  // namespace

uint64_t repairSettings() {
    SettingsBlock& s = dev.settings;
    const SettingsBlock before = s;
    for (const SettingsField& f : kSettingsFields) repairField(s, f);
    dev.brightnessFactor = s.brightness * 0.1 + 0.3;
    return changedFields(before, s);
}

namespace {

// What the last load left for the saves to respect.
// A settings file that exists but could not be read is never replaced: it may hold settings the
// user wants back once it is readable again.
bool gFileUnreadable = false;
// When the plan could not be read, the channel range and list markers were repaired against a
// plan that is not the file's; a save writes back the values they had before that repair (the
// file's), unless they have been changed since.
bool gChannelRangeHeld = false;
uint8_t gHeldRange[4], gRepairedRange[4];  // fwdChannelMin, fwdChannelMax, fwdListMarker1, fwdListMarker2

void channelRangeOf(const SettingsBlock& s, uint8_t out[4]) {
    out[0] = s.fwdChannelMin, out[1] = s.fwdChannelMax, out[2] = s.fwdListMarker1, out[3] = s.fwdListMarker2;
}

bool isChannelRangeField(const SettingsField& f) {
    return f.member >= offsetof(SettingsBlock, fwdChannelMin) && f.member <= offsetof(SettingsBlock, fwdListMarker2);
}

void refuseUnreadable(const char* path, const char* why) {
    gFileUnreadable = true;
    reportFileProblem("%s: cannot read (%s); the settings in memory are used, and no save will replace the file", path,
                      why);
}

// Reads the file over the block, as much of it as there is, and returns how many bytes it gave. A
// problem is reported and leaves the block as it was. At the first load of a run (the block never
// loaded: every load sets the tag) a missing, empty or short file starts from the factory settings
// for every byte it does not give, not from all-minimum values (a dark screen, no sound, PIN 0000)
// that the next save would keep.
size_t readSettingsFile(const char* path) {
    const bool firstLoad = dev.settings.fileTag[0] == 0;
    const SettingsBlock base = firstLoad ? factorySettings() : dev.settings;
    uint8_t image[kSettingsFileSize];
    encodeSettings(base, image);
    // Anything but a regular file is refused unopened: a named pipe would wait for a writer for ever.
    if (const char* why; isNotARegularFile(path, why)) {
        refuseUnreadable(path, why);
        return 0;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        if (errno != ENOENT) {
            refuseUnreadable(path, std::strerror(errno));
        } else if (firstLoad) {
            dev.settings = base;
            reportFileProblem("%s: missing; starting from the factory settings", path);
        } else {
            reportFileProblem("%s: missing; the settings in memory are used", path);
        }
        return 0;
    }
    const size_t n = std::fread(image, 1, kSettingsFileSize, f);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed) {
        refuseUnreadable(path, std::strerror(error));
        return 0;
    }
    if (n == 0)
        reportFileProblem(firstLoad ? "%s: empty; starting from the factory settings"
                                    : "%s: empty; the settings in memory are used",
                          path);
    else if (n < kSettingsFileSize)
        reportFileProblem(firstLoad ? "%s: %zu bytes, shorter than %zu; bytes %zu..%zu take their factory values"
                                    : "%s: %zu bytes, shorter than %zu; bytes %zu..%zu keep their values in memory",
                          path, n, kSettingsFileSize, n, kSettingsFileSize - 1);
    decodeSettings(image, dev.settings);
    return n;
}

// Names the fields the file held out of range; bytes the file did not give are not its to report.
void reportRepaired(const char* path, uint64_t repaired, size_t fileBytes) {
    char names[2048] = "";
    size_t used = 0;
    for (size_t k = 0; k < kSettingsFieldCount; ++k) {
        if (!(repaired >> k & 1)) continue;
        const SettingsField& f = kSettingsFields[k];
        if (f.offset + size_t(f.size) * f.count > fileBytes) continue;
        if (gChannelRangeHeld && isChannelRangeField(f)) continue;  // the plan's line says why
        const int w = std::snprintf(names + used, sizeof names - used, "%s%s", used ? ", " : "", f.name);
        if (w > 0) used = std::min(sizeof names - 1, used + size_t(w));
    }
    if (used) reportFileProblem("%s: repaired %s (out of range)", path, names);
}

// Where the saves go, and the image a power-on reads instead of the file when there is one.
bool gSavesToFile = true;
bool gHaveImage = false;
uint8_t gImage[kSettingsFileSize];
char gImageName[4200];

void keepImage(const uint8_t* image, const char* name) {
    std::memcpy(gImage, image, kSettingsFileSize);
    std::snprintf(gImageName, sizeof gImageName, "%s", name);
    gHaveImage = true;
}

}  // namespace

void setSettingsSavesToFile(bool on) { gSavesToFile = on; }

void startSettingsFrom(const uint8_t* image, const char* name) {
    if (image)
        keepImage(image, name);
    else
        gHaveImage = false;
}

void loadSettings() {
    gFileUnreadable = false;
    gChannelRangeHeld = false;
    char path[4200];
    size_t fileBytes = 0;
    if (gHaveImage) {
        decodeSettings(gImage, dev.settings);
        std::snprintf(path, sizeof path, "%s", gImageName);
        fileBytes = kSettingsFileSize;
    } else if (settingsPath(path, sizeof path, "serv/settings"))
        fileBytes = readSettingsFile(path);
    else
        reportFileProblem("%s/serv/settings: the path is too long; the settings in memory are used", settingsDir());
    // The standard picks the plan, and the channel range is repaired against that plan.
    const SettingsBlock asRead = dev.settings;
    repairField(dev.settings, *findSettingsField("tvStandard"));
    channelRangeOf(dev.settings, gHeldRange);
    gChannelRangeHeld = readChannelPlan() == PlanRead::NotRead;
    repairSettings();
    channelRangeOf(dev.settings, gRepairedRange);
    reportRepaired(path, changedFields(asRead, dev.settings), fileBytes);
}

namespace {

uint32_t gFailedSaves = 0;

uint8_t saveFailed() {
    ++gFailedSaves;
    return 0;
}

// Writes the image into a new file of its own beside `target` and renames it onto the target:
// a reader, or another program saving at the same moment, only ever sees one whole save, and a
// save that fails or is killed half-way leaves the previous file as it was. A replaced file keeps
// its mode. Returns the reason on failure, with the temporary file removed.
bool replaceWhole(const std::filesystem::path& target, const uint8_t* image, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (fs::exists(old) && !fs::is_regular_file(old)) {
        why = "it is no longer a regular file";
        return false;
    }
    fs::path temp;
    std::FILE* f = createTempBeside(target, temp);
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(image, 1, kSettingsFileSize, f) == kSettingsFileSize && std::fflush(f) == 0;
    int error = errno;
    if (std::fclose(f) != 0 && ok) ok = false, error = errno;
    if (!ok) why = std::strerror(error ? error : EIO);
    if (ok && fs::exists(old)) {
        fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
        if (ec) ok = false, why = "cannot give it the old file's mode (" + ec.message() + ")";
    }
    if (ok) {
        fs::rename(temp, target, ec);
        if (!ec) return true;
        why = ec.message();
    }
    fs::remove(temp, ec);
    return false;
}

}  // namespace

uint32_t failedSettingsSaves() { return gFailedSaves; }

uint8_t saveSettings() {
    SettingsBlock out = dev.settings;
    uint8_t now[4];
    channelRangeOf(out, now);
    if (gChannelRangeHeld && std::memcmp(now, gRepairedRange, sizeof now) == 0) {
        out.fwdChannelMin = gHeldRange[0], out.fwdChannelMax = gHeldRange[1];
        out.fwdListMarker1 = gHeldRange[2], out.fwdListMarker2 = gHeldRange[3];
    }
    uint8_t image[kSettingsFileSize];
    encodeSettings(out, image);
    char path[4200];
    const bool pathFits = settingsPath(path, sizeof path, "serv/settings");
    if (!gSavesToFile) {
        // Nothing is written, so neither a long path nor an unreadable file stands in the way.
        keepImage(image, pathFits ? path : "serv/settings");
        return 1;
    }
    // From the first save on, the file is what a power-on reads, as on the instrument.
    gHaveImage = false;
    if (!pathFits) {
        reportFileProblem("cannot save %s/serv/settings: the path is too long", settingsDir());
        return saveFailed();
    }
    if (gFileUnreadable) {
        reportFileProblem("cannot save %s: it could not be read at power-on, so it is left as it is", path);
        return saveFailed();
    }
    std::filesystem::path target;
    std::string why;
    if (linkTarget(path, target, why) && replaceWhole(target, image, why)) return 1;
    reportFileProblem("cannot save %s: %s", path, why.c_str());
    return saveFailed();
}
