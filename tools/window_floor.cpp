// A bare SDL window the size of the skin (400 x 820): started as the simulator starts SDL, painted
// grey whenever the X server asks, asleep in SDL_WaitEvent otherwise, closed by SIGTERM or the
// window's close button. tools/window-cpu.sh measures it beside the simulator, which shows what
// starting any SDL window costs on the machine at hand, apart from anything the simulator does.
// At the end it prints the CPU time it used, in microseconds, finer than /usr/bin/time shows it.
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "host/window/sdl_setup.h"

int main() {
    prepareSdlVideo();
    // The simulator ends on SIGTERM through handlers of its own; here SDL's turn it into a quit
    // event, so that the CPU time is still printed when timeout(1) ends the run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window-floor: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("window-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 400, 820, SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "window-floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
        if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_EXPOSED) continue;
        if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
            std::memset(s->pixels, 0x80, size_t(s->pitch) * size_t(s->h));
            SDL_UpdateWindowSurface(window);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const long long us = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    std::printf("cpu_us_total %lld\n", us);
    return 0;
}
