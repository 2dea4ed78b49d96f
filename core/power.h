// Power, long press and auto-repeat, and the refresh ticks: raw input and time become key codes.
#pragma once
#include <cstdint>

// Timer ids and periods, ms.
enum TimerId : int {
    longPressTimer = 1,   // one-shot 1000 ms, stopped when it fires
    repeatTimer = 2,      // 200 ms while a held key repeats
    measureTickFast = 4,  // 500 ms
    measureTickSlow = 5,  // 2000 ms
    spectrumTick = 6,     // 100 ms
};
inline constexpr int kLongPressMs = 1000;
inline constexpr int kRepeatMs = 200;
inline constexpr int kFastTickMs = 500;
inline constexpr int kSlowTickMs = 2000;
inline constexpr int kSpectrumTickMs = 100;

// The pointer state: the key under the last press or release (-1 none), and whether it is down.
struct InputState {
    int heldKey = -1;
    uint8_t keyDown = 0;
};
extern InputState input;

void onKeyPress(int k);
void onKeyRelease(int k);
void onTimer(int id);
// Whether onTimer(id) would change anything now: a refresh tick does nothing while the
// instrument is off or held, or on a screen no generator feeds. A real-time host need not wake
// for such a tick (its expiries are no-ops until a key or another timer changes the screen).
bool timerHasEffect(int id);

// Back to the state of program start: every field zero, instrument off, pointer up, the noise
// sequence and the plant's sweep count at their start. For tests and tools that run many instruments in one process.
void resetInstrument();
