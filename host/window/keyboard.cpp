/*
 * Translates SDL key codes into instrument keys, screenshot kinds and the recording key by plain
 * lookups that keep no state, so a caller can ask in any order.
 */
#include "host/window/keyboard.h"

#include "core/keys.h"

int instrumentKeyForPcKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_p: return KeyPower;
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE: return KeyExit;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyEnter;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_DOWN: return KeyDown;
    case SDLK_UP: return KeyUp;
    case SDLK_F1: return KeyF1;
    case SDLK_F2: return KeyF2;
    case SDLK_F3: return KeyF3;
    case SDLK_F4: return KeyF4;
    default: return -1;
    }
}

Shot shotForPcKey(SDL_Keycode key, uint16_t modifiers) {
    if (key != SDLK_F12) return Shot::None;
    // KMOD_SHIFT holds the bits of both Shift keys, so either one counts.
    return (modifiers & KMOD_SHIFT) ? Shot::Window : Shot::Lcd;
}

bool recordsForPcKey(SDL_Keycode key) { return key == SDLK_F9; }
