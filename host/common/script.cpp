/*
 * Runs key scripts against a SimHost. runScript reads a line at a time, splits it into words,
 * finds the command's function in kCommands and calls it with the shared ScriptRun, which carries
 * the host, the hooks, the recording, the optional manual and the counts. A command that returns
 * false ends the script with status 2, whereas a failed expectation is only counted and makes the
 * final status 1. With an export folder, key, mouse and wait commands are also passed to the
 * manual's keys.
 */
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
#include "host/common/script_checks.h"
#include "host/common/script_run.h"
#include "host/common/settings_start.h"
#include "host/common/sim_host.h"

bool openScriptFile(const std::string& path, std::ifstream& in, std::string& why) {
    struct stat st{};
    // On Linux a folder can be opened for reading and fails only at the first read, which would
    // look like an empty script, so it is ruled out first.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "a folder";
        return false;
    }
    // Cleared so that the message below can tell whether the open set it; if not, EIO stands in.
    errno = 0;
    in.open(path);
    if (in) return true;
    why = std::strerror(errno ? errno : EIO);
    return false;
}

// "a/b.script" gives "a", "/b.script" gives "/", and "b.script" gives an empty string, which the
// settings command takes as no prefix.
std::string scriptFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    // The name must be longer than the suffix, so ".png" alone is no picture path; this also keeps
    // the subtraction from wrapping.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The whole string must be one decimal number within lo..hi; a sign is allowed and "12x" is not. v
// may have been overwritten even when this returns false.
bool parseInt(const std::string& s, long long lo, long long hi, long long& v) {
    if (s.empty()) return false;
    // strtoll reports overflow only through errno and never clears it, so an old value would look
    // like a failure.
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
        // Kept as an int so that a byte of 0xFF stays distinct from the end of input.
        const int c = in->sbumpc();
        // A last line without a newline is still returned as read; the next call then reports the
        // end.
        if (c == std::char_traits<char>::eof()) return any ? LineEnd::Read : LineEnd::EndOfInput;
        any = true;
        if (c == '\n') return LineEnd::Read;
        if (c == '\0') return LineEnd::HasNul;
        // Tested before the byte is added, so a line of exactly the limit passes if its newline
        // comes next.
        if (text.size() == kMaxScriptLineBytes) return LineEnd::TooLong;
        text.push_back(char(c));
    }
}

// Fills words for commands that count their arguments and rest for those that take a path or
// prose. "lcd  my pics/a.png" gives the words lcd, my and pics/a.png, and the rest "my pics/a.png"
// with its space kept.
ScriptLine splitLine(const std::string& text) {
    ScriptLine line;
    std::istringstream ss(text);
    std::string w;
    while (ss >> w) line.words.push_back(w);
    const size_t a = text.find_first_not_of(" \t");
    // On a blank line a is npos, the search from there finds nothing, and rest stays empty.
    const size_t b = text.find_first_of(" \t", a);
    if (b != std::string::npos) {
        const size_t c = text.find_first_not_of(" \t", b);
        // The carriage return is dropped too, so a script with CRLF line ends does not get it into
        // a file name.
        const size_t d = text.find_last_not_of(" \t\r");
        // For "lcd \r" the text seems to begin at the carriage return (4) but ends at the d (2),
        // so d >= c keeps rest empty.
        if (c != std::string::npos && d >= c) line.rest = text.substr(c, d - c + 1);
    }
    return line;
}

bool key(const std::string& name, int& k, std::string& error) {
    k = keyByName(name.c_str());
    if (k < 0) error = "unknown key '" + name + "'";
    return k >= 0;
}

// ---- The commands ----

bool pressOrRelease(ScriptRun& run, const ScriptLine& line, std::string& error) {
    const std::string& cmd = line.words[0];
    int k;
    // The comma form used in these commands sets error and then returns false.
    if (line.words.size() != 2) return error = cmd + " takes one key", false;
    if (!key(line.words[1], k, error)) return false;
    // Serves three commands: press skips the release half, release skips the press half, and tap
    // does both with no advance of the host's clock between them.
    if (cmd != "release") run.host.pressKey(k);
    if (cmd != "release" && run.manual) run.manual->keys().press(k);
    if (cmd != "press") run.host.releaseKey(k);
    if (cmd != "press" && run.manual) run.manual->keys().release(k);
    return true;
}

bool hold(ScriptRun& run, const ScriptLine& line, std::string& error) {
    int k;
    long long ms;
    if (line.words.size() != 3) return error = "hold takes a key and milliseconds", false;
    if (!key(line.words[1], k, error) || !scriptMillis("hold", line.words[2], ms, error)) return false;
    run.host.pressKey(k);
    // The wait is in the host's time: its clock is moved on by ms from where it stands.
    run.host.advanceTo(run.host.now() + ms);
    run.host.releaseKey(k);
    if (run.manual) run.manual->keys().press(k), run.manual->keys().wait(ms), run.manual->keys().release(k);
    return true;
}

bool wait(ScriptRun& run, const ScriptLine& line, std::string& error) {
    // Goes first because 'wait until' has its own arguments and would fail the word count below.
    if (line.words.size() > 1 && line.words[1] == "until") return waitUntilCommand(run, line, error);
    long long ms;
    if (line.words.size() != 2) return error = "wait takes milliseconds", false;
    if (!scriptMillis("wait", line.words[1], ms, error)) return false;
    run.host.advanceTo(run.host.now() + ms);
    if (run.manual) run.manual->keys().wait(ms);
    return true;
}

bool mouse(ScriptRun& run, const ScriptLine& line, std::string& error) {
    const auto& w = line.words;
    long long x, y;
    if (w.size() != 4 || (w[1] != "down" && w[1] != "up")) return error = "mouse takes down or up, then X Y", false;
    // The bounds keep the later narrowing to int within range.
    if (!parseInt(w[2], -1000000, 1000000, x) || !parseInt(w[3], -1000000, 1000000, y))
        return error = "bad coordinate '" + w[2] + " " + w[3] + "'", false;
    if (w[1] == "down")
        run.host.mouseDown(int(x), int(y));
    else
        run.host.mouseUp(int(x), int(y));
    if (run.manual && w[1] == "down") run.manual->keys().mouseDown(int(x), int(y));
    if (run.manual && w[1] == "up") run.manual->keys().mouseUp(int(x), int(y));
    return true;
}

bool lcd(ScriptRun&, const ScriptLine& line, std::string& error) {
    if (line.rest.empty()) return error = "lcd takes a path", false;
    return writeLcdPicture(line.rest, error);
}

bool window(ScriptRun& run, const ScriptLine& line, std::string& error) {
    if (line.rest.empty()) return error = "window takes a path", false;
    // The hook is optional, so a host without a window picture gives an error instead of calling
    // an empty function.
    if (!run.hooks.writeWindow) return error = "this host has no window picture", false;
    return run.hooks.writeWindow(line.rest, error);
}

bool state(ScriptRun&, const ScriptLine& line, std::string& error) {
    if (line.rest.empty()) return error = "state takes a path", false;
    return writeScreenState(line.rest, error);
}

bool record(ScriptRun& run, const ScriptLine& line, std::string& error) {
    if (line.rest.empty()) return error = "record takes a path, and 'window' for the window picture", false;
    return run.recording.record(line.rest, run.host, run.hooks, error);
}

bool stop(ScriptRun& run, const ScriptLine& line, std::string& error) {
    if (line.words.size() != 1) return error = "stop takes nothing", false;
    // One command ends both kinds of capture; a running clip of the manual is stopped before a
    // recording is considered.
    if (run.manual && run.manual->clipRunning()) return run.manual->stopClip(error);
    return run.recording.stop(error);
}

// The manual's steps (host/capture/manual_export.h): only with an export folder.
bool shotOrClip(ScriptRun& run, const ScriptLine& line, std::string& error) {
    const std::string& cmd = line.words[0];
    if (!run.manual) return error = cmd + " writes a step of a manual: it needs --export DIR", false;
    return cmd == "shot" ? run.manual->shot(line.rest, run.hooks, error)
                         : run.manual->clip(line.rest, run.host, run.hooks, error);
}

// The manual's prose; without an export folder it writes nothing.
bool prose(ScriptRun& run, const ScriptLine& line, std::string& error) {
    const std::string& cmd = line.words[0];
    // Returns true, so a script written for a manual also runs without --export.
    if (!run.manual) return true;
    return cmd == "title"     ? run.manual->title(line.rest, error)
           : cmd == "section" ? run.manual->section(line.rest, error)
                              : run.manual->note(line.rest, error);
}

// settings FILE: the instrument starts from the 200-byte settings file FILE (relative to the
// script's folder), or from the factory settings with 'factory', and keeps its saves in memory
// unless the run was given --save; the first command only, so that the power-on reads them.
bool settings(ScriptRun& run, const ScriptLine& line, std::string& error) {
    if (line.rest.empty()) return error = "settings takes a 200-byte settings file, or 'factory'", false;
    // runScript counts a command before running it, so the first one sees 1. Comments and blank
    // lines are not counted and may come before it.
    if (run.commands != 1) return error = "settings must be the first command, before the power-on reads them", false;
    std::string source = line.rest;
    // With the script in folder a, "set.bin" becomes "a/set.bin". An absolute path, the factory
    // word and a script from standard input are left as they are.
    if (source != kFactorySettingsWord && !run.hooks.scriptDir.empty() && source[0] != '/')
        source = run.hooks.scriptDir + "/" + source;
    return startSettingsFromSource(source, error);
}

// Names that share a function are told apart inside it by words[0], so a new name for an existing
// function needs a look at its comparisons too.
struct CommandRow {
    const char* name;
    ScriptCommand run;
};
// Every command of a key script, by its first word.
const CommandRow kCommands[] = {
    {"press", pressOrRelease},
    {"release", pressOrRelease},
    {"tap", pressOrRelease},
    {"hold", hold},
    {"wait", wait},
    {"mouse", mouse},
    {"lcd", lcd},
    {"window", window},
    {"state", state},
    {"record", record},
    {"stop", stop},
    {"expect", expectCommand},
    {"shot", shotOrClip},
    {"clip", shotOrClip},
    {"title", prose},
    {"section", prose},
    {"note", prose},
    {"settings", settings},
};

ScriptCommand commandNamed(const std::string& name) {
    for (const CommandRow& c : kCommands)
        if (name == c.name) return c.run;
    return nullptr;
}

}  // namespace

bool writeLcdPicture(const std::string& path, std::string& error) {
    if (endsWith(path, ".raw")) {
        std::vector<uint8_t> bytes(kLcdBytes);
        for (int i = 0; i < kLcdPixels; ++i) {
            const uint32_t p = dev.LcdFrame[i];
            // Low byte first whatever the processor's byte order, with the fourth byte zero: a
            // pixel 0x00112233 is written as 33 22 11 00.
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

bool scriptMillis(const std::string& command, const std::string& s, long long& ms, std::string& error) {
    if (parseInt(s, 0, kMaxScriptWaitMs, ms)) return true;
    // Tells a number that is too large from one that is malformed, only to choose the message:
    // "90000000" is over the limit, "5s" and "-5" are bad. The comparison used as the start
    // position skips one leading '+' when more follows it.
    const bool digits = s.find_first_not_of("0123456789", s.size() > 1 && s[0] == '+') == std::string::npos;
    if (digits)
        error = command + " longer than " + std::to_string(kMaxScriptWaitMs) + " ms (24 hours): '" + s + "'";
    else
        error = "bad number of milliseconds '" + s + "'";
    return false;
}

void ScriptRun::expectationFailed(const ScriptLine& line, const std::string& what) {
    err << "script line " << line.number << ": " << what << "\n";
    // The script goes on after this, so one run reports every expectation that fails along its
    // way.
    ++failedExpectations;
}

void ScriptRun::rebaselined(const std::string& path) {
    if (hooks.report) *hooks.report << "rebaselined: " << path << "\n";
}

int runScript(std::istream& in, SimHost& host, std::ostream& err, const ScriptHooks& hooks) {
    std::string text;
    int number = 0;
    ScriptRun run{host, err, hooks, {}, 0, 0, nullptr};
    if (!hooks.exportDir.empty()) run.manual = std::make_unique<ManualExport>(hooks.exportDir);
    bool ended = false;
    for (;;) {
        // A signal ends the script where it is; a read it interrupted ends the input too.
        if (endSignalCaught()) {
            // Remembered so that a run stopped before its first command is not reported as an
            // empty script.
            ended = true;
            break;
        }
        const LineEnd end = readLine(in.rdbuf(), text);
        if (end == LineEnd::EndOfInput) break;
        // Blank and comment lines count too, so the numbers in messages match the file.
        ++number;
        auto fail = [&](const std::string& why) {
            err << "script line " << number << ": " << why << "\n";
            return 2;
        };
        if (end == LineEnd::TooLong) return fail("line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        if (end == LineEnd::HasNul) return fail("line holds a NUL byte");
        ScriptLine line = splitLine(text);
        line.number = number;
        // The empty test must come first, as the second one reads the first word. A '#' is a
        // comment only at the start of a line's first word.
        if (line.words.empty() || line.words[0][0] == '#') continue;
        const ScriptCommand command = commandNamed(line.words[0]);
        if (!command) return fail("unknown command '" + line.words[0] + "'");
        ++run.commands;
        std::string error;
        if (!command(run, line, error)) return fail(error);
        // Asked after each command, so that a capture that has failed ends the script at the line
        // where it is noticed.
        if (!run.recording.healthy(error) || (run.manual && !run.manual->healthy(error))) return fail(error);
    }
    std::string error;
    // Captures may still be open when the input ends or a signal came, so they are finished here;
    // an error carries the number of the last line read.
    if (!run.recording.finish(error) || (run.manual && !run.manual->finish(error))) {
        err << "script line " << number << ": " << error << "\n";
        return 2;
    }
    // An empty script, or one of comments only, would pass having shown nothing: a run that was
    // given no script by mistake must not look like one that passed.
    if (run.commands == 0 && !ended) {
        err << "script: no command in it, so it would run nothing and pass\n";
        return 2;
    }
    // Bad lines and failed captures have already returned 2, so only the expectations are left to
    // decide.
    return run.failedExpectations > 0 ? 1 : 0;
}
