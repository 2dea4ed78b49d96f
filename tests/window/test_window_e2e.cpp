// The real program in a real window under Xvfb: holding the power hotspot with the mouse powers
// the instrument on, and the window shows exactly what the headless run of the same keys writes.
// This is the one test that runs on real time: it waits for the program, with generous limits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "host/hotspots.h"
#include "host/png_io.h"
#include "host/window_picture.h"
#include "host_fixture.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 30s;  // for anything the program or the X server must do

bool onPath(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts argv with DISPLAY set (when not empty), its output into `log`; returns the process id.
pid_t spawn(const std::vector<std::string>& args, const std::string& display, const std::string& log, int keepFd = -1) {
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

// Ends a process we started: SIGTERM, then SIGKILL if it does not go; its exit status or -1.
int stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string output(const std::string& cmd) {
    std::string text;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

// An xwd dump of a 24-bit TrueColor window (32 bits a pixel) as 0x00RRGGBB; false otherwise.
bool decodeXwd(const std::string& b, Picture& out) {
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

class RealWindow : public HostTest, public ::testing::WithParamInterface<int> {
protected:
    std::string display;
    pid_t xvfb = -1, sim = -1;

    void SetUp() override {
        HostTest::SetUp();
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!onPath(tool))
                GTEST_SKIP() << tool << " is not installed (tools/deps.sh test installs Xvfb, xdotool and "
                             << "x11-apps): the program in a real window is not tested here";
        // Xvfb picks a free display and writes its number to the pipe once it is ready.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1720x24", "-nolisten", "tcp",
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
    Picture readPicture(const std::filesystem::path& path) const {
        Picture p;
        EXPECT_TRUE(readPng(path.string(), p.w, p.h, p.px)) << path;
        return p;
    }
};

TEST_P(RealWindow, HoldingPowerShowsWhatTheHeadlessRunWrites) {
    const int n = GetParam();
    const std::string data = (dir / "data").string(), scale = std::to_string(n);
    const std::vector<uint8_t> settingsBefore = [&] {
        std::ifstream f(dir / "data" / "serv" / "settings", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }();

    // The same keys headless: the window at start, the LCD and the window after holding power.
    std::ofstream(dir / "ref.script") << "window " << (dir / "start.png").string() << "\nhold power 1000\nlcd "
                                      << (dir / "lcd.png").string() << "\nwindow " << (dir / "end.png").string()
                                      << "\n";
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --scale " + scale + " --data '" + data + "' --script '" +
                           (dir / "ref.script").string() + "'")
                              .c_str()),
              0);
    const Picture start = readPicture(dir / "start.png"), lcd = readPicture(dir / "lcd.png"),
                  end = readPicture(dir / "end.png");

    sim = spawn({SIM_EXE, "--data", data, "--scale", scale}, display, (dir / "sim.log").string());
    std::string window;
    for (auto until = std::chrono::steady_clock::now() + kPatience;
         window.empty() && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
        window = x("xdotool search --name '^TavrixMini$'");
        window = window.substr(0, window.find('\n'));
    }
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << fileText(dir / "sim.log");
    Picture shot;
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == start.px; }, shot))
        << "the skin with a black LCD, " << start.w << " x " << start.h << " (shot " << shot.w << " x " << shot.h
        << ")";

    const KeySpot& power = kKeySpots[KeyPower];
    x("xdotool mousemove --window " + window + " " + std::to_string(n * power.cx) + " " + std::to_string(n * power.cy) +
      " mousedown 1");
    const Rect r = WindowPicture::lcdRect();
    const bool lcdShown = waitFor(
        window,
        [&](const Picture& p) {
            if (p.w != start.w || p.h != start.h) return false;
            for (int y = 0; y < n * r.h; ++y)
                for (int xx = 0; xx < n * r.w; ++xx)
                    if (p.at(n * r.x + xx, n * r.y + y) != lcd.at(xx / n, y / n)) return false;
            return true;
        },
        shot);
    x("xdotool mouseup 1");
    EXPECT_TRUE(lcdShown) << "the LCD rectangle never showed the headless LCD";
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == end.px; }, shot))
        << "the whole window differs from the headless `window` picture";
    if (HasFailure())
        writePng((dir.parent_path() / "tavrix-window-e2e-last.png").string(), shot.w, shot.h, shot.px.data());

    const int status = stop(sim);
    sim = -1;
    EXPECT_EQ(status, 0) << "SIGTERM closes the window cleanly:\n" << fileText(dir / "sim.log");
    std::ifstream f(dir / "data" / "serv" / "settings", std::ios::binary);
    EXPECT_TRUE(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}) == settingsBefore)
        << "closing saves nothing";
}

INSTANTIATE_TEST_SUITE_P(Scale, RealWindow, ::testing::Values(1, 2));

}  // namespace
