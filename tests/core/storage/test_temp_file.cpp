/*
 * Exercises createTempBeside on real folders, and isTempName both on the names that it yields and
 * on fixed strings. Files are closed but kept until the test ends, so each new name is chosen
 * while the earlier ones still exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "storage/temp_file.h"

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const char* name) {
    const fs::path dir = fs::temp_directory_path() / (std::string("tavrix-temp-") + name + "-" + std::to_string(::getpid()));
    // Process ids get reused, so a folder left by an earlier run may carry this name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(TempFile, NamesAreFreshBesideTheTargetAndOfOneLength) {
    const fs::path dir = freshFolder("names");
    std::set<std::string> seen;
    // With the usual 255-byte limit on file names, 250 characters leave room for only 5 more, so a
    // name that extended the target's would fail here.
    for (const std::string& target : {std::string("s"), std::string(250, 'n')}) {
        for (int i = 0; i < 200; ++i) {
            fs::path temp;
            std::FILE* f = createTempBeside(dir / target, temp);
            ASSERT_NE(f, nullptr) << target.size();
            std::fclose(f);
            EXPECT_EQ(temp.parent_path(), dir);
            EXPECT_EQ(temp.filename().string().size(), size_t(kTempNameLength));
            EXPECT_TRUE(isTempName(temp));
            EXPECT_TRUE(seen.insert(temp.filename().string()).second) << temp;
        }
    }
    fs::remove_all(dir);
}

TEST(TempFile, RecognisesOnlyItsOwnNames) {
    // The upper-case name and the one starting with x both have the accepted 24 characters, so
    // length alone cannot pass; the last has 11 characters in the middle, not 12.
    for (const char* name : {"settings", ".tavrix-.tmp", ".tavrix-ABCDEFGHIJKL.tmp", ".tavrix-abcdefghijkl.tmpx",
                             "x.tavrix-abcdefghijk.tmp", ".tavrix-abcdefghijk.tmp"})
        EXPECT_FALSE(isTempName(name)) << name;
    EXPECT_TRUE(isTempName("/any/where/.tavrix-abc123def456.tmp"));
}

TEST(TempFile, AMissingFolderGivesNoFileAndTheReason) {
    fs::path temp;
    // Cleared so that an earlier ENOENT cannot satisfy the check below.
    errno = 0;
    EXPECT_EQ(createTempBeside("/nonexistent-tavrix-folder/settings", temp), nullptr);
    EXPECT_EQ(errno, ENOENT);
}
