// An X server of its own (Xvfb) for tests that run the real program in a real window, and the
// tools to drive and read it (xdotool, xwd). These tests run on real time: they wait for the
// program, with generous limits. Skipped with a message when the tools are not installed.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/skin/picture.h"
#include "host/capture/png_io.h"
#include "host_fixture.h"

namespace xvfb {

using namespace std::chrono_literals;
constexpr auto kPatience = 30s;  // for anything the program or the X server must do

inline bool onPath(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts argv with DISPLAY set (when not empty), its output into `log`; returns the process id.
inline pid_t spawn(const std::vector<std::string>& args, const std::string& display, const std::string& log,
                   int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The status a shell reports for a process ended by SIGTERM.
constexpr int kEndedBySigterm = 128 + SIGTERM;

// Ends a process we started: SIGTERM, then SIGKILL if it does not go; its exit status, 128 + the
// signal that ended it (as a shell reports it), or -1 when it had to be killed.
inline int stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

inline std::string output(const std::string& cmd) {
    std::string text;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

// An xwd dump of a 24-bit TrueColor window (32 bits a pixel) as 0x00RRGGBB; false otherwise.
inline bool decodeXwd(const std::string& b, Picture& out) {
    if (b.size() < 100) return false;
    const uint32_t headerSize = be32(b, 0), w = be32(b, 16), h = be32(b, 20), byteOrder = be32(b, 28);
    const uint32_t bpp = be32(b, 44), stride = be32(b, 48), ncolours = be32(b, 76);
    const size_t at = size_t(headerSize) + size_t(ncolours) * 12;
    if (bpp != 32 || w == 0 || h == 0 || w > 8192 || h > 8192 || stride < w * 4 || b.size() < at + size_t(stride) * h)
        return false;
    out = Picture{int(w), int(h), std::vector<uint32_t>(size_t(w) * h)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(&b[at + size_t(y) * stride + x * 4]);
            const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24
                                              : uint32_t(p[3]) | p[2] << 8 | p[1] << 16 | uint32_t(p[0]) << 24;
            out.at(int(x), int(y)) = v & 0xFFFFFF;
        }
    return true;
}

class XvfbTest : public HostTest {
protected:
    std::string display;
    pid_t xvfb = -1, sim = -1;
    std::string screen = "1024x1720x24";  // the X server's screen, set before SetUp

    void SetUp() override {
        HostTest::SetUp();
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!onPath(tool))
                GTEST_SKIP() << tool << " is not installed (tools/deps.sh test installs Xvfb, xdotool and "
                             << "x11-apps): the program in a real window is not tested here";
        // Xvfb picks a free display and writes its number to the pipe once it is ready.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                      "-noreset"},
                     "", (dir / "xvfb.log").string(), fds[1]);
        close(fds[1]);
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char c;
        while (poll(&pfd, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start:\n" << fileText(dir / "xvfb.log");
        display = ":" + number;
    }
    void TearDown() override {
        if (sim > 0) stop(sim);
        if (xvfb > 0) stop(xvfb);
        HostTest::TearDown();
    }
    std::string x(const std::string& command) const {
        return output("DISPLAY=" + display + " " + command + " 2>/dev/null");
    }
    bool screenshot(const std::string& window, Picture& p) const {
        return decodeXwd(x("xwd -silent -id " + window), p);
    }
    // Polls the window until `matches` holds; false after kPatience.
    template <class Match>
    bool waitFor(const std::string& window, Match matches, Picture& last) const {
        for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(20ms))
            if (screenshot(window, last) && matches(last)) return true;
        return false;
    }
    // The id of the program's window once it is on the screen; empty after kPatience.
    std::string waitForWindow() const {
        std::string window;
        for (auto until = std::chrono::steady_clock::now() + kPatience;
             window.empty() && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            window = x("xdotool search --name '^TavrixMini$'");
            window = window.substr(0, window.find('\n'));
        }
        return window;
    }
    // The exit status of `sim` once it ends by itself; -1 when it is still running after kPatience.
    int waitForExit() {
        for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(10ms)) {
            int status = 0;
            if (waitpid(sim, &status, WNOHANG) == sim) {
                sim = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }
    Picture readPicture(const std::filesystem::path& path) const {
        Picture p;
        EXPECT_TRUE(readPng(path.string(), p.w, p.h, p.px)) << path;
        return p;
    }
};

}  // namespace xvfb
