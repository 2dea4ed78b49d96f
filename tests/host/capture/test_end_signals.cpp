// A run ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT in the middle of a recording: the recording is
// finished as `stop` would finish it and kept, no temporary file is left, and the program ends by
// that signal. The program runs as a child process; the signal is sent once the recording's
// temporary file is there, found by polling within a generous limit (never by timing).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "decoded_animation.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
constexpr auto kPatience = 60s;

// A temporary file in `folder`, of the writer's own naming or named after a file there.
bool tempFileIn(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (isTempName(e.path()) || e.path().filename().string().find(".part") != std::string::npos) return true;
    return false;
}

class EndSignals : public ProgramTest {
protected:
    // Starts `args` with SDL's dummy video driver; its standard input is a pipe kept open (so a
    // script read from it never ends by itself), into which `input` is written.
    pid_t start(const std::vector<std::string>& args, const std::string& input) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const std::string log = (dir / "child.log").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[0], 0);
            ::close(fds[1]);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, SIG_DFL);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[0]);
        input_ = fds[1];
        EXPECT_EQ(::write(input_, input.data(), input.size()), ssize_t(input.size()));
        return pid;
    }
    // Waits for `seen` to hold, within kPatience.
    template <class F>
    static bool waitFor(F seen) {
        for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            if (seen()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // The child's wait status, or -1 when it had to be killed after kPatience.
    static int reap(pid_t pid) {
        int status = 0;
        if (waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    void TearDown() override {
        if (input_ >= 0) ::close(input_);
        ProgramTest::TearDown();
    }
    std::string log() const {
        std::ifstream f(dir / "child.log");
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

private:
    int input_ = -1;
};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

TEST_F(EndSignals, ARecordingInProgressIsFinishedAndKept) {
    struct Program {
        const char* what;
        std::vector<std::string> args;
    };
    std::vector<Program> programs = {{"headless", {SIM_EXE, "--headless", "--data", (dir / "data").string()}}};
#ifdef WINDOW_EXE
    programs.push_back({"the window's start script", {WINDOW_EXE, "--data", (dir / "data").string(), "--script", "-"}});
#endif
    const fs::path clip = dir / "clip.apng";
    // The return analyzer sweeping, recorded through an hour of virtual time: the signal comes
    // during that wait (or, on a fast machine, while the script waits for its next line).
    const std::string script = "hold power 1000\ntap down\ntap down\ntap enter\ntap enter\nwait 300\nrecord " +
                               clip.string() + "\nwait 3600000\n";
    for (const Program& p : programs) {
        for (int sig : kSignals) {
            SCOPED_TRACE(std::string(p.what) + ", signal " + std::to_string(sig));
            fs::remove(clip);
            const pid_t pid = start(p.args, script);
            ASSERT_TRUE(waitFor([&] { return tempFileIn(dir); })) << "the recording never started:\n" << log();
            ::kill(pid, sig);
            const int status = reap(pid);
            EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << log();
            EXPECT_EQ(WTERMSIG(status), sig);
            EXPECT_FALSE(tempFileIn(dir)) << "no temporary file left";
            const DecodedAnimation a = decodeAnimation(clip, dir / "decoded");
            EXPECT_EQ(a.error, "") << "the recording was kept whole";
            EXPECT_GE(a.frames.size(), 1u);
            resetInstrument();
        }
    }
}

#ifdef WINDOW_EXE
// The window on the screen, writing what is done into a key script: a signal closes it as closing
// would (the recorded script ends with the time up to then) and ends the program by the signal.
TEST_F(EndSignals, TheWindowClosesAsClosingWouldAndEndsByTheSignal) {
    const fs::path recorded = dir / "k.script";
    for (int sig : kSignals) {
        SCOPED_TRACE("signal " + std::to_string(sig));
        fs::remove(recorded);
        const pid_t pid =
            start({WINDOW_EXE, "--data", (dir / "data").string(), "--record-script", recorded.string()}, "");
        // The recording takes its name once the window is on the screen.
        ASSERT_TRUE(waitFor([&] { return fs::exists(recorded); })) << log();
        ::kill(pid, sig);
        const int status = reap(pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << log();
        EXPECT_EQ(WTERMSIG(status), sig);
        std::ifstream f(recorded);
        const std::string text(std::istreambuf_iterator<char>(f), {});
        EXPECT_EQ(text.rfind("# recorded in the window", 0), 0u) << text;
        EXPECT_FALSE(tempFileIn(dir));
    }
}
#endif

}  // namespace
