/*
 * Turns the command line into an Options record, and holds the usage and version texts.
 * parseOptions goes through argv once and checks each value on its own as it is read. Rules
 * between options wait for checkCombination, called after the last argument, so the order in which
 * options are typed does not matter to them. Both return false with one reason in error, and the
 * record may then be partly filled. The functions at the end do not use the record: they work out
 * paths for the program, its pictures and its data.
 */
#include "host/common/options.h"

#include <filesystem>

#ifndef TAVRIX_VERSION
// Must be a quoted string when the build defines it, because it is pasted onto the literal in
// kVersion; the fallback gives "tavrix-sim 0.0.0".
#define TAVRIX_VERSION "0.0.0"
#endif

const char* const kVersion = "tavrix-sim " TAVRIX_VERSION;

// The limits quoted in this text (scale 1..4, jobs 1..256) are plain words, so a change to the
// checks in parseOptions or to kMaxJobs has to be made here too. startProgram prints the data
// location straight after it, which is why the text ends with a newline.
const char* const kUsage =
    "usage: tavrix-sim [--script FILE] [--scale N] [--view lcd|window] [--shots DIR]\n"
    "                  [--record-script FILE] [--export DIR] [--data DIR]\n"
    "                  [--settings FILE|factory [--save]] [--access-code DDDD]\n"
    "                  [--scenario FILE|NAME [--report FILE.json]]\n"
    "       tavrix-sim --headless [--script FILE] [--scale N] [--export DIR] [--data DIR]\n"
    "                  [--settings FILE|factory] [--save] [--access-code DDDD] [--rebaseline]\n"
    "                  [--scenario FILE|NAME [--report FILE.json]]\n"
    "       tavrix-sim --test [-j N] [--junit FILE] [--scale N] [--data DIR] [--settings FILE|factory]\n"
    "                  [--access-code DDDD] [--rebaseline] PATH...\n"
    "Shows the instrument in a window: click its keys, or use the PC keyboard (arrows, Return =\n"
    "Enter, Escape or Backspace = Exit, F1..F4, P = power); F12 saves the LCD and Shift+F12 the\n"
    "window as PNG; F9 starts and stops a recording of the window (an animated PNG).\n"
    "  --headless          run without a window; keys come from a script\n"
    "  --script FILE       the key script ('-': standard input); headless it defaults to standard\n"
    "                      input, with the window it runs at start and the window goes on from there\n"
    "  --scale N           draw the window N times larger, N = 1..4 (also `window` pictures);\n"
    "                      default: the largest that fits the screen, headless 1\n"
    "  --view lcd|window   the window shows the LCD alone, or the whole instrument (the default,\n"
    "                      unless it does not fit the screen); V switches views\n"
    "  --shots DIR         the window's folder for F12, Shift+F12 and F9 files (default:\n"
    "                      $XDG_PICTURES_DIR when it is set, else the current folder)\n"
    "  --record-script FILE\n"
    "                      write the window's key presses and releases, with the time between them,\n"
    "                      into FILE as they happen: a key script that --headless replays\n"
    "  --export DIR        the script's `shot` and `clip` lines write a numbered series of\n"
    "                      captioned pictures into DIR, which DIR/index.md and index.html list\n"
    "  --data DIR          folder holding serv/ and bmp/, whose serv/settings is loaded and saved\n"
    "  --settings FILE     start from the 200-byte settings file FILE instead of serv/settings, or\n"
    "                      from the factory settings with 'factory'; FILE is never written, and the\n"
    "                      saves stay in memory unless --save is given\n"
    "  --save              headless, the save points (Info tab, shut-down) write serv/settings as the\n"
    "                      instrument does; without it a headless run reads serv/settings but keeps\n"
    "                      its saves in memory, so every run starts alike\n"
    "  --test PATH...      run every *.script under the folders PATH (and each file PATH named), each\n"
    "                      on a fresh instrument with the factory settings; one line per failing\n"
    "                      script, then 'N passed, N failed'\n"
    "  -j N                --test runs N scripts at once, N = 1..256 (default: one per core)\n"
    "  --junit FILE        --test writes a JUnit XML report into FILE\n"
    "  --scenario FILE     a trainer's scenario (a TOML file): its cable plant is what the instrument\n"
    "                      measures, and its tasks are checked as the keys reach them; a NAME that\n"
    "                      is no file is the bundled scenario DATA/scenarios/NAME.toml. Headless, a\n"
    "                      line for each task done or missed and one at the end; in the window, the\n"
    "                      title shows how many are done\n"
    "  --report FILE.json  with --scenario: the report of its tasks (when each was done, the keys\n"
    "                      pressed until then), written at the start, after each task and at the end\n"
    "  --access-code DDDD  the four digits that open the Calibration page (default 4321)\n"
    "  --rebaseline        headless and --test: each `expect lcd|window|state FILE` of a script writes\n"
    "                      what it sees into FILE instead of comparing, and the run lists every file\n"
    "                      written\n"
    "  --help              this text\n"
    "  --version           the program's version\n"
    "Where the data is, decided at start: --data DIR if given; else a data folder beside the\n"
    "program (a build, or a portable copy), used the same way; else the installed data in\n"
    "PREFIX/share/tavrix-sim, which is only read, with the settings in the user's own folder,\n"
    "$XDG_DATA_HOME/tavrix-sim (default ~/.local/share/tavrix-sim), made from the factory\n"
    "settings on the first start.\n";

namespace {

// Writes jobs only on success. "16" and "016" both give 16, while "0", "257", "+4" and "0016" are
// refused.
bool parseJobs(const std::string& n, int& jobs) {
    // At most three characters, all digits, reach std::stoi, so it can neither throw nor overflow.
    if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos) return false;
    const int v = std::stoi(n);
    // Zero has to be refused: in Options::jobs it means that -j was not given, and
    // checkCombination relies on that.
    if (v < 1 || v > kMaxJobs) return false;
    jobs = v;
    return true;
}

// The options that do nothing in the mode chosen, or that contradict each other.
bool checkCombination(Options& opt, std::string& error) {
    // Lets each rule below be a single return. The first rule broken is the one reported, so the
    // order of the rules decides which message the user sees.
    auto refuse = [&](const std::string& why) {
        error = why;
        return false;
    };
    if (opt.test) {
        if (opt.testPaths.empty()) return refuse("--test needs a path: a key script or a folder of *.script files");
        if (!opt.script.empty()) return refuse("--script does nothing with --test (the scripts are its paths)");
        if (opt.save) return refuse("--save does nothing with --test (the saves of its scripts stay in memory)");
        // Has to be tested before headless is set just below, or every --test run would be refused
        // here.
        if (opt.headless) return refuse("--headless does nothing with --test (it always runs without a window)");
        // From here on a test run counts as headless, so the rules below that ask for headless
        // cover both modes.
        opt.headless = true;
    } else {
        // parseOptions collects words without a leading dash in any mode, since --test may still
        // follow them. Without --test the first one is reported: 'tavrix-sim foo' ends with
        // "unknown option 'foo'".
        if (!opt.testPaths.empty()) return refuse("unknown option '" + opt.testPaths.front() + "'");
        if (opt.jobs) return refuse("-j does nothing without --test");
        if (!opt.junit.empty()) return refuse("--junit does nothing without --test");
    }
    // headless is true in both modes by now, so the messages take the name of the option the user
    // really typed.
    const char* const mode = opt.test ? "--test" : "--headless";
    if (opt.headless && !opt.shotsDir.empty()) return refuse(std::string("--shots does nothing with ") + mode);
    if (opt.headless && !opt.recordScript.empty()) return refuse(std::string("--record-script does nothing with ") + mode);
    // Passes for --test as well, where headless was set above.
    if (!opt.headless && opt.rebaseline) return refuse("--rebaseline does nothing without --headless");
    if (opt.headless && opt.viewGiven) return refuse(std::string("--view does nothing with ") + mode);
    if (opt.test && !opt.exportDir.empty())
        return refuse("--export does nothing with --test (give each script its own run with --export)");
    // Together with the next rule this keeps --report out of test runs: alone it fails here, and
    // with --scenario it fails there.
    if (!opt.report.empty() && opt.scenario.empty())
        return refuse("--report needs --scenario (it reports the scenario's tasks)");
    if (opt.test && !opt.scenario.empty())
        return refuse("--scenario does nothing with --test (give it to a run of one script with --headless)");
    // Without --settings the window already saves to the file (see prepareSettings in
    // program_start.cpp). With --settings its saves stay in memory, and only then does --save
    // change anything.
    if (!opt.headless && opt.save && opt.settings.empty())
        return refuse("--save does nothing in the window without --settings (the window saves as the instrument does)");
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. The value is not examined for a leading dash, which '--script -' for standard
        // input depends on.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Only noted here; parsing goes on, so a bad option elsewhere on the line still wins
            // over the help text. The same holds for --version.
            opt.help = true;
        } else if (a == "--version") {
            opt.version = true;
        } else if (a == "--data") {
            if (!value(opt.dataDir)) return false;
        } else if (a == "--script") {
            if (!value(opt.script)) return false;
        } else if (a == "--scale") {
            std::string n;
            if (!value(n)) return false;
            // One character from '1' to '4' and nothing else, so "04" and "+2" are refused and
            // subtracting '0' is the whole conversion: '3' gives 3.
            if (n.size() != 1 || n[0] < '1' || n[0] > '4') {
                error = "--scale needs a whole number from 1 to 4, not '" + n + "'";
                return false;
            }
            opt.scale = n[0] - '0';
            // Tells a typed '--scale 1' from the default, which is also 1.
            opt.scaleGiven = true;
        } else if (a == "--view") {
            std::string v;
            if (!value(v)) return false;
            if (v != "lcd" && v != "window") {
                error = "--view needs lcd or window, not '" + v + "'";
                return false;
            }
            opt.lcdView = v == "lcd";
            opt.viewGiven = true;
        } else if (a == "--shots") {
            if (!value(opt.shotsDir)) return false;
        } else if (a == "--export") {
            if (!value(opt.exportDir)) return false;
            // An empty exportDir means no export, so an empty value would quietly turn the option
            // off instead of failing.
            if (opt.exportDir.empty()) {
                error = "--export needs a folder, not ''";
                return false;
            }
        } else if (a == "--record-script") {
            if (!value(opt.recordScript)) return false;
        } else if (a == "--rebaseline") {
            opt.rebaseline = true;
        } else if (a == "--access-code") {
            std::string code;
            if (!value(code)) return false;
            if (!parseAccessCode(code, opt.accessCode)) {
                error = "--access-code needs exactly four digits, not '" + code + "'";
                return false;
            }
        } else if (a == "--settings") {
            if (!value(opt.settings)) return false;
            if (opt.settings.empty()) {
                error = "--settings needs a file or 'factory', not an empty word";
                return false;
            }
        } else if (a == "--save") {
            opt.save = true;
        } else if (a == "--test") {
            opt.test = true;
        } else if (a == "-j" || (a.size() > 2 && a.compare(0, 2, "-j") == 0 && a[2] != '-')) {
            // Accepts both '-j 8' and '-j8'. '-j-1' is left to the unknown option branch, while
            // '-j -1' comes in here and fails in parseJobs.
            std::string n = a.substr(2);
            // n is empty only for the bare '-j'; the number is then the next argument.
            if (n.empty() && !value(n)) return false;
            if (!parseJobs(n, opt.jobs)) {
                error = "-j needs a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" + n + "'";
                return false;
            }
        } else if (a == "--scenario") {
            if (!value(opt.scenario)) return false;
            if (opt.scenario.empty()) {
                error = "--scenario needs a file or the name of a bundled scenario, not ''";
                return false;
            }
        } else if (a == "--report") {
            if (!value(opt.report)) return false;
            // Something must stand before the suffix: "a.json" passes and ".json" alone does not.
            // The length test comes first because size() - 5 would wrap round on a shorter name.
            if (opt.report.size() <= 5 || opt.report.compare(opt.report.size() - 5, 5, ".json") != 0) {
                error = "--report needs a file ending in .json, not '" + opt.report + "'";
                return false;
            }
        } else if (a == "--junit") {
            if (!value(opt.junit)) return false;
        } else if (a.empty() || a[0] != '-') {
            // Kept without knowing yet whether --test is given; checkCombination settles it. A
            // lone '-' starts with a dash and so is not taken as a path.
            opt.testPaths.push_back(a);
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return checkCombination(opt, error);
}

std::string executablePath(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the binary that is running, however it was started.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the link, argv0 is taken relative to the current folder: "./sim" started in /tmp
    // becomes a path under /tmp. Errors go to ec, so nothing is thrown, and a failure here too
    // leaves an empty string.
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.string();
}

std::string shotsFolder(const std::string& given, const char* picturesDir) {
    if (!given.empty()) return given;
    // An unset variable arrives as null, so the pointer is tested before it is read. One that is
    // set but empty counts as unset.
    if (picturesDir && *picturesDir) return picturesDir;
    return ".";
}

// A missing or unreadable folder makes is_directory return false through ec instead of throwing,
// so ec itself need not be looked at.
bool isDataFolder(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) &&
           std::filesystem::is_directory(std::filesystem::path(dir) / "serv", ec);
}
