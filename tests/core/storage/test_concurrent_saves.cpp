// Programs saving into one data folder at the same time: forked children save thousands of times
// while this process reads the file, and children killed with SIGKILL in the middle of saving.
// Every read must give exactly 200 bytes that are one whole save, no save may fail, and the file
// a kill leaves behind is one whole save too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "storage/settings_fields.h"
#include "storage_fixture.h"

namespace {

// The block saver `who` (1, 2; 0 the file at the start) writes at its save number `n`: valid
// settings, with who and n in the reserved bytes and every other reserved byte following from
// them, so that a file mixed from two saves, or a short one, cannot pass for a save.
SettingsBlock saveNumber(uint8_t who, uint32_t n) {
    SettingsBlock s = factorySettings();
    s.reserved[0] = who;
    std::memcpy(&s.reserved[1], &n, sizeof n);
    for (int k = 5; k < 134; ++k) s.reserved[k] = uint8_t(n * 31u + uint32_t(k) * 7u + who * 101u);
    s.brightness = uint8_t(n % 10);  // a field a reader sees change
    return s;
}

// "" when `got` is one whole save of some saver, otherwise what is wrong with it.
std::string wholeSaveProblem(const Bytes& got) {
    if (got.size() != kSettingsFileSize) return "a read of " + std::to_string(got.size()) + " bytes";
    SettingsBlock s{};
    decodeSettings(got.data(), s);
    uint32_t n;
    std::memcpy(&n, &s.reserved[1], sizeof n);
    if (s.reserved[0] > 2 || got != image(saveNumber(s.reserved[0], n)))
        return "200 bytes that are no one save (saver " + std::to_string(s.reserved[0]) + ", number " +
               std::to_string(n) + ")";
    return "";
}

uint32_t decodedNumber(const Bytes& b) {
    SettingsBlock s{};
    decodeSettings(b.data(), s);
    uint32_t n;
    std::memcpy(&n, &s.reserved[1], sizeof n);
    return n;
}

// A child that saves `count` times (0: until it is killed) and exits with the number of failed
// saves (at most 100). After its first save it writes one byte to `ready`.
pid_t startSaver(uint8_t who, uint32_t count, int ready) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int failed = 0;
    for (uint32_t n = 1; count == 0 || n <= count; ++n) {
        dev.settings = saveNumber(who, n);
        if (saveSettings() != 1 && failed < 100) ++failed;
        if (n == 1 && ready >= 0) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1) _exit(101);
        }
    }
    _exit(failed);  // no test framework teardown in the child
}

class ConcurrentSaves : public Storage {
protected:
    void SetUp() override {
        Storage::SetUp();
        write("settings", image(saveNumber(0, 0)));
    }
    // Reads the file once and counts what was wrong, keeping the first problem.
    void check(const char* when) {
        const std::string problem = wholeSaveProblem(readServ("settings"));
        ++reads;
        if (problem.empty()) return;
        ++badReads;
        if (firstProblem.empty()) firstProblem = std::string(when) + ": " + problem;
    }
    int reads = 0, badReads = 0;
    std::string firstProblem;
};

TEST_F(ConcurrentSaves, ReadersOnlyEverSeeOneWholeSave) {
    constexpr uint32_t kSaves = 3000;
    const pid_t savers[2] = {startSaver(1, kSaves, -1), startSaver(2, kSaves, -1)};
    ASSERT_GT(savers[0], 0);
    ASSERT_GT(savers[1], 0);
    int running = 2, statuses[2] = {-1, -1};
    // Reads for as long as either saver runs; how many depends on the machine, what each must
    // hold does not.
    while (running > 0) {
        check("while saving");
        for (int i = 0; i < 2; ++i) {
            int status;
            if (statuses[i] == -1 && waitpid(savers[i], &status, WNOHANG) == savers[i]) {
                statuses[i] = status;
                --running;
            }
        }
    }
    check("after both");
    for (int status : statuses) {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed (up to 100)";
    }
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads; the first: " << firstProblem;
    const Bytes last = readServ("settings");
    ASSERT_EQ(wholeSaveProblem(last), "");
    EXPECT_EQ(decodedNumber(last), kSaves) << "the file is the last save of one of them";
    for (const std::string& name : servEntries()) EXPECT_EQ(name, "settings") << "left behind";
}

// Two savers killed at a moment neither chose, twenty times over: what the file holds is always
// one whole save. (A killed save may leave its temporary file; it is never the settings file.)
TEST_F(ConcurrentSaves, SaversKilledMidSaveLeaveOneWholeSave) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t savers[2] = {startSaver(1, 0, ready[1]), startSaver(2, 0, ready[1])};
        close(ready[1]);
        // Both are saving once each has written its byte (a blocking read, not a sleep; a saver
        // that died first ends it with fewer bytes).
        char bytes[2];
        size_t got = 0;
        for (ssize_t n; got < 2 && (n = ::read(ready[0], bytes + got, 2 - got)) > 0;) got += size_t(n);
        close(ready[0]);
        for (int i = 0; i < 50 + round * 10; ++i) check("while saving");
        for (pid_t p : savers) kill(p, SIGKILL);
        for (pid_t p : savers) {
            int status;
            ASSERT_EQ(waitpid(p, &status, 0), p);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        }
        EXPECT_EQ(got, 2u) << "a saver ended before its first save";
        check("after the kill");
    }
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads; the first: " << firstProblem;
    // The next save goes through whatever the killed ones left.
    dev.settings = saveNumber(1, 7);
    EXPECT_EQ(saveSettings(), 1);
    EXPECT_EQ(byteDiff(readServ("settings"), image(saveNumber(1, 7))), "");
}

}  // namespace
