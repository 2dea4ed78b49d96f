// tavrix-sim: the program users start. Headless it runs a key script itself and never loads the
// window toolkit; for the window it becomes tavrix-sim-window, the program beside it, with the same
// arguments, once the options and the data folder have passed the same checks there would be.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/common/end_signal.h"
#include "host/common/program_start.h"

namespace {

#ifdef TAVRIX_WINDOW_PROGRAM
// Replaces this process by the window program in this program's folder; returns only when that
// cannot be done.
int startWindowProgram(int argc, char** argv) {
    // The real executable's folder, also when started through a link.
    const std::string path =
        (std::filesystem::path(executablePath(argv[0])).parent_path() / TAVRIX_WINDOW_PROGRAM).string();
    std::vector<char*> args(argv, argv + argc);
    args[0] = const_cast<char*>(path.c_str());
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    const int err = errno;
    std::cerr << "tavrix-sim: cannot start the window program " << path << " ("
              << (err == ENOENT ? "missing" : std::strerror(err))
              << "); use --headless to run a key script without a window\n";
    return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (const int status = startProgram(argc, argv, opt); status >= 0) return status;
    if (opt.headless) return endRun(runHeadless(opt));
#ifdef TAVRIX_WINDOW_PROGRAM
    return startWindowProgram(argc, argv);
#else
    std::cerr << "tavrix-sim: this build has no window (configured with TAVRIX_WINDOW=OFF); use --headless\n";
    return 2;
#endif
}
