// Where a save writes and what the replaced file keeps: a symbolic link to the settings stays a
// link and the file it names gets the save (also a file not there yet), a replaced file keeps its
// mode, and something that is no longer a file by the time of the save is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "storage/settings_fields.h"
#include "storage/temp_file.h"
#include "storage_fixture.h"

namespace {

class SettingsSave : public Storage {
protected:
    void SetUp() override {
        Storage::SetUp();
        writeEvenPlans(140);
        write("settings", image(factorySettings()));
        loadSettings();
        dev.settings.brightness = 3;  // what the save must write
    }
    Bytes saved() const { return image(dev.settings); }
    // Temporary files left anywhere below the test's folder.
    int leftovers() const {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir)) n += isTempName(e.path());
        return n;
    }
};

TEST_F(SettingsSave, ALinkIsFollowedAndStays) {
    struct Case {
        const char* what;
        std::string link;    // what serv/settings points to, as written in the link
        fs::path real;       // the file that must hold the save, relative to the test's folder
        bool realExists;     // whether that file is there before the save
    };
    const Case cases[] = {
        {"relative, to a file", "../mine/settings", "mine/settings", true},
        {"absolute, to a file", "", "mine/settings", true},
        {"to a file not there yet", "../mine/new", "mine/new", false},
        {"a chain of two links", "../mine/hop", "mine/settings", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "mine");
        fs::create_directories(dir / "mine");
        fs::remove(serv("settings"));
        if (c.realExists) {
            std::ofstream(dir / c.real) << "old";
        }
        const std::string link = c.link.empty() ? (dir / c.real).string() : c.link;
        fs::create_symlink(link, serv("settings"));
        if (std::string(c.what) == "a chain of two links") fs::create_symlink("settings", dir / "mine" / "hop");

        ASSERT_EQ(saveSettings(), 1) << (fileProblems().empty() ? "" : fileProblems().back());
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(serv("settings"))));
        EXPECT_EQ(fs::read_symlink(serv("settings")).string(), link);
        EXPECT_EQ(byteDiff(read(dir / c.real), saved()), "");
        EXPECT_EQ(leftovers(), 0);
    }
}

TEST_F(SettingsSave, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0444), fs::perms(0664)}) {
        SCOPED_TRACE(std::to_string(int(mode)));
        fs::permissions(serv("settings"), mode, fs::perm_options::replace);
        ASSERT_EQ(saveSettings(), 1);
        EXPECT_EQ(fs::status(serv("settings")).permissions(), mode);
        EXPECT_EQ(byteDiff(readServ("settings"), saved()), "");
    }
    fs::remove(serv("settings"));
    const mode_t before = ::umask(027);
    const uint8_t result = saveSettings();
    ::umask(before);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(fs::status(serv("settings")).permissions(), fs::perms(0640));
}

// A named pipe put in the file's place after the load is not replaced: it is not the file that
// was read.
TEST_F(SettingsSave, WhatIsNoLongerAFileIsLeftAlone) {
    fs::remove(serv("settings"));
    ASSERT_EQ(::mkfifo(serv("settings").c_str(), 0600), 0);
    fileProblems().clear();
    EXPECT_EQ(saveSettings(), 0);
    EXPECT_TRUE(fs::is_fifo(serv("settings")));
    EXPECT_EQ(fileProblems(), std::vector<std::string>{"cannot save " + serv("settings").string() +
                                                       ": it is no longer a regular file"});
    EXPECT_EQ(leftovers(), 0);
}

}  // namespace
