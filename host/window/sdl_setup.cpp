#include "host/window/sdl_setup.h"

#include <SDL.h>

#include <cstdlib>

void prepareSdlVideo() {
    // The window surface is a plain copy to the X server; through OpenGL it costs several times
    // more per frame and delays the first one. A setting in the user's environment still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A simulator left open must not keep the screen saver away (SDL's default would).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window takes keys, never text: the X input method need not read its table of compose
    // sequences, which costs more CPU than everything else at start (unless the user names one).
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Without a session bus in the environment (a bare X server, a remote display), SDL's D-Bus
    // support would fork an "autolaunch" of one at every start, and on a system that has it, leave
    // a bus daemon running. Nothing here needs the bus; a bus in the environment is used as ever.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // SIGINT and SIGTERM end the run through the program's own handlers (host/common/end_signal.h),
    // which finish a recording first; SDL's would only post a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}
