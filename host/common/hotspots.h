// Where the eleven keys are on the skin, in client pixels (origin top-left, y down).
#pragma once

struct KeySpot {
    int cx, cy;  // hotspot centre
    int hw, hh;  // half size of the key's pictures
    const char* pressedFile;
    const char* releasedFile;
    const char* name;  // as written in key scripts
};

inline constexpr int kLcdClientX = 83;
inline constexpr int kLcdClientY = 149;

extern const KeySpot kKeySpots[11];

// The key whose hotspot circle (radius 20, edge excluded) holds the point, or -1.
int hitTestKey(int x, int y);
// A key by script name ("enter") or index ("2"); -1 when it names none.
int keyByName(const char* name);
