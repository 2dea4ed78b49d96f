// Key codes: the eleven device keys in hotspot order, then the internal events.
#pragma once
#include <cstdint>

using KeyCode = uint8_t;

enum : KeyCode {
    KeyPower = 0,
    KeyExit = 1,
    KeyEnter = 2,
    KeyLeft = 3,
    KeyRight = 4,
    KeyDown = 5,
    KeyUp = 6,
    KeyF1 = 7,
    KeyF2 = 8,
    KeyF3 = 9,
    KeyF4 = 10,
    KeyRefresh = 100,          // new simulated data: the current screen redraws with it
    KeyShow = 101,             // show the current screen afresh
    KeyShutdownRequest = 105,  // open the shut-down dialog
};

inline constexpr int kKeyCount = 11;

// Result bytes of dispatchKey.
enum : uint8_t {
    ResultHandled = 0,
    ResultShutdown = 12,  // YES confirmed: settings saved, LCD black, the caller powers off
};
