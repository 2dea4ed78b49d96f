// A settings file of any length and content. After a load every field is inside its repaired
// range; a save writes 200 bytes with the reserved bytes as read; loading that file and saving
// again gives the same 200 bytes (the repair is idempotent).
//
// The block in memory starts out as 0xA5 in every byte, so that the bytes a short file leaves
// alone are told apart from the bytes it replaced; or, for a file of odd size, never loaded, so
// that those bytes take their factory values. The standard in the file picks the plan: NTSC
// the committed plan, PAL B/G no file, PAL D/K a plan of one channel.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/power.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "modes/fwd_analyzer.h"
#include "storage/settings.h"
#include "storage/settings_fields.h"
#include "storage/temp_file.h"

namespace {

struct Folder {
    std::string dir = makeTempDir("settings");
    std::string settings = dir + "/serv/settings";
    Folder() {
        std::filesystem::create_directory(dir + "/serv");
        writeFile(dir + "/serv/NTSC", readFile(sourceDataDir() + "/serv/NTSC"));
        writeFile(dir + "/serv/PAL_DK", planFile(1, {{{'E', '2', 0}, 48250, 0}}));
        setDataDir(dir.c_str());
    }
};

std::vector<uint8_t> saveAndRead(const Folder& f) {
    need(saveSettings() == 1, "save into a writable folder succeeds");
    std::vector<uint8_t> bytes = readFile(f.settings);
    need(bytes.size() == kSettingsFileSize, "a save writes exactly 200 bytes", long(bytes.size()));
    for (const auto& e : std::filesystem::directory_iterator(f.dir + "/serv"))
        need(!isTempName(e.path()), "a save leaves no temporary file");
    return bytes;
}

void checkLoaded() {
    checkSettingsRanges(dev.settings, fwdPlanChannels());
    need(std::fabs(dev.brightnessFactor - (0.3 + 0.1 * dev.settings.brightness)) < 1e-9, "brightnessFactor");
    need(dev.channelCount >= 0 && dev.channelCount <= kMaxChannels, "channelCount", dev.channelCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    resetInstrument();
    // An odd-sized file is the first load of a run (a block never loaded), whose missing bytes
    // take their factory values; an even-sized one a later load over the 0xA5 block.
    const bool firstLoad = size % 2 == 1;
    uint8_t before[kSettingsFileSize];
    std::memset(before, 0xA5, sizeof before);
    if (firstLoad) encodeSettings(factorySettings(), before);
    if (firstLoad)
        dev.settings = SettingsBlock{};
    else
        decodeSettings(before, dev.settings);
    writeFile(folder.settings, data, size);

    loadSettings();
    checkLoaded();
    const std::vector<uint8_t> first = saveAndRead(folder);
    // Only the first 200 bytes are read; the reserved ones go back out as they came in.
    for (size_t i = 66; i < kSettingsFileSize; ++i)
        need(first[i] == (i < size ? data[i] : before[i]), "reserved byte kept", long(i));

    loadSettings();
    checkLoaded();
    const std::vector<uint8_t> second = saveAndRead(folder);
    need(first == second, "load, save, load, save gives the same bytes");
    return 0;
}
