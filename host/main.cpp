// tavrix-sim: the instrument in a window, or headless driven by a key script.
#include <fstream>
#include <iostream>

#include "core/config.h"
#include "host/composed_host.h"
#include "host/options.h"
#include "host/script.h"
#include "host/sim_host.h"
#include "storage/settings.h"
#if TAVRIX_WITH_WINDOW
#include "host/window.h"
#endif

namespace {

// Returns the exit status: 2 for a script file that cannot be opened, otherwise whatever runScript
// gives. The data folder must be set before the call, because the picture path is built from it.
int runHeadless(const Options& opt) {
    ComposedHost host(std::string(dataDir()) + "/bmp/", opt.scale);
    const ScriptHooks hooks = host.scriptHooks();
    if (opt.script.empty() || opt.script == "-") return runScript(std::cin, host, std::cerr, hooks);
    std::ifstream in(opt.script);
    if (!in) {
        std::cerr << "tavrix-sim: cannot read script " << opt.script << "\n";
        return 2;
    }
    return runScript(in, host, std::cerr, hooks);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::cerr << "tavrix-sim: " << error << "\n" << kUsage;
        return 2;
    }
    // Parsing has already succeeded here, so a bad option beside --help still ends with status 2.
    // With both --help and --version, the help text wins.
    if (opt.help) {
        std::cout << kUsage;
        return 0;
    }
    if (opt.version) {
        std::cout << kVersion << "\n";
        return 0;
    }
    // Set before the mode is chosen, so that the window and the headless run start with the same
    // code and folder.
    calibrationAccessCode = opt.accessCode;
    setDataDir((opt.dataDir.empty() ? defaultDataDir(argv[0]) : opt.dataDir).c_str());
    if (opt.headless) return runHeadless(opt);
#if TAVRIX_WITH_WINDOW
    return runWindow(opt);
#else
    std::cerr << "tavrix-sim: this build has no window (configured with TAVRIX_WINDOW=OFF); use --headless\n";
    return 2;
#endif
}
