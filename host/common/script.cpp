#include "host/common/script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

#include "core/device_state.h"
#include "host/common/end_signal.h"
#include "host/common/hotspots.h"
#include "host/capture/output_file.h"
#include "host/capture/png_io.h"
#include "host/capture/screen_state.h"
#include "host/capture/record_command.h"
#include "host/capture/manual_export.h"
#include "host/common/sim_host.h"

bool openScriptFile(const std::string& path, std::ifstream& in, std::string& why) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "a folder";
        return false;
    }
    errno = 0;
    in.open(path);
    if (in) return true;
    why = std::strerror(errno ? errno : EIO);
    return false;
}

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool parseInt(const std::string& s, long long lo, long long hi, long long& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

// How reading one line ended.
enum class LineEnd { Read, EndOfInput, TooLong, HasNul };

// Reads one line, without its newline, into `text`. A line is given up as soon as it is longer
// than kMaxScriptLineBytes or holds a NUL byte, so that no more than the limit is ever held and an
// input without newlines is not read to its end.
LineEnd readLine(std::streambuf* in, std::string& text) {
    text.clear();
    if (!in) return LineEnd::EndOfInput;
    bool any = false;
    for (;;) {
        const int c = in->sbumpc();
        if (c == std::char_traits<char>::eof()) return any ? LineEnd::Read : LineEnd::EndOfInput;
        any = true;
        if (c == '\n') return LineEnd::Read;
        if (c == '\0') return LineEnd::HasNul;
        if (text.size() == kMaxScriptLineBytes) return LineEnd::TooLong;
        text.push_back(char(c));
    }
}

struct Line {
    std::vector<std::string> words;
    std::string rest;  // the text after the first word, trimmed (a path may hold spaces)
};

Line splitLine(const std::string& text) {
    Line line;
    std::istringstream ss(text);
    std::string w;
    while (ss >> w) line.words.push_back(w);
    const size_t a = text.find_first_not_of(" \t");
    const size_t b = text.find_first_of(" \t", a);
    if (b != std::string::npos) {
        const size_t c = text.find_first_not_of(" \t", b);
        const size_t d = text.find_last_not_of(" \t\r");
        if (c != std::string::npos && d >= c) line.rest = text.substr(c, d - c + 1);
    }
    return line;
}

}  // namespace

bool writeLcdPicture(const std::string& path, std::string& error) {
    if (endsWith(path, ".raw")) {
        std::vector<uint8_t> bytes(kLcdBytes);
        for (int i = 0; i < kLcdPixels; ++i) {
            const uint32_t p = dev.LcdFrame[i];
            bytes[4 * i + 0] = uint8_t(p);
            bytes[4 * i + 1] = uint8_t(p >> 8);
            bytes[4 * i + 2] = uint8_t(p >> 16);
            bytes[4 * i + 3] = 0;
        }
        std::string why;
        if (writeOutputFile(path, bytes.data(), bytes.size(), why)) return true;
        error = cannotWrite(path, why);
        return false;
    }
    if (endsWith(path, ".png")) {
        std::string why;
        if (writePng(path, kLcdWidth, kLcdHeight, dev.LcdFrame, why)) return true;
        error = cannotWrite(path, why);
        return false;
    }
    error = "picture path must end in .raw or .png: " + path;
    return false;
}

int runScript(std::istream& in, SimHost& host, std::ostream& err, const ScriptHooks& hooks) {
    std::string text;
    int number = 0;
    ScriptRecording recording;
    std::unique_ptr<ManualExport> manual;
    if (!hooks.exportDir.empty()) manual = std::make_unique<ManualExport>(hooks.exportDir);
    // The manual's words for the keys, told each event as it is sent.
    KeyWords ignored;
    KeyWords& words = manual ? manual->keys() : ignored;
    for (;;) {
        // A signal ends the script where it is; a read it interrupted ends the input too.
        if (endSignalCaught()) break;
        const LineEnd end = readLine(in.rdbuf(), text);
        if (end == LineEnd::EndOfInput) break;
        ++number;
        auto fail = [&](const std::string& why) {
            err << "script line " << number << ": " << why << "\n";
            return 2;
        };
        if (end == LineEnd::TooLong) return fail("line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        if (end == LineEnd::HasNul) return fail("line holds a NUL byte");
        Line line = splitLine(text);
        const auto& w = line.words;
        if (w.empty() || w[0][0] == '#') continue;
        std::string error;
        auto needWords = [&](size_t n) { return w.size() == n; };
        auto key = [&](const std::string& name, int& k) {
            k = keyByName(name.c_str());
            if (k < 0) error = "unknown key '" + name + "'";
            return k >= 0;
        };
        const std::string& cmd = w[0];
        auto millis = [&](const std::string& s, long long& ms) {
            if (parseInt(s, 0, kMaxScriptWaitMs, ms)) return true;
            const bool digits = s.find_first_not_of("0123456789", s.size() > 1 && s[0] == '+') == std::string::npos;
            if (digits)
                error = cmd + " longer than " + std::to_string(kMaxScriptWaitMs) + " ms (24 hours): '" + s + "'";
            else
                error = "bad number of milliseconds '" + s + "'";
            return false;
        };
        int k;
        long long ms, x, y;
        if (cmd == "press" || cmd == "release" || cmd == "tap") {
            if (!needWords(2)) return fail(cmd + " takes one key");
            if (!key(w[1], k)) return fail(error);
            if (cmd != "release") host.pressKey(k), words.press(k);
            if (cmd != "press") host.releaseKey(k), words.release(k);
        } else if (cmd == "hold") {
            if (!needWords(3)) return fail("hold takes a key and milliseconds");
            if (!key(w[1], k) || !millis(w[2], ms)) return fail(error);
            host.pressKey(k);
            host.advanceTo(host.now() + ms);
            host.releaseKey(k);
            words.press(k), words.wait(ms), words.release(k);
        } else if (cmd == "wait") {
            if (!needWords(2)) return fail("wait takes milliseconds");
            if (!millis(w[1], ms)) return fail(error);
            host.advanceTo(host.now() + ms);
            words.wait(ms);
        } else if (cmd == "mouse") {
            if (!needWords(4) || (w[1] != "down" && w[1] != "up")) return fail("mouse takes down or up, then X Y");
            if (!parseInt(w[2], -1000000, 1000000, x) || !parseInt(w[3], -1000000, 1000000, y))
                return fail("bad coordinate '" + w[2] + " " + w[3] + "'");
            if (w[1] == "down")
                host.mouseDown(int(x), int(y)), words.mouseDown(int(x), int(y));
            else
                host.mouseUp(int(x), int(y)), words.mouseUp(int(x), int(y));
        } else if (cmd == "lcd") {
            if (line.rest.empty()) return fail("lcd takes a path");
            if (!writeLcdPicture(line.rest, error)) return fail(error);
        } else if (cmd == "window") {
            if (line.rest.empty()) return fail("window takes a path");
            if (!hooks.writeWindow) return fail("this host has no window picture");
            if (!hooks.writeWindow(line.rest, error)) return fail(error);
        } else if (cmd == "state") {
            if (line.rest.empty()) return fail("state takes a path");
            if (!writeScreenState(line.rest, error)) return fail(error);
        } else if (cmd == "record") {
            if (line.rest.empty()) return fail("record takes a path, and 'window' for the window picture");
            if (!recording.record(line.rest, host, hooks, error)) return fail(error);
        } else if (cmd == "stop") {
            if (!needWords(1)) return fail("stop takes nothing");
            if (manual && manual->clipRunning() ? !manual->stopClip(error) : !recording.stop(error)) return fail(error);
        } else if (cmd == "shot" || cmd == "clip") {
            if (!manual) return fail(cmd + " writes a step of a manual: it needs --export DIR");
            if (cmd == "shot" ? !manual->shot(line.rest, hooks, error) : !manual->clip(line.rest, host, hooks, error))
                return fail(error);
        } else if (cmd == "title" || cmd == "section" || cmd == "note") {
            if (manual && !(cmd == "title"     ? manual->title(line.rest, error)
                            : cmd == "section" ? manual->section(line.rest, error)
                                               : manual->note(line.rest, error)))
                return fail(error);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        if (!recording.healthy(error) || (manual && !manual->healthy(error))) return fail(error);
    }
    std::string error;
    if (!recording.finish(error) || (manual && !manual->finish(error))) {
        err << "script line " << number << ": " << error << "\n";
        return 2;
    }
    return 0;
}
