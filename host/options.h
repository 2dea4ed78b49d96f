// Command-line options of tavrix-sim.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/config.h"

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string dataDir;      // empty: the "data" folder beside the executable
    std::string script;       // "-": standard input; empty: standard input headless, none with the window
    int scale = 1;            // the window drawn this many times larger, 1..4
    bool scaleGiven = false;  // --scale was given; otherwise the window takes the largest that fits
    std::string shotsDir;     // where F12, Shift+F12 and F9 write; empty: the folder the program started in
    // The window's key events are written here as a key script; empty: none.
    std::string recordScript;
    std::array<uint8_t, 4> accessCode = kDefaultAccessCode;
};

// Parses argv; on a bad option, or one that does nothing in the mode chosen, returns false with
// the reason in error.
bool parseOptions(int argc, char** argv, Options& opt, std::string& error);
// The "data" folder beside the running executable.
std::string defaultDataDir(const char* argv0);
// Whether dir is a folder holding serv/ (bmp/ may be missing: its pictures get stand-ins).
bool isDataFolder(const std::string& dir);
extern const char* const kUsage;
extern const char* const kVersion;
