// Command-line options of tavrix-sim.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"

struct Scenario;

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string dataDir;      // empty: decided from where the executable is (see data_location.h)
    std::string script;       // "-": standard input; empty: standard input headless, none with the window
    int scale = 1;            // the window drawn this many times larger, 1..4
    bool scaleGiven = false;  // --scale was given; otherwise the window takes the largest that fits
    bool lcdView = false;     // --view lcd: the window shows the LCD alone
    bool viewGiven = false;   // --view was given; otherwise the whole window, or the LCD where it does not fit
    std::string shotsDir;     // where F12, Shift+F12 and F9 write; empty: see shotsFolder
    // The window's key events are written here as a key script; empty: none.
    std::string recordScript;
    // Where the key script's `shot` and `clip` lines write a manual's steps; empty: none.
    std::string exportDir;
    std::array<uint8_t, 4> accessCode = kDefaultAccessCode;

    // Where the settings come from and go.
    std::string settings;  // --settings FILE or "factory": the start instead of serv/settings; empty: none
    bool save = false;     // --save: a headless run's save points write serv/settings

    // The test runner, --test PATH...: every key script under the paths, each on a fresh instrument.
    bool test = false;
    std::vector<std::string> testPaths;
    int jobs = 0;        // -j N: scripts run at once, 1..kMaxJobs; 0: one per core
    std::string junit;   // --junit FILE: the JUnit XML report; empty: none
    bool rebaseline = false;  // the script's expect lines write what they see into their files

    // A trainer's scenario: --scenario FILE, or the name of one in the data folder's scenarios/.
    std::string scenario;
    std::string report;  // --report FILE.json: the scenario's report; empty: none
    // The scenario read at start (startProgram), before anything else; null without --scenario.
    std::shared_ptr<const Scenario> loadedScenario;
};

// The most scripts --test runs at once.
inline constexpr int kMaxJobs = 256;

// Parses argv; on a bad option, or one that does nothing in the mode chosen, returns false with
// the reason in error.
bool parseOptions(int argc, char** argv, Options& opt, std::string& error);
// The running executable's real path, also when it was started through a link.
std::string executablePath(const char* argv0);
// The window's folder for screenshots and recordings: --shots when given, else the pictures folder
// ($XDG_PICTURES_DIR, passed in) when set, else the current folder.
std::string shotsFolder(const std::string& given, const char* picturesDir);
// Whether dir is a folder holding serv/ (bmp/ may be missing: its pictures get stand-ins).
bool isDataFolder(const std::string& dir);
extern const char* const kUsage;
extern const char* const kVersion;
