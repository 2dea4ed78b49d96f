// A write that fails half-way (here a file-size limit, as a full disk would make it) leaves the
// file that was there, and a link to it, exactly as they were, and says why in its one line: for
// every output a script writes. The program runs in a child process under the limit.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "decoded_animation.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FailedWrite : public ProgramTest {
protected:
    // Runs the headless program on `script` with files limited to limitBytes (SIGXFSZ ignored, so
    // a write past it fails with EFBIG); returns the exit status, standard error in errText.
    int simLimited(const std::string& script, rlim_t limitBytes) {
        const fs::path scriptFile = dir / "script.txt";
        std::ofstream(scriptFile) << script;
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const std::string data = (dir / "data").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 2);  // a pipe: the limit does not cut what the program says
            ::close(fds[0]);
            const int in = ::open(scriptFile.c_str(), O_RDONLY);
            ::dup2(in, 0);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limitBytes, limitBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::execl(SIM_EXE, SIM_EXE, "--headless", "--data", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        errText.clear();
        char buf[512];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) errText.append(buf, size_t(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(FailedWrite, TheOldFileAndItsLinkStayAndTheLineSaysWhy) {
    struct Case {
        const char* what;
        const char* ending;
        std::string script;  // PATH: the link to the old file
        int line;            // the line that fails
    };
    const Case cases[] = {
        {"lcd as PNG", ".png", "lcd PATH\n", 2},
        {"lcd as raw", ".raw", "lcd PATH\n", 2},
        {"window", ".png", "window PATH\n", 2},
        {"state", ".json", "state PATH\n", 2},
        {"record as GIF", ".gif", "record PATH\nwait 100\nstop\n", 4},
        {"record as APNG", ".apng", "record PATH\nwait 100\nstop\n", 4},
    };
    // Smaller than any of the outputs, larger than the old file.
    constexpr rlim_t kLimit = 64;
    const std::string old = "the file that was there";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / (std::string("old") + c.ending), link = dir / (std::string("link") + c.ending);
        fs::remove(file);
        fs::remove(link);
        std::ofstream(file) << old;
        fs::create_symlink(file.filename(), link);
        std::string script = "hold power 1000\n" + c.script;
        script.replace(script.find("PATH"), 4, link.string());
        EXPECT_EQ(simLimited(script, kLimit), 2);
        EXPECT_EQ(errText, "script line " + std::to_string(c.line) + ": cannot write " + link.string() +
                               " (File too large)\n");
        EXPECT_EQ(fileText(file), old) << "the old file as it was";
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), file.filename()) << "the link as it was";
        EXPECT_FALSE(partFileLeft(file));
    }
}

}  // namespace
