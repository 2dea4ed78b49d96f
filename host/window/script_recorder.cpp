#include "host/window/script_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/common/hotspots.h"

ScriptRecorder::~ScriptRecorder() {
    if (file_) std::fclose(file_);
    if (!placed_ && !tempPath_.empty()) std::remove(tempPath_.c_str());
}

// The lines go first into a file of their own beside path (path.part-XXXXXX), which takes path's
// name only when the window is on the screen: a script that fails, or a window that cannot open,
// leaves a file of that name as it was. A path that names no plain file (a pipe, a terminal) is
// written straight away, as there is nothing there to keep.
bool ScriptRecorder::open(const std::string& path, int64_t startMs, std::string& error) {
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec).type();
    if (kind == std::filesystem::file_type::directory) {
        error = "cannot write the key script " + path + " (" + std::strerror(EISDIR) + ")";
        return false;
    }
    const bool plain = kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::not_found;
    errno = 0;
    if (plain) {
        // A symbolic link keeps pointing where it did: the file it names is the one replaced.
        target_ = std::filesystem::is_symlink(path, ec) ? std::filesystem::weakly_canonical(path, ec).string() : path;
        std::string temp = target_ + ".part-XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd >= 0) {
            tempPath_ = temp;
            file_ = ::fdopen(fd, "w");
            if (!file_) ::close(fd);
        }
    } else {
        file_ = std::fopen(path.c_str(), "w");
        placed_ = true;
    }
    if (file_ && std::fputs("# recorded in the window: tavrix-sim --headless --script FILE replays it\n", file_) >= 0 &&
        std::fflush(file_) == 0) {
        path_ = path;
        lastMs_ = startMs;
        return true;
    }
    error = "cannot write the key script " + path + " (" + std::strerror(errno ? errno : EIO) + ")";
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return false;
}

bool ScriptRecorder::place(std::string& error) {
    if (!file_ || placed_) return file_ != nullptr;
    if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        error = "cannot write the key script " + path_ + " (" + std::strerror(errno) + ")";
        return false;
    }
    placed_ = true;
    return true;
}

void ScriptRecorder::copyStartScript(const std::string& name, const std::string& text) {
    line("# the start script " + name + ", as it ran before the window opened:");
    std::istringstream in(text);
    std::string l, first;
    while (std::getline(in, l)) {
        first.clear();
        std::istringstream(l) >> first;
        const bool input = first.empty() || first[0] == '#' || first == "press" || first == "release" ||
                           first == "tap" || first == "hold" || first == "wait" || first == "mouse";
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

void ScriptRecorder::shot(int64_t nowMs, bool wholeWindow, const std::string& path) {
    waitUntil(nowMs);
    line(std::string(wholeWindow ? "# window " : "# lcd ") + path);
}

void ScriptRecorder::finish(int64_t nowMs) {
    waitUntil(nowMs);
    if (file_ && std::fclose(file_) != 0) std::cerr << "tavrix-sim: cannot write " << path_ << "\n";
    file_ = nullptr;
}

// A wait of 0 is left out: every expiry due by then was delivered before the last line.
void ScriptRecorder::waitUntil(int64_t nowMs) {
    if (nowMs <= lastMs_) return;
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
    std::fclose(file_);
    file_ = nullptr;
}
