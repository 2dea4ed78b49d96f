/*
 * Turns a named source into the settings image for the next power-on and decides whether later
 * saves reach the file. A file is read and size-checked in full before anything is handed on, so a
 * failure changes nothing. The save choice is a process-wide flag read at that moment, so it must
 * be set beforehand.
 */
#include "host/common/settings_start.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "storage/file_report.h"
#include "storage/settings.h"
#include "storage/settings_block.h"
#include "storage/settings_fields.h"

namespace {

// Reads the whole file when it is exactly one settings image; one byte more is read to tell a
// longer file.
bool readImage(const std::string& path, uint8_t* image, std::string& error) {
    const char* notAFile = nullptr;
    // Tested before fopen, which could block on a named pipe.
    if (isNotARegularFile(path.c_str(), notAFile)) {
        error = "cannot read settings file " + path + " (" + notAFile + ")";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read settings file " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    uint8_t buffer[kSettingsFileSize + 1];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    const bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    const int why = errno;
    std::fclose(f);
    if (failed) {
        error = "cannot read settings file " + path + " (" + std::strerror(why ? why : EIO) + ")";
        return false;
    }
    if (n != kSettingsFileSize) {
        // A 120-byte file is reported as "120 bytes, not 200 bytes"; a longer one has no exact
        // size, because reading stops at 201.
        error = "settings file " + path + " is " + (n > kSettingsFileSize ? "longer than " : std::to_string(n) + " bytes, not ") +
                std::to_string(kSettingsFileSize) + " bytes";
        return false;
    }
    std::memcpy(image, buffer, kSettingsFileSize);
    return true;
}

bool gSavesOverGivenSettings = false;

}  // namespace

void setSavesOverGivenSettings(bool save) { gSavesOverGivenSettings = save; }

bool startSettingsFromSource(const std::string& source, std::string& error) {
    uint8_t image[kSettingsFileSize];
    if (source == kFactorySettingsWord) {
        encodeSettings(factorySettings(), image);
        startSettingsFrom(image, "the factory settings");
    } else {
        if (!readImage(source, image, error)) return false;
        startSettingsFrom(image, source.c_str());
    }
    setSettingsSavesToFile(gSavesOverGivenSettings);
    return true;
}
