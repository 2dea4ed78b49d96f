// A save that stops half-way leaves the previous settings file whole. The save runs in a forked
// child whose file size limit is below the 200 bytes of the block: with SIGXFSZ at its default the
// kernel kills the child in the middle of the write (the process killed), with SIGXFSZ ignored
// the write fails with EFBIG (the disk full) and the save must report the failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "instrument_fixture.h"
#include "storage/temp_file.h"

namespace {

std::vector<char> bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Interruption {
    const char* name;
    bool ignoreSigxfsz;
};
void PrintTo(const Interruption& i, std::ostream* os) { *os << i.name; }

class SettingsCrashTest : public InstrumentTest, public ::testing::WithParamInterface<Interruption> {};

// What the child reports through its exit status.
enum : int { kSavedZero = 10, kSavedOne = 11 };

TEST_P(SettingsCrashTest, PreviousFileStaysWhole) {
    const std::vector<char> before = bytesOf(settingsFile());
    ASSERT_EQ(before.size(), kSettingsFileSize);
    // A different block in memory, so that a save that got through would show.
    loadSettings();
    dev.settings.brightness = dev.settings.brightness == 7 ? 6 : 7;
    dev.settings.reserved[133] ^= 0xFF;

    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        signal(SIGXFSZ, GetParam().ignoreSigxfsz ? SIG_IGN : SIG_DFL);
        const rlimit limit{100, 100};  // bytes: half the block
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        _exit(saveSettings() ? kSavedOne : kSavedZero);  // no test framework teardown in the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (GetParam().ignoreSigxfsz) {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), kSavedZero) << "a save that could not write the block must report 0";
        for (const auto& e : std::filesystem::directory_iterator(dir / "serv"))
            EXPECT_FALSE(isTempName(e.path())) << "the failed save's temporary file stays: " << e.path();
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    }
    EXPECT_EQ(bytesOf(settingsFile()), before);

    // Whatever the interrupted save left behind, the next one goes through and is read back.
    ASSERT_EQ(saveSettings(), 1);
    const uint8_t saved = dev.settings.brightness;
    dev.settings.brightness = 0;
    loadSettings();
    EXPECT_EQ(dev.settings.brightness, saved);
    EXPECT_EQ(bytesOf(settingsFile()).size(), kSettingsFileSize);
}

INSTANTIATE_TEST_SUITE_P(Interrupted, SettingsCrashTest,
                         ::testing::Values(Interruption{"ProcessKilled", false}, Interruption{"DiskFull", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
