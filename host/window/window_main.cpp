// tavrix-sim-window: the instrument in a desktop window, the only program that loads SDL.
// tavrix-sim starts it for every run without --headless; started directly it takes the same
// options and, with --headless, runs a key script as tavrix-sim does.
#include "host/common/end_signal.h"
#include "host/common/program_start.h"
#include "host/window/window.h"

int main(int argc, char** argv) {
    Options opt;
    if (const int status = startProgram(argc, argv, opt); status >= 0) return status;
    if (opt.headless) return endRun(runHeadless(opt));
    return endRun(runWindow(opt));
}
