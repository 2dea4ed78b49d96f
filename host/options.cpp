/*
 * Turns the command line into an Options record in one pass, and works out a data folder from
 * where the program lies. Parsing stops at the first bad option, leaving in opt what earlier ones
 * set; a repeated option takes its last value.
 */
#include "host/options.h"

#include <filesystem>

const char* const kVersion = "tavrix-sim 0.1.0";

const char* const kUsage =
    "usage: tavrix-sim [--headless] [--data DIR] [--script FILE] [--access-code DDDD]\n"
    "  --headless          run without a window; keys come from a script\n"
    "  --script FILE       the key script to run headless (default, or '-': standard input)\n"
    "  --data DIR          folder holding serv/ and bmp/ (default: the data folder beside the program)\n"
    "  --access-code DDDD  the four digits that open the Calibration page (default 4321)\n"
    "  --help              this text\n"
    "  --version           the program's version\n";

bool parseOptions(int argc, char** argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advancing i keeps the loop from reading the value as an option. The next word is taken
        // even if it starts with a dash, which lets '--script -' through.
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
            opt.help = true;
        } else if (a == "--version") {
            opt.version = true;
        } else if (a == "--data") {
            if (!value(opt.dataDir)) return false;
        } else if (a == "--script") {
            if (!value(opt.script)) return false;
        } else if (a == "--access-code") {
            std::string code;
            if (!value(code)) return false;
            if (!parseAccessCode(code, opt.accessCode)) {
                error = "--access-code needs exactly four digits, not '" + code + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

std::string defaultDataDir(const char* argv0) {
    std::error_code ec;
    // The link gives the real path even when argv0 holds no folder: /opt/sim/tavrix-sim gives
    // /opt/sim/data. Only if it cannot be read is argv0 resolved against the current folder.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return (exe.parent_path() / "data").string();
}
