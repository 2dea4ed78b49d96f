// The PC keyboard as the instrument's keys, the screenshot keys and the recording key.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "core/keys.h"
#include "host/window/keyboard.h"

namespace {

// Checks the three lookups that give a PC key its meaning in the window: an instrument key, a
// screenshot or the recording switch. They are called directly, with no window or event. Several
// PC keys may stand for one instrument key, and -1 means none; F9 and F12 must give -1 here
// because the other two lookups claim them.
TEST(Keyboard, PcKeysStandForInstrumentKeys) {
    struct Case {
        SDL_Keycode pc;
        int key;
    };
    const Case cases[] = {
        {SDLK_p, KeyPower},
        {SDLK_ESCAPE, KeyExit},
        {SDLK_BACKSPACE, KeyExit},
        {SDLK_RETURN, KeyEnter},
        {SDLK_KP_ENTER, KeyEnter},
        {SDLK_LEFT, KeyLeft},
        {SDLK_RIGHT, KeyRight},
        {SDLK_DOWN, KeyDown},
        {SDLK_UP, KeyUp},
        {SDLK_F1, KeyF1},
        {SDLK_F2, KeyF2},
        {SDLK_F3, KeyF3},
        {SDLK_F4, KeyF4},
        {SDLK_F5, -1},
        {SDLK_F9, -1},
        {SDLK_F12, -1},
        {SDLK_q, -1},
        {SDLK_SPACE, -1},
        {SDLK_KP_8, -1},
        {SDLK_TAB, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(instrumentKeyForPcKey(c.pc), c.key) << SDL_GetKeyName(c.pc);
}

// Either Shift key selects the window shot, while Num Lock and Caps Lock must not matter: RSHIFT
// with CAPS still gives Window, and NUM alone gives Lcd.
TEST(Keyboard, F12SavesTheLcdAndShiftF12TheWindow) {
    EXPECT_EQ(shotForPcKey(SDLK_F12, KMOD_NONE), Shot::Lcd);
    EXPECT_EQ(shotForPcKey(SDLK_F12, KMOD_NUM), Shot::Lcd);
    EXPECT_EQ(shotForPcKey(SDLK_F12, KMOD_LSHIFT), Shot::Window);
    EXPECT_EQ(shotForPcKey(SDLK_F12, KMOD_RSHIFT | KMOD_CAPS), Shot::Window);
    EXPECT_EQ(shotForPcKey(SDLK_F11, KMOD_NONE), Shot::None);
    EXPECT_EQ(shotForPcKey(SDLK_p, KMOD_LSHIFT), Shot::None);
}

TEST(Keyboard, F9AloneRecords) {
    EXPECT_TRUE(recordsForPcKey(SDLK_F9));
    for (SDL_Keycode k : {SDLK_F8, SDLK_F10, SDLK_F12, SDLK_r}) EXPECT_FALSE(recordsForPcKey(k)) << SDL_GetKeyName(k);
}

}  // namespace
