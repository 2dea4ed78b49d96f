#include "host/program_start.h"

#include <fstream>
#include <iostream>

#include "core/config.h"
#include "host/composed_host.h"
#include "host/script.h"
#include "storage/settings.h"

int startProgram(int argc, char** argv, Options& opt) {
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::cerr << "tavrix-sim: " << error << "\ntry 'tavrix-sim --help'\n";
        return 2;
    }
    if (opt.help) {
        std::cout << kUsage;
        return 0;
    }
    if (opt.version) {
        std::cout << kVersion << "\n";
        return 0;
    }
    calibrationAccessCode = opt.accessCode;
    // The data folder, checked before anything is shown: without its serv/ the instrument would
    // start on nothing but defaults, as if the user's settings were gone.
    std::string data = opt.dataDir.empty() ? defaultDataDir(argv[0]) : opt.dataDir;
    if (!isDataFolder(data)) {
        std::cerr << "tavrix-sim: no data folder at " << data << " (it needs serv/ and bmp/)\n";
        return 2;
    }
    while (data.size() > 1 && data.back() == '/') data.pop_back();  // paths made from it read plainly
    setDataDir(data.c_str());
    return -1;
}

int runHeadless(const Options& opt) {
    ComposedHost host(std::string(dataDir()) + "/bmp/", opt.scale);
    host.reportPictureProblems();
    const ScriptHooks hooks = host.scriptHooks();
    if (opt.script.empty() || opt.script == "-") return runScript(std::cin, host, std::cerr, hooks);
    std::ifstream in(opt.script);
    if (!in) {
        std::cerr << "tavrix-sim: cannot read script " << opt.script << "\n";
        return 2;
    }
    return runScript(in, host, std::cerr, hooks);
}
