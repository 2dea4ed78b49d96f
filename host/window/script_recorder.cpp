#include "host/window/script_recorder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "host/common/hotspots.h"
#include "host/common/script.h"

ScriptRecorder::~ScriptRecorder() = default;  // a recording never placed is removed by its OutputFile

// The lines go first into a file of their own beside path, which takes path's name only when the
// window is on the screen: a script that fails, or a window that cannot open, leaves a file of
// that name as it was. A path that names a pipe or a device is written straight away, as there is
// nothing there to keep; a pipe that no program reads is refused rather than waited on.
bool ScriptRecorder::open(const std::string& path, int64_t startMs, std::string& error) {
    std::string why;
    if (!out_.open(path, why, OutputFile::Devices::WriteDirectly)) {
        error = "cannot write the key script " + path + " (" + why + ")";
        return false;
    }
    file_ = out_.stream();
    // A pipe whose reader goes away then fails the write (said once, as a full disk is) instead of
    // ending the program.
    if (out_.tempPath().empty()) std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    if (std::fputs("# recorded in the window: tavrix-sim --headless --script FILE replays it\n", file_) >= 0 &&
        std::fflush(file_) == 0) {
        path_ = path;
        lastMs_ = startMs;
        skipIdle_ = true;
        return true;
    }
    error = "cannot write the key script " + path + " (" + std::strerror(errno ? errno : EIO) + ")";
    out_.discard();
    file_ = nullptr;
    return false;
}

bool ScriptRecorder::place(std::string& error) {
    if (!file_) return false;
    if (out_.tempPath().empty()) return true;  // placed already, or written straight into a device
    std::string why;
    if (!out_.place(why)) {
        error = "cannot write the key script " + path_ + " (" + why + ")";
        file_ = nullptr;
        return false;
    }
    return true;
}

void ScriptRecorder::copyStartScript(const std::string& name, const std::string& text) {
    skipIdle_ = false;
    line("# the start script " + name + ", as it ran before the window opened:");
    std::istringstream in(text);
    std::string l, first;
    while (std::getline(in, l)) {
        first.clear();
        std::istringstream(l) >> first;
        const bool input = first.empty() || first[0] == '#' || first == "press" || first == "release" ||
                           first == "tap" || first == "hold" || first == "wait" || first == "mouse" ||
                           first == "title" || first == "section" || first == "note";
        line(input ? l : "# " + l);
    }
    line("# the window:");
}

void ScriptRecorder::press(int64_t nowMs, int key) {
    if (key < 0 || key >= 11) return;
    waitUntil(nowMs);
    line(std::string("press ") + kKeySpots[key].name);
}

void ScriptRecorder::release(int64_t nowMs, int key) {
    if (key < 0 || key >= 11) return;
    waitUntil(nowMs);
    line(std::string("release ") + kKeySpots[key].name);
}

void ScriptRecorder::mouse(int64_t nowMs, bool down, int x, int y) {
    waitUntil(nowMs);
    line(std::string("mouse ") + (down ? "down " : "up ") + std::to_string(x) + " " + std::to_string(y));
}

void ScriptRecorder::shot(int64_t nowMs, bool wholeWindow, const std::string& caption) {
    waitUntil(nowMs);
    line(std::string(wholeWindow ? "shot window " : "shot ") + caption);
}

void ScriptRecorder::finish(int64_t nowMs) {
    waitUntil(nowMs);
    std::string why;
    if (file_ && !out_.commit(why)) std::cerr << "tavrix-sim: " << cannotWrite(path_, why) << "\n";
    file_ = nullptr;
}

// A wait of 0 is left out: every expiry due by then was delivered before the last line. A gap
// longer than a script's longest wait (a window left alone for days) becomes several lines.
void ScriptRecorder::waitUntil(int64_t nowMs) {
    if (skipIdle_) {
        skipIdle_ = false;
        lastMs_ = std::max(lastMs_, nowMs);
        return;
    }
    if (nowMs <= lastMs_) return;
    for (; nowMs - lastMs_ > kMaxScriptWaitMs; lastMs_ += kMaxScriptWaitMs)
        line("wait " + std::to_string(kMaxScriptWaitMs));
    line("wait " + std::to_string(nowMs - lastMs_));
    lastMs_ = nowMs;
}

// A failed write (a full disk, a removed drive) is said once and ends the recording; what was
// written before stays in the file.
void ScriptRecorder::line(const std::string& text) {
    if (!file_) return;
    if (std::fputs(text.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF && std::fflush(file_) == 0) return;
    std::cerr << "tavrix-sim: cannot write " << path_ << " (" << std::strerror(errno)
              << "); the recording stops here\n";
    file_ = nullptr;
    // What was written stays: the stream is closed where it is, once the file has its name.
    if (out_.tempPath().empty()) out_.discard();
}
