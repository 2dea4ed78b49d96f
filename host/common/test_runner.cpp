#include "host/common/test_runner.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "host/capture/output_file.h"
#include "host/common/composed_host.h"
#include "host/common/end_signal.h"
#include "host/common/junit_report.h"
#include "host/common/options.h"
#include "host/common/script.h"
#include "storage/settings.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

bool isScriptName(const std::string& name) {
    static const std::string kEnding = ".script";
    return name.size() > kEnding.size() && name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) == 0;
}

// The *.script files under `folder`, sorted.
bool scriptsUnder(const std::string& folder, std::vector<std::string>& found, std::string& error) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec);
    std::string at = folder;
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        at = it->path().string();
        std::error_code fileError;
        if (isScriptName(it->path().filename().string()) && it->is_regular_file(fileError))
            found.push_back(it->path().lexically_normal().string());
    }
    if (ec) {
        error = "--test: cannot search " + at + " (" + ec.message() + ")";
        return false;
    }
    if (found.empty()) {
        error = "--test: " + folder + ": no *.script file in this folder or below";
        return false;
    }
    std::sort(found.begin(), found.end());
    return true;
}

}  // namespace

bool findTestScripts(const std::vector<std::string>& paths, std::vector<std::string>& scripts, std::string& error) {
    std::set<fs::path> seen;
    auto add = [&](const std::string& script) {
        std::error_code ec;
        if (seen.insert(fs::weakly_canonical(script, ec)).second) scripts.push_back(script);
    };
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::file_status st = fs::status(path, ec);
        if (!fs::exists(st)) {
            const bool missing = !ec || ec == std::errc::no_such_file_or_directory;
            error = "--test: " + path + ": " + (missing ? std::string("no such file or folder") : ec.message());
            return false;
        }
        if (!fs::is_directory(st)) {
            add(fs::path(path).lexically_normal().string());
            continue;
        }
        std::vector<std::string> found;
        if (!scriptsUnder(path, found, error)) return false;
        for (const std::string& script : found) add(script);
    }
    return true;
}

namespace {

// How many scripts run at once: -j, else one per core this process may use.
size_t jobCount(const Options& opt, size_t scripts) {
    long n = opt.jobs;
    if (n <= 0) {
        cpu_set_t cpus;
        n = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : sysconf(_SC_NPROCESSORS_ONLN);
    }
    return std::clamp<size_t>(n > 0 ? size_t(n) : 1, 1, std::max<size_t>(scripts, 1));
}

// What a child said: a file in memory per stream, read when it has ended.
int captureFile(const char* name) { return memfd_create(name, MFD_CLOEXEC); }

std::string readAll(int fd) {
    std::string text;
    if (fd < 0) return text;
    char buffer[65536];
    ssize_t n;
    if (lseek(fd, 0, SEEK_SET) == 0)
        while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text.append(buffer, size_t(n));
    close(fd);
    return text;
}

// The child: the script on the instrument as the parent left it, switched off, its standard output
// and error into the capture files. Ends the process with the script's status, or by the signal
// that ended the run from outside.
[[noreturn]] void runChild(const Options& opt, const std::string& path, ComposedHost& host, int outFd, int errFd) {
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    int status;
    std::ifstream in;
    std::string why;
    if (!openScriptFile(path, in, why)) {
        std::cerr << "cannot read script " << path << " (" << why << ")\n";
        status = 2;
    } else {
        ScriptHooks hooks = host.scriptHooks();
        hooks.scriptDir = scriptFolder(path);
        hooks.rebaseline = opt.rebaseline;
        hooks.report = &std::cout;
        status = runScript(in, host, std::cerr, hooks);
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (const int sig = endSignalCaught()) {
        std::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
        raise(sig);
    }
    _exit(status);
}

// How long the scripts running get, once a signal has ended the run, to end as a run ends (a
// recording finished, temporary files removed) before they are killed: a script blocked in a
// read of a named pipe never looks at the signal.
constexpr auto kGraceAfterSignal = std::chrono::milliseconds(1000);
// How often the wait for a child looks at the signals that end the run.
constexpr long kSignalLookNs = 200 * 1000 * 1000;

// Waits for a child's end (SIGCHLD, blocked so it stays pending), a signal caught, or `ns`.
void waitForChild(const sigset_t& childSignal, long ns) {
    const timespec t{ns / 1000000000, ns % 1000000000};
    sigtimedwait(&childSignal, nullptr, &t);
}

struct Running {
    pid_t pid;
    size_t index;
    int outFd, errFd;
    Clock::time_point start;
};

struct Result {
    bool done = false;
    bool ranToEnd = true;  // false: ended by the signal that ended the run
    std::string out;       // what it wrote on standard output (the files --rebaseline wrote)
    TestCaseResult junit;
};

// Why a script that did not pass failed, when it said nothing itself, or how it ended besides.
std::string endedHow(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) {
        const int sig = WTERMSIG(waitStatus);
        return "ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    return "ended with status " + std::to_string(WEXITSTATUS(waitStatus)) + " and said nothing";
}

void settle(Result& r, int waitStatus, const std::string& out, const std::string& err, bool interrupted) {
    r.done = true;
    r.out = out;
    const bool exited = WIFEXITED(waitStatus);
    const int status = exited ? WEXITSTATUS(waitStatus) : -1;
    TestCaseResult& c = r.junit;
    if (status == 0) {
        c.outcome = TestCaseResult::Outcome::Passed;
        c.output = out + err;
        return;
    }
    if (!exited && interrupted) r.ranToEnd = false;
    c.outcome = status == 1 ? TestCaseResult::Outcome::Failed : TestCaseResult::Outcome::Error;
    c.message = err;
    if (c.message.empty() || !exited) c.message += endedHow(waitStatus) + "\n";
    c.output = out;
}

// The report lines of one script that has ended, on standard output.
void report(const Result& r) {
    const TestCaseResult& c = r.junit;
    std::cout << r.out;
    if (c.outcome == TestCaseResult::Outcome::Passed || !r.ranToEnd) return;
    size_t at = 0;
    for (bool first = true; at < c.message.size(); first = false) {
        size_t end = c.message.find('\n', at);
        if (end == std::string::npos) end = c.message.size();
        std::cout << (first ? "FAIL " + c.path + ": " : std::string("  ")) << c.message.substr(at, end - at) << "\n";
        at = end + 1;
    }
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &t);
    return text;
}

std::string hostName() {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
    return name;
}

}  // namespace

int runTests(const Options& opt) {
    std::vector<std::string> scripts;
    std::string error;
    if (!findTestScripts(opt.testPaths, scripts, error)) {
        std::cerr << "tavrix-sim: " << error << "\n";
        return 2;
    }
    // The report's file is opened first, so that a path it cannot be written to stops the run
    // before any script.
    OutputFile junit;
    if (!opt.junit.empty() && !junit.open(opt.junit, error)) {
        std::cerr << "tavrix-sim: --junit: " << cannotWrite(opt.junit, error) << "\n";
        return 2;
    }
    const JunitRun run{0, localTimestamp(), hostName()};
    const Clock::time_point started = Clock::now();

    // Read once here, the pictures are every child's without a read of its own.
    ComposedHost host(std::string(dataDir()) + "/bmp/", opt.scale);
    host.reportPictureProblems();

    const size_t jobs = jobCount(opt, scripts.size());
    std::vector<Result> results(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) results[i].junit.path = scripts[i];
    std::vector<Running> running;
    size_t next = 0, reported = 0;
    bool interrupted = false, killed = false;
    Clock::time_point deadline;
    auto endEveryChild = [&] {
        interrupted = true;
        deadline = Clock::now() + kGraceAfterSignal;
        for (const Running& c : running) kill(c.pid, SIGTERM);
    };
    // A child's end is waited for as a signal; the children get the mask as it was.
    sigset_t childSignal, oldMask;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, &oldMask);
    for (;;) {
        if (!interrupted && endSignalCaught()) endEveryChild();
        while (!interrupted && running.size() < jobs && next < scripts.size()) {
            const size_t i = next++;
            const int outFd = captureFile("stdout"), errFd = captureFile("stderr");
            std::cout.flush();
            std::fflush(nullptr);
            const pid_t pid = outFd >= 0 && errFd >= 0 ? fork() : -1;
            if (pid == 0) {
                sigprocmask(SIG_SETMASK, &oldMask, nullptr);
                runChild(opt, scripts[i], host, outFd, errFd);
            }
            if (pid < 0) {
                const std::string why = std::strerror(errno);
                readAll(outFd);
                readAll(errFd);
                settle(results[i], 2 << 8, "", "cannot start its run (" + why + ")\n", false);
                continue;
            }
            running.push_back({pid, i, outFd, errFd, Clock::now()});
        }
        while (reported < results.size() && results[reported].done) report(results[reported++]);
        if (running.empty()) break;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid < 0 && errno != EINTR) break;
        if (pid <= 0) {
            if (interrupted && !killed && Clock::now() >= deadline) {
                killed = true;
                for (const Running& c : running) kill(c.pid, SIGKILL);
            }
            waitForChild(childSignal, kSignalLookNs);
            continue;
        }
        const auto c = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == pid; });
        if (c == running.end()) continue;
        Result& r = results[c->index];
        r.junit.seconds = std::chrono::duration<double>(Clock::now() - c->start).count();
        const std::string out = readAll(c->outFd), err = readAll(c->errFd);
        settle(r, status, out, err, interrupted);
        running.erase(c);
    }

    sigprocmask(SIG_SETMASK, &oldMask, nullptr);

    std::vector<TestCaseResult> cases;
    size_t passed = 0, failed = 0, notRun = 0;
    for (const Result& r : results) {
        if (!r.done || !r.ranToEnd) {
            ++notRun;
            continue;
        }
        (r.junit.outcome == TestCaseResult::Outcome::Passed ? passed : failed) += 1;
        cases.push_back(r.junit);
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    std::cout.flush();
    if (notRun) std::cerr << "tavrix-sim: --test ended by a signal; " << notRun << " of " << scripts.size() << " scripts did not run to their end\n";
    if (junit.stream()) {
        JunitRun all = run;
        all.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const std::string xml = junitReport(cases, all);
        std::fwrite(xml.data(), 1, xml.size(), junit.stream());
        if (!junit.commit(error)) {
            std::cerr << "tavrix-sim: --junit: " << cannotWrite(opt.junit, error) << "\n";
            return 2;
        }
    }
    return failed ? 1 : 0;
}
