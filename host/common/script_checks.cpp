/*
 * Carries out the script lines that compare the LCD, the window picture or the screen state with a
 * file or a given value. The two handlers at the end parse a line and hand it to the helpers
 * above, which share one convention: false with a reason in `error` is a bad line and stops the
 * script, while a mismatch goes to run.expectationFailed and still returns true. With rebaseline
 * set, the file checks write what is shown and skip the comparison. Waiting repeats the
 * single-value check, advancing the host's clock between tries until the value holds, time runs
 * out or an end signal arrives.
 */
#include "host/common/script_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/device_state.h"
#include "host/capture/output_file.h"
#include "host/capture/picture_diff.h"
#include "host/capture/png_io.h"
#include "host/capture/screen_state.h"
#include "host/capture/state_path.h"
#include "host/common/end_signal.h"
#include "host/common/sim_host.h"
#include "host/skin/window_picture.h"

namespace {

// The strict > refuses a bare ending: ".png" alone does not pass, "a.png" does.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// `text` without its first word and the blanks around it.
std::string afterWord(const std::string& text) {
    // "lcd my menu.png" gives "my menu.png": blanks inside the remainder stay, so a file name may
    // hold spaces. A lone word gives an empty string.
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const size_t b = text.find_first_of(" \t", a);
    if (b == std::string::npos) return "";
    const size_t c = text.find_first_not_of(" \t", b);
    return c == std::string::npos ? "" : text.substr(c);
}

std::string firstWord(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    // Without a following blank, npos - a still exceeds what is left, and substr stops at the end
    // of the text.
    return text.substr(a, text.find_first_of(" \t", a) - a);
}

std::string inScriptDir(const ScriptRun& run, const std::string& file) {
    // With the folder "tests", "menu.png" becomes "tests/menu.png"; an absolute path stays as
    // given.
    if (file.empty() || file[0] == '/' || run.hooks.scriptDir.empty()) return file;
    return run.hooks.scriptDir + "/" + file;
}

// False, with the reason, unless `path` is an ordinary file that can be read: a pipe or a device
// would block or never end.
bool readableFile(const std::string& path, std::string& error) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + path + " (" + (S_ISDIR(st.st_mode) ? "a folder" : "not an ordinary file") + ")";
        return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st{};
    // lstat does not follow links, so a dangling link counts as existing: a rebaseline then fails
    // on reading it and does not treat it as a new file.
    return ::lstat(path.c_str(), &st) == 0;
}

// FILE.png without its ending, then `what`.png.
std::string besidePicture(const std::string& file, const char* what) {
    // Cuts four characters, so `file` must already have passed the .png check; a name shorter than
    // that would make the length wrap around.
    return file.substr(0, file.size() - 4) + "." + what + ".png";
}

void removeStale(const std::string& file) {
    // The results are ignored because the files are often not there.
    for (const char* what : {"actual", "diff"}) std::remove(besidePicture(file, what).c_str());
}

bool writePicture(const std::string& path, int w, int h, const uint32_t* px, std::string& error) {
    std::string why;
    if (writePng(path, w, h, px, why)) return true;
    error = cannotWrite(path, why);
    return false;
}

bool expectPicture(ScriptRun& run, const ScriptLine& line, bool lcd, std::string& error) {
    const std::string what = lcd ? "lcd" : "window";
    const std::string given = afterWord(line.rest);
    // The comma operator sets `error` first and then returns false; the same form is used for the
    // other bad lines.
    if (given.empty() || !endsWith(given, ".png")) return error = "expect " + what + " takes a file ending in .png", false;
    Picture shown;
    if (lcd) {
        shown.w = kLcdWidth;
        shown.h = kLcdHeight;
        shown.px.assign(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
    } else {
        if (!run.hooks.windowPicture) return error = "this host has no window picture", false;
        const Picture& canvas = run.hooks.windowPicture->canvas();
        shown = run.hooks.windowScale == 1 ? canvas : scaledPicture(canvas, run.hooks.windowScale);
    }
    const std::string file = inScriptDir(run, given);
    if (run.hooks.rebaseline) {
        // The old pictures go only after the new reference is written, so a failed write leaves
        // them in place.
        if (!writePicture(file, shown.w, shown.h, shown.px.data(), error)) return false;
        removeStale(file);
        run.rebaselined(file);
        return true;
    }
    if (!readableFile(file, error)) return false;
    int w = 0, h = 0;
    std::vector<uint32_t> expected;
    if (!readPng(file, w, h, expected)) return error = "cannot read " + file + " (not a PNG picture)", false;
    const std::string name = lcd ? "the LCD" : "the window picture";
    const std::string actualFile = besidePicture(file, "actual");
    // Sizes are compared first because comparePictures and diffPicture take a single width and
    // height for both buffers.
    if (w != shown.w || h != shown.h) {
        if (!writePicture(actualFile, shown.w, shown.h, shown.px.data(), error)) return false;
        // No difference picture can be drawn for unequal sizes, and one left by an earlier run
        // would not belong to this result.
        std::remove(besidePicture(file, "diff").c_str());
        run.expectationFailed(line, name + " is " + std::to_string(shown.w) + " x " + std::to_string(shown.h) +
                                        ", " + file + " is " + std::to_string(w) + " x " + std::to_string(h));
        return true;
    }
    const PictureDifference d = comparePictures(w, h, shown.px.data(), expected.data());
    if (d.pixels == 0) {
        removeStale(file);
        return true;
    }
    const std::vector<uint32_t> marked = diffPicture(w, h, shown.px.data(), expected.data());
    // Both pictures are written before the mismatch is reported; if either write fails, the line
    // becomes a bad line and stops the script.
    if (!writePicture(actualFile, w, h, shown.px.data(), error) ||
        !writePicture(besidePicture(file, "diff"), w, h, marked.data(), error))
        return false;
    run.expectationFailed(line, name + " differs from " + file + " in " + std::to_string(d.pixels) + " pixel" +
                                    (d.pixels == 1 ? "" : "s") + " within (" + std::to_string(d.x0) + ", " +
                                    std::to_string(d.y0) + ")-(" + std::to_string(d.x1) + ", " + std::to_string(d.y1) +
                                    ")");
    return true;
}

bool readStateFile(const std::string& file, JsonDoc& doc, std::string& error) {
    if (!readableFile(file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // A failed open leaves failbit set without eofbit, so its empty text is reported as unreadable
    // and not as broken JSON.
    if (!in.good() && !in.eof()) return error = "cannot read " + file + " (" + std::strerror(EIO) + ")", false;
    try {
        doc = JsonDoc::parse(text);
    } catch (const JsonDoc::parse_error& e) {
        std::string why = e.what();
        const size_t bracket = why.find("] ");
        // Drops the library's own prefix, so "[json.exception.parse_error.101] parse error ..." is
        // shown from "parse error" on.
        if (why.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) why = why.substr(bracket + 2);
        error = file + " is not JSON: " + why;
        return false;
    }
    return true;
}

bool expectStateFile(ScriptRun& run, const ScriptLine& line, std::string& error) {
    const std::string given = afterWord(line.rest);
    if (given.empty() || !endsWith(given, ".json")) return error = "expect state takes a file ending in .json", false;
    const std::string file = inScriptDir(run, given);
    const JsonDoc actual = screenState();
    if (run.hooks.rebaseline) {
        // The keys the file holds, with what the screen shows now; the whole state for a new file.
        JsonDoc updated = actual;
        if (fileExists(file)) {
            JsonDoc expected;
            // An existing file that cannot be read or parsed is a bad line and is not overwritten,
            // since its keys decide what gets written.
            if (!readStateFile(file, expected, error)) return false;
            if (!updateState(expected, actual, updated, error)) return error = file + ": " + error, false;
        }
        const std::string text = printState(updated);
        std::string why;
        if (!writeOutputFile(file, text.data(), text.size(), why)) return error = cannotWrite(file, why), false;
        run.rebaselined(file);
        return true;
    }
    JsonDoc expected;
    if (!readStateFile(file, expected, error)) return false;
    std::vector<StateDifference> differences;
    if (!compareState(expected, actual, differences, error)) return error = file + ": " + error, false;
    for (const StateDifference& d : differences)
        run.expectationFailed(line, d.path + " is " + describeValue(d.actual) + ", expected " +
                                        describeValue(d.expected) + " (" + file + ")");
    return true;
}

// PATH and VALUE [TOLERANCE] from their text.
bool parseCheck(const std::string& text, StatePath& path, ExpectedValue& value, std::string& error) {
    // The path is parsed first, so when both parts are wrong the reason given is the path's.
    if (!parseStatePath(firstWord(text), path, error)) return false;
    return parseExpectedValue(afterWord(text), value, error);
}

}  // namespace

bool expectCommand(ScriptRun& run, const ScriptLine& line, std::string& error) {
    if (line.words.size() < 2) return error = "expect takes lcd FILE, window FILE, state FILE or PATH VALUE", false;
    const std::string& what = line.words[1];
    // These words are taken before any path is parsed, so a state path spelled exactly lcd, window
    // or state cannot be checked by this command.
    if (what == "lcd" || what == "window") return expectPicture(run, line, what == "lcd", error);
    if (what == "state") return expectStateFile(run, line, error);
    StatePath path;
    ExpectedValue expected;
    if (!parseCheck(line.rest, path, expected, error)) return false;
    JsonDoc actual;
    switch (checkState(screenState(), path, expected, actual, error)) {
    case StateCheck::BadPath: return false;
    case StateCheck::Differs:
        run.expectationFailed(line, path.text + " is " + describeValue(actual) + ", expected " + describeExpected(expected));
        break;
    case StateCheck::Holds: break;
    }
    return true;
}

bool waitUntilCommand(ScriptRun& run, const ScriptLine& line, std::string& error) {
    const auto& w = line.words;
    // The shortest form, "wait until PATH VALUE max MS", has six words; a tolerance makes seven.
    // Testing the size first keeps the index in range.
    if (w.size() < 6 || w[w.size() - 2] != "max")
        return error = "wait until takes a path, a value and max MS", false;
    long long ms;
    if (!scriptMillis("wait", w.back(), ms, error)) return false;
    std::string check = afterWord(line.rest);  // PATH VALUE [TOLERANCE] max MS
    // The last "max" is the keyword, as MS has already been accepted as a number. With "a.max 5
    // max 200" the cut leaves "a.max 5 ", so a path containing "max" survives.
    check = check.substr(0, check.rfind("max"));
    StatePath path;
    ExpectedValue expected;
    if (!parseCheck(check, path, expected, error)) return false;
    SimHost& host = run.host;
    const int64_t start = host.now(), end = start + ms;
    JsonDoc actual;
    for (;;) {
        // Checked before the clock moves, so a value that already holds costs no time, and checked
        // again at `end`, so one that becomes true exactly then still counts.
        switch (checkState(screenState(), path, expected, actual, error)) {
        case StateCheck::BadPath: return false;
        case StateCheck::Holds: return true;
        case StateCheck::Differs: break;
        }
        if (host.now() >= end || endSignalCaught()) break;
        // Only an expiry that changes something can change the state; those that do nothing are
        // passed on the way.
        const int64_t next = host.nextEffectiveDeadline();
        // Starting at 1000 with 500 ms, a deadline at 1040 moves the clock to 1040, and one at
        // 1700 moves it to 1500. A deadline that is not ahead of the clock also leads to `end`, so
        // the loop cannot spin in place.
        host.advanceTo(next > end || next <= host.now() ? end : next);
    }
    // An interrupted wait proves nothing about the value, so it is not counted as a failed
    // expectation.
    if (endSignalCaught()) return true;
    run.expectationFailed(line, path.text + " is " + describeValue(actual) + " after " + std::to_string(ms) +
                                    " ms, expected " + describeExpected(expected));
    return true;
}
