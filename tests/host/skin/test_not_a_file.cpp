// The picture readers given something that is not a file: a named pipe nobody writes to, a
// device, a folder. Each is refused as "not a file" at once; none waits for a writer. Each read
// runs in a child with an alarm, so that a reader that waits fails the test instead of hanging it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/skin/bmp_file.h"
#include "host/skin/cursor_file.h"

namespace {

namespace fs = std::filesystem;

// Runs `read` in a child given 60 seconds; true when it finished and said "refused (not a file)".
bool refusedAsNotAFile(const std::function<bool(std::string&)>& read) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        std::string problem;
        const bool ok = read(problem);
        _exit(!ok && problem == "refused (not a file)" ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PicturesThatAreNotFiles, AreRefusedWithoutWaiting) {
    const fs::path dir = fs::temp_directory_path() / ("tavrix-not-a-file-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const fs::path& path : {dir / "pipe", fs::path("/dev/null"), dir / "folder"}) {
        SCOPED_TRACE(path.string());
        const std::string p = path.string();
        EXPECT_TRUE(refusedAsNotAFile([&](std::string& why) {
            int w, h;
            return probeBmp(p, w, h, &why);
        })) << "probeBmp";
        EXPECT_TRUE(refusedAsNotAFile([&](std::string& why) {
            Picture picture;
            return loadBmp(p, picture, &why);
        })) << "loadBmp";
        EXPECT_TRUE(refusedAsNotAFile([&](std::string& why) {
            std::vector<uint8_t> bytes;
            return readCursorFile(p, bytes, &why);
        })) << "readCursorFile";
    }
    fs::remove_all(dir);
}

}  // namespace
