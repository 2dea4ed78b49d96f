// The desktop window in-process on SDL's dummy video driver, driven on a virtual clock: events to
// hand it, and what its window surface shows.
#pragma once
#include <gtest/gtest.h>

#include "host/window/sdl_window.h"
#include "host_fixture.h"

// Runs a window in-process on SDL's dummy driver, with no real display or clock. A test builds an
// SdlWindow from config(), hands it events made by mouse(), key() and windowEvent() together with
// times of its own choosing, then compares surface() with the picture it expects.
class SdlWindowTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // SDL picks its video driver inside SDL_Init, so the hint has to be set first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        HostTest::TearDown();
    }
    SdlWindow::Config config(int scale) const {
        return {(dir / "data" / "bmp").string() + "/", scale, (dir / "shots").string()};
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: only the member that belongs to the type may be filled. Any type
        // but motion is taken as a left button event.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // The window surface's pixels as 0x00RRGGBB.
    static Picture surface(const SdlWindow& w) {
        SDL_Surface* s = SDL_GetWindowSurface(w.sdlWindow());
        Picture p{s->w, s->h, std::vector<uint32_t>(size_t(s->w) * s->h)};
        SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGB888, p.px.data(),
                          s->w * 4);
        // RGB888 leaves the top byte unused, so it is cleared to make comparisons see colours
        // only.
        for (uint32_t& v : p.px) v &= 0xFFFFFF;
        return p;
    }
    static bool showsItsPicture(const SdlWindow& w) {
        return surface(w).px == scaledPicture(w.picture().canvas(), w.scale()).px;
    }
};
