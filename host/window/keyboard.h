// The PC keyboard as the instrument's keys, the screenshot keys and the recording key.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>

// The instrument key (0..10) a PC key stands for, or -1: arrows, Return and keypad Enter = Enter,
// Escape and Backspace = Exit, F1..F4, P = power.
int instrumentKeyForPcKey(SDL_Keycode key);

enum class Shot { None, Lcd, Window };
// F12 saves the LCD, Shift+F12 the whole window (while --record-script runs, each is also a `shot`
// line of the recorded script).
Shot shotForPcKey(SDL_Keycode key, uint16_t modifiers);

// F9 starts a recording of the window, and stops it.
bool recordsForPcKey(SDL_Keycode key);
