// Key scripts run by the headless runner's script interpreter, with every command, on paths of
// every kind inside a private scratch folder: new files, files, folders, links, dangling links,
// link loops and chains, missing folders, a file where a folder should be, write-protected files
// and folders, named pipes that no program reads, names at the length limit, each ending in .png, .raw, .json, .gif, .apng, another
// ending or none, also as the files that expect lines compare with and rebaseline. After every
// input: the status is 0, 1 or 2; the error stream is empty exactly when it is 0, and otherwise
// lines "script line N: ..." (N a line of the script), one for each failed expectation and, for
// 2, the bad line last, or the one line of a script with no command; a rebaseline lists only
// "rebaselined: PATH" lines; the device state holds (checked after every frame too), and no
// temporary file is left anywhere in the scratch or data folder.
//
// Input: the script's text, line for line, with two changes that keep every write inside the
// scratch folder and every input short:
//   - a line whose first word is lcd, window, state or record, or whose first words are expect
//     lcd, expect window or expect state, names a scratch path instead of its own: "@KE" picks
//     kind K and ending E from the tables below (a trailing " window" on record is kept); any
//     other text picks one by its hash. A line holding a NUL byte, or longer than
//     a script line may be, is kept as it is: the script refuses it before reading a path.
//   - a wait, hold or wait until ... max whose milliseconds the script would accept is shortened so
//     that one input's waits add up to at most kMaxVirtualMs; a number it would refuse is kept.
//   - a first line "#rebaseline" runs the script with --rebaseline.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "checking_host.h"
#include "core/device_state.h"
#include "core/power.h"
#include "fuzz_support.h"
#include "host/common/composed_host.h"
#include "host/common/script.h"
#include "invariants.h"
#include "storage/settings.h"
#include "storage/temp_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMaxVirtualMs = 8000;

// What a path names, by its letter after '@'.
enum Kind : int {
    NewFile,          // a: nothing there yet
    File,             // b: a file with something in it
    Folder,           // c: a folder
    Link,             // d: a relative link to a file
    Dangling,         // e: a link to nothing
    FolderLink,       // f: a link to a folder
    MissingFolder,    // g: in a folder that does not exist
    UnderFile,        // h: "in" a plain file
    Loop,             // i: a link to itself
    ReadOnlyFile,     // j: a file of mode 0444
    ReadOnlyFolder,   // k: in a folder of mode 0555
    LinkIntoNothing,  // l: a link into a folder that does not exist
    Spaces,           // m: a name with spaces inside
    TrailingSlash,    // n: a new name with a slash after it
    DotDot,           // o: through a folder and back out of it
    LongName,         // p: a name of 255 bytes
    Chain,            // q: a link to a link to a file
    AbsoluteLink,     // r: an absolute link to a file
    Fifo,             // s: a named pipe that no program reads (a write must not wait on it)
    kKinds
};
// The endings, by their letter: p r j g a t n.
const char* const kEndings[] = {".png", ".raw", ".json", ".gif", ".apng", ".txt", ""};
constexpr char kEndingLetters[] = "prjgatn";
constexpr int kEndingCount = int(sizeof kEndings / sizeof kEndings[0]);

struct Session {
    std::string scratch = makeTempDir("script") + "/scratch";
    std::string dataDir = makeTempDir("script-data");
    std::vector<uint8_t> factory = readFile(sourceDataDir() + "/serv/settings");
    CheckingHost host{sourceDataDir() + "/bmp/"};
    Session() {
        fs::create_directory(dataDir + "/serv");
        for (const char* name : {"NTSC", "PAL_BG", "PAL_DK"})
            writeFile(dataDir + "/serv/" + name, readFile(sourceDataDir() + "/serv/" + name));
    }
};

Session& session() {
    static Session s;
    return s;
}

void makeFile(const std::string& path) {
    if (!fs::exists(fs::symlink_status(path))) writeFile(path, std::vector<uint8_t>{'o', 'l', 'd'});
}
void makeFolder(const std::string& path, fs::perms mode = fs::perms::owner_all) {
    std::error_code ec;
    fs::create_directory(path, ec);
    fs::permissions(path, mode, ec);
}
void makeLink(const std::string& to, const std::string& at) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(at))) fs::create_symlink(to, at, ec);
}

// The path of kind k with ending e in the scratch folder `s`, and what it needs made first.
std::string preparePath(const std::string& s, int k, int e) {
    const std::string end = kEndings[e];
    switch (Kind(k)) {
    case NewFile: return s + "/new" + end;
    case File: makeFile(s + "/file" + end); return s + "/file" + end;
    case Folder: makeFolder(s + "/folder" + end); return s + "/folder" + end;
    case Link:
        makeFile(s + "/file" + end);
        makeLink("file" + end, s + "/link" + end);
        return s + "/link" + end;
    case Dangling: makeLink("gone" + end, s + "/dangling" + end); return s + "/dangling" + end;
    case FolderLink:
        makeFolder(s + "/folder" + end);
        makeLink("folder" + end, s + "/folderlink" + end);
        return s + "/folderlink" + end;
    case MissingFolder: return s + "/missing/x" + end;
    case UnderFile: makeFile(s + "/file" + end); return s + "/file" + end + "/x" + end;
    case Loop: makeLink("loop" + end, s + "/loop" + end); return s + "/loop" + end;
    case ReadOnlyFile:
        makeFile(s + "/readonly" + end);
        fs::permissions(s + "/readonly" + end, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        return s + "/readonly" + end;
    case ReadOnlyFolder:
        makeFolder(s + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        return s + "/locked/x" + end;
    case LinkIntoNothing: makeLink("missing/y" + end, s + "/intonothing" + end); return s + "/intonothing" + end;
    case Spaces: return s + "/with  two spaces" + end;
    case TrailingSlash: return s + "/new" + end + "/";
    case DotDot: makeFolder(s + "/folder" + end); return s + "/folder" + end + "/../back" + end;
    case LongName: return s + "/" + std::string(255 - end.size(), 'n') + end;
    case Chain:
        makeFile(s + "/file" + end);
        makeLink("file" + end, s + "/link" + end);
        makeLink("link" + end, s + "/chain" + end);
        return s + "/chain" + end;
    case AbsoluteLink:
        makeFile(s + "/file" + end);
        makeLink(s + "/file" + end, s + "/abslink" + end);
        return s + "/abslink" + end;
    case Fifo:
        if (!fs::exists(fs::symlink_status(s + "/fifo" + end))) ::mkfifo((s + "/fifo" + end).c_str(), 0600);
        return s + "/fifo" + end;
    case kKinds: break;
    }
    return s + "/new" + end;
}

int kindOf(unsigned char c) { return int(uint8_t(c - 'a')) % kKinds; }
int endingOf(unsigned char c) {
    for (int i = 0; i < kEndingCount; ++i)
        if (kEndingLetters[i] == c) return i;
    return c % kEndingCount;
}

bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream ss(line);
    for (std::string w; ss >> w;) out.push_back(w);
    return out;
}

// The script line the interpreter runs for one input line (see the input layout above).
std::string rewriteLine(const std::string& line, const std::string& scratch, int64_t& budgetMs) {
    if (line.find('\0') != std::string::npos || line.size() > kMaxScriptLineBytes) return line;
    const std::vector<std::string> w = words(line);
    if (w.empty()) return line;
    const bool expectFile = w[0] == "expect" && w.size() > 1 && (w[1] == "lcd" || w[1] == "window" || w[1] == "state");
    const std::string& cmd = expectFile ? w[1] : w[0];
    if (cmd == "lcd" || cmd == "window" || cmd == "state" || cmd == "record") {
        // The text after the command, as the interpreter takes it.
        size_t at = line.find(cmd, expectFile ? line.find("expect") + 6 : 0);
        at += cmd.size();
        while (at < line.size() && space(line[at])) ++at;
        std::string arg = line.substr(at);
        while (!arg.empty() && space(arg.back())) arg.pop_back();
        if (arg.empty()) return line;
        const bool window = cmd == "record" && arg.size() > 7 && arg.compare(arg.size() - 7, 7, " window") == 0;
        int k, e;
        if (arg[0] == '@' && arg.size() >= 3) {
            k = kindOf(arg[1]);
            e = endingOf(arg[2]);
        } else {
            uint32_t h = 2166136261u;
            for (unsigned char c : arg) h = (h ^ c) * 16777619u;
            k = int(h % kKinds);
            e = int(h / kKinds % kEndingCount);
        }
        return (expectFile ? "expect " : "") + cmd + " " + preparePath(scratch, k, e) + (window ? " window" : "");
    }
    if (cmd == "wait" && w.size() >= 2 && w[1] == "until" && w.size() >= 6 && w[w.size() - 2] == "max") {
        errno = 0;
        char* end = nullptr;
        const long long ms = std::strtoll(w.back().c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || ms < 0 || ms > kMaxScriptWaitMs) return line;
        const int64_t granted = std::min<int64_t>(ms, budgetMs);
        budgetMs -= granted;
        const size_t max = line.rfind("max");
        return line.substr(0, max) + "max " + std::to_string(granted);
    }
    const size_t msWord = cmd == "wait" ? 1 : cmd == "hold" ? 2 : 0;
    if (msWord == 0 || w.size() != msWord + 1) return line;
    errno = 0;
    char* end = nullptr;
    const long long ms = std::strtoll(w[msWord].c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || ms < 0 || ms > kMaxScriptWaitMs) return line;
    const int64_t granted = std::min<int64_t>(ms, budgetMs);
    budgetMs -= granted;
    return cmd + (msWord == 2 ? " " + w[1] : "") + " " + std::to_string(granted);
}

bool isLeftOver(const std::string& name) {
    if (isTempName(name) || name == "settings.new") return true;
    // The names of earlier temporary files: PATH.part-XXXXXX and PATH.partPID.
    const size_t at = name.rfind(".part");
    return at != std::string::npos && at + 5 < name.size() &&
           (name[at + 5] == '-' || std::isdigit(static_cast<unsigned char>(name[at + 5])));
}

void checkNoLeftOvers(const std::string& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isLeftOver(name)) {
            std::fprintf(stderr, "left behind: %s\n", it->path().c_str());
            fuzzFail("no temporary file is left behind");
        }
    }
}

// Back to an empty scratch folder; write-protected folders are opened first so they can go.
void clearScratch(const std::string& scratch) {
    std::error_code ec;
    fs::permissions(scratch + "/locked", fs::perms::owner_all, ec);
    fs::remove_all(scratch, ec);
    need(!ec, "the scratch folder can be removed");
    fs::create_directory(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& s = session();
    clearScratch(s.scratch);
    writeFile(s.dataDir + "/serv/settings", s.factory);
    setDataDir(s.dataDir.c_str());
    // A `settings` line of the input before keeps its start image and in-memory saves: every input
    // starts as a run does, from the data folder's file.
    setSettingsSavesToFile(true);
    startSettingsFrom(nullptr, "");

    std::string script;
    int lines = 0;
    int64_t budget = kMaxVirtualMs;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        const bool last = nl == std::string::npos;
        if (last) nl = text.size();
        script += rewriteLine(text.substr(at, nl - at), s.scratch, budget);
        if (!last) script += '\n';
        ++lines;
        at = nl + 1;
    }

    resetInstrument();
    s.host.startOver();
    std::istringstream in(script);
    std::ostringstream err, report;
    ScriptHooks hooks = s.host.scriptHooks();
    hooks.scriptDir = s.scratch;
    hooks.rebaseline = text.rfind("#rebaseline\n", 0) == 0;
    hooks.report = &report;
    const int status = runScript(in, s.host, err, hooks);
    const std::string e = err.str();

    need(status == 0 || status == 1 || status == 2, "the status is 0, 1 or 2", status);
    need(e.empty() == (status == 0), "error lines exactly when the status is not 0", status);
    const bool noCommand = e == "script: no command in it, so it would run nothing and pass\n";
    need(!noCommand || status == 2, "a script with no command is a bad script");
    if (!noCommand) {
        for (size_t at = 0; at < e.size();) {
            const size_t nl = e.find('\n', at);
            need(nl != std::string::npos, "every error line ends");
            need(e.compare(at, 12, "script line ") == 0, "each error line names the script line");
            const int n = std::atoi(e.c_str() + at + 12);
            need(n >= 1 && n <= lines, "the error names a line of the script", n);
            at = nl + 1;
        }
    }
    const std::string r = report.str();
    need(hooks.rebaseline || r.empty(), "only a rebaseline lists files");
    for (size_t at = 0; at < r.size(); at = r.find('\n', at) + 1)
        need(r.compare(at, 13, "rebaselined: ") == 0 && r.find('\n', at) != std::string::npos, "a rebaseline lists files");
    checkDeviceState();
    checkNoLeftOvers(s.scratch);
    checkNoLeftOvers(s.dataDir);
    return 0;
}
