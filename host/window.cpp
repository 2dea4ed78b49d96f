#include "host/window.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/options.h"
#include "host/sdl_setup.h"
#include "host/sdl_window.h"
#include "storage/settings.h"

#if defined(__SANITIZE_ADDRESS__)
// libdbus, which SDL uses on X11, keeps process-wide allocations until dbus_shutdown(); SDL leaves
// that call to the application, and it is unsafe while anything else may use D-Bus. Not a leak of
// this program, so the leak checker of sanitizer builds is told to pass over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

bool haveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* s = std::getenv(v);
        if (s && *s) return true;
    }
    return false;
}

int noWindow(const std::string& why) {
    std::cerr << "tavrix-sim: " << why << "; use --headless to run a key script without a window\n";
    return 2;
}

}  // namespace

int runWindow(const Options& opt) {
    if (!haveDisplay()) return noWindow("no display to open the window on (DISPLAY is not set)");
    prepareSdlVideo();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return noWindow(std::string("cannot open a window: ") + SDL_GetError());
    SDL_StopTextInput();
    std::error_code ec;
    SdlWindow::Config config;
    config.bmpDir = std::string(dataDir()) + "/bmp/";
    config.scale = opt.scale;
    config.shotsDir = std::filesystem::absolute(opt.shotsDir.empty() ? "." : opt.shotsDir, ec).string();
    int status;
    {
        SdlWindow window(config);
        status = window.ok() ? window.run() : noWindow(std::string("cannot open a window: ") + SDL_GetError());
    }
    SDL_Quit();
    return status;
}
